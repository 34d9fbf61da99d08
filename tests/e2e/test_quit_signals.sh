#!/usr/bin/env bash
# The real program asked to quit by a signal, as a logout or shutdown (SIGTERM), Ctrl+C (SIGINT)
# or a closed terminal (SIGHUP) asks it: each is a plain quit with status 0, and a save still
# being written when the signal comes reaches the disk. The test holds the save's write in
# flight (tests/fixtures/held_save.c, preloaded: the write waits in its fsync until a file
# appears), signals the game, then lets the write go on. A second signal while the first waits
# on that write (a hung disk) ends the game at once, by the signal.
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

# The game started with the save held until $2 exists, stepped once down the music volume in
# Options and closed them, which saves: that save is held.
start_and_hold_a_save() {  # name release-file
  start_game "$2"
  e2e_wait_window
  e2e_wait_title "title-$1"
  e2e_tap Down Down space  # Options
  e2e_wait_shot "options-$1" "the options" e2e_differs "$E2E_SHOT" 0.05
  e2e_tap Down Down Down Left  # "Music", one step down
  e2e_tap Escape               # closes the options and saves
  e2e_wait_for "the save of the options to be written (held)" temp_exists
}

# Whether the game has a handler for SIGTERM (signal 15: bit 14 of SigCgt).
catches_term() {
  local caught
  caught="$(awk '/^SigCgt:/ {print $2}' "/proc/$E2E_GPID/status" 2>/dev/null)"
  [ -n "$caught" ] && (((16#$caught >> 14) & 1))
}
term_taken() { e2e_running && ! catches_term; }

# The music volume starts at 7; each run steps it down once and signals the game while that
# save is held.
want=7
for sig in TERM INT HUP; do
  want=$((want - 1))
  release="$E2E_DIR/release-$sig"
  start_and_hold_a_save "$sig" "$release"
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

# The save held for good: the first TERM is taken (its handler gone, the default back), the
# game waits on the save; a second TERM ends it by the signal, the last whole state on disk.
# A game that does not end that way would wait on the save for good: the cleanup kills it.
start_and_hold_a_save twice "$E2E_DIR/release-never"
catches_term || e2e_fail "the game does not catch SIGTERM"
kill -TERM "$E2E_GPID"
e2e_poll "$E2E_WAIT" term_taken ||
  e2e_fail "waited $E2E_WAIT s for the first SIGTERM to be taken: the game still catches it"
kill -TERM "$E2E_GPID"
e2e_wait_exit
[ "$E2E_STATUS" != 124 ] || e2e_fail "a second SIGTERM while the save is held did not end the game"
[ "$E2E_STATUS" = 143 ] ||
  e2e_fail "a second SIGTERM while the save is held gave status $E2E_STATUS, wanted 143 (SIGTERM)"
[ "$(volume)" = "$want" ] ||
  e2e_fail "after the second SIGTERM the saved music volume is '$(volume)', wanted $want"
e2e_log "a second SIGTERM while the save is held: ended by the signal, music volume $want on disk"

e2e_pass
