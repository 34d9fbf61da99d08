#!/usr/bin/env bash
# The saved state when the disk will not have it, on the real program.
# 1. A state folder that cannot be made (where it should go stands a file): the game plays, the
#    save as the options close fails, and one line on standard error names the state file.
# 2. A state file the game may not read (another user's, mode 0600, as one run as root leaves
#    it): the game starts on defaults, one line names the file, and the save as the options
#    close leaves it byte for byte as it was.
# 3. No folder for the state at all (XDG_DATA_HOME and HOME empty): by the time the title shows,
#    one line has said that saves are off and why; the game plays and saves nothing, and quits
#    as ever.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_x

lines_naming() { grep -c -F "$1" "$E2E_DIR/game.err"; }
said() { [ "$(lines_naming "$1")" -gt 0 ]; }
# The title is back when its upper part (the logo over the artwork) is: the buttons below it
# differ by the highlighted row, which the press of Options moved, and crisp text moves more
# pixels than a share of the whole screen allows.
TITLE_UPPER="640x240+0+0"
upper() { convert "$1" -crop "$TITLE_UPPER" +repage "$2"; }
back_on_title() {
  upper "$1" "$E2E_DIR/upper.png" && upper "$E2E_DIR/title.png" "$E2E_DIR/title_upper.png" &&
    ! e2e_differs "$E2E_DIR/upper.png" "$E2E_DIR/title_upper.png" 0.05
}

# Starts the game (extra arguments as for e2e_start_game), opens the options from the title and
# closes them again, which saves; then waits for the title to be back.
play_and_save() {
  start_to_title "$@"
  save_from_options
}
start_to_title() {
  e2e_start_game "$@"
  e2e_wait_window
  e2e_wait_title title
}
save_from_options() {
  e2e_tap Down Down space  # Options
  e2e_wait_shot options "the options" e2e_differs "$E2E_DIR/title.png" 0.05
  e2e_tap Escape           # closes and saves
  e2e_wait_shot title_back "the title after the options" back_on_title
}

# After the quit: standard error holds exactly one line with `text`, and that line says `why`.
said_once() {  # text why
  local n
  n="$(lines_naming "$1")"
  [ "$n" = 1 ] || e2e_fail "standard error said \"$1\" $n times"
  grep -F "$1" "$E2E_DIR/game.err" | grep -q "$2" ||
    e2e_fail "the line does not say why: $(grep -F "$1" "$E2E_DIR/game.err")"
}

quit() {
  e2e_key F4
  e2e_wait_exit
  [ "$E2E_STATUS" = 0 ] || e2e_fail "F4 gave status $E2E_STATUS, wanted 0"
}

# ---- 1. No folder for the state ------------------------------------------------------------
echo "a file, not a folder" >"$E2E_DIR/home"
state="$E2E_DIR/home/crumbleguard/state"
play_and_save XDG_DATA_HOME="$E2E_DIR/home"
e2e_wait_for "a line on standard error naming $state" said "$state"
e2e_running || e2e_fail "the game ended after a save failed"
quit
said_once "$state" "Not a directory"

# ---- 2. Another user's state file ----------------------------------------------------------
state="$E2E_DIR/xdg/crumbleguard/state"
mkdir -p "$E2E_DIR/xdg/crumbleguard"
printf 'QELO_v2.0|the player of another run|' >"$state"
chmod 600 "$state"
cp -p "$state" "$E2E_DIR/state.before"
chmod 777 "$E2E_DIR/xdg/crumbleguard"  # the game may write there: only the file is closed to it
as_other=()
if [ "$(id -u)" = 0 ]; then
  # Root reads any file: the game runs as another user, from a copy it can reach.
  chmod 755 "$E2E_DIR" "$E2E_DIR/xdg"
  mkdir "$E2E_DIR/game"
  cp "$E2E_GAME" "$E2E_DIR/game/crumbleguard"
  cp -r "${CRUMBLEGUARD_DATA:-$(dirname "$E2E_GAME")/data}" "$E2E_DIR/game/data"
  chmod -R a+rX "$E2E_DIR/game"
  E2E_GAME="$E2E_DIR/game/crumbleguard"
  as_other=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
  chmod 000 "$state"
fi
: >"$E2E_DIR/game.err"
play_and_save "${as_other[@]}"
e2e_wait_for "a line on standard error naming $state" said "$state"
quit
said_once "$state" "Permission denied"
chmod 600 "$state"
cmp -s "$state" "$E2E_DIR/state.before" || e2e_fail "the unreadable state was saved over"
[ "$(ls -A "$E2E_DIR/xdg/crumbleguard")" = state ] || e2e_fail "files left beside the state"

# ---- 3. No data folder ---------------------------------------------------------------------
off="saves are off"
: >"$E2E_DIR/game.err"
start_to_title XDG_DATA_HOME= HOME=
said "$off" || e2e_fail "no line at the start says $off: $(cat "$E2E_DIR/game.err")"
save_from_options
e2e_running || e2e_fail "the game ended after a save had nowhere to go"
quit
said_once "$off" "XDG_DATA_HOME is empty and HOME is empty"
e2e_pass
