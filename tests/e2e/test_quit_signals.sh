#!/usr/bin/env bash
# The real program asked to quit by a signal, as a logout or shutdown (SIGTERM), Ctrl+C (SIGINT)
# or a closed terminal (SIGHUP) asks it: each is a plain quit with status 0, and a save still
# being written when the signal comes reaches the disk. The test holds the save's write in
# flight (tests/fixtures/held_save.c, preloaded: the write waits in its fsync until a file
# appears), signals the game, then lets the write go on.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_x

STATE="$E2E_DIR/xdg/crumbleguard/state"
HELD="$E2E_DIR/held_save.so"
cc -shared -fPIC -o "$HELD" "$E2E_SRC/tests/fixtures/held_save.c" -ldl ||
  e2e_fail "cannot build the fixture held_save.so"

# The music volume: piece 1 of the saved-state string (pieces end with "|").
volume() { [ -f "$STATE" ] && tr '|' '\n' <"$STATE" | sed -n 2p; }
temp_exists() { compgen -G "$E2E_DIR/xdg/crumbleguard/.state.tmp.*" >/dev/null; }

# The game as a desktop session starts it: the three signals at their defaults (a background job
# of this script would otherwise ignore SIGINT), the save held until $1 exists.
start_game() {  # release-file
  env XDG_DATA_HOME="$E2E_DIR/xdg" ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1 \
    CRUMBLEGUARD_SCORE_HOST=127.0.0.1:9 LD_PRELOAD="$HELD" CG_HOLD_SAVE_UNTIL="$1" \
    "$E2E_PY" -c 'import os, signal, sys
for s in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
    signal.signal(s, signal.SIG_DFL)
os.execv(sys.argv[1], sys.argv[1:])' "$E2E_GAME" >"$E2E_DIR/game.out" 2>"$E2E_DIR/game.err" &
  E2E_GPID=$!
  E2E_STATUS=""
}

# The music volume starts at 7; each run steps it down once in Options and closes them, which
# saves; the signal comes while that save is held.
want=7
for sig in TERM INT HUP; do
  want=$((want - 1))
  release="$E2E_DIR/release-$sig"
  start_game "$release"
  e2e_wait_window
  e2e_wait_title "title-$sig"
  e2e_tap Down Down space  # Options
  e2e_wait_shot "options-$sig" "the options" e2e_differs "$E2E_SHOT" 0.05
  e2e_tap Down Down Down Left  # "Music", one step down
  e2e_tap Escape               # closes the options and saves
  e2e_wait_for "the save of the options to be written (held)" temp_exists
  [ "$(volume)" != "$want" ] || e2e_fail "the save reached the disk while held"

  kill -"$sig" "$E2E_GPID"
  touch "$release"
  e2e_wait_exit
  [ "$(volume)" = "$want" ] ||
    e2e_fail "after SIG$sig the saved music volume is '$(volume)', wanted $want: the save was lost"
  [ "$E2E_STATUS" = 0 ] || e2e_fail "SIG$sig gave status $E2E_STATUS, wanted 0"
  ! temp_exists || e2e_fail "after SIG$sig a temporary file of the save is left"
  e2e_log "SIG$sig: status 0, music volume $want on disk"
done

e2e_pass
