#!/usr/bin/env bash
# The real program: change the music volume and a stick inversion in Options, enter a name with
# the keyboard, look at the credits, quit; start again and find both kept, in the saved-state
# file and on the screen. Screenshots of the three overlays are kept in
# <build>/e2e-artifacts/test_options/ for a look.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_x

STATE="$E2E_DIR/xdg/crumbleguard/state"
SHOTS="$E2E_BUILD/e2e-artifacts/test_options"
rm -rf "$SHOTS"
mkdir -p "$SHOTS"

# Piece n of the saved-state string (pieces end with "|"): 1 + slot for a setting, 203 + i for
# name code i.
piece() { tr '|' '\n' <"$STATE" | sed -n "$(($1 + 1))p"; }

expect_piece() {  # index wanted what
  local got
  got="$(piece "$1")"
  [ "$got" = "$2" ] || e2e_fail "$3: saved piece $1 is '$got', wanted '$2'"
}

# A screenshot kept for a look; it must show more than a few flat colours.
shot() {
  local file colours
  file="$(e2e_shot "$1")"
  cp "$file" "$SHOTS/"
  colours="$(convert "$file" -format %k info:)"
  [ "$colours" -gt 40 ] || e2e_fail "screenshot $1 has only $colours colours"
}


# The title buttons: 0 Start Game, 1 Name, 2 Options, 3 Credits, 4 Quit; keys step the highlight
# and space (button 1) acts. The highlight starts on Start Game.
start_and_wait_for_title() {
  e2e_start_game CRUMBLEGUARD_SCORE_HOST=127.0.0.1:9
  e2e_wait_window
  sleep 4  # loading (about a second), then the title slides in
  e2e_running || e2e_fail "the game ended by itself"
}

# ---- First run: change settings and the name ---------------------------------------------
start_and_wait_for_title
shot title_first

e2e_tap Down Down space  # Options
sleep 1.5                # the list slides to its place
shot options_open
e2e_tap Down Down Down   # "Music"
e2e_tap Left Left        # 7 -> 5
e2e_tap Down Left        # "Invert Y - Left Stick": Inverted -> Standard
sleep 0.5
shot options_changed
e2e_tap Escape           # closes and saves
sleep 0.5
[ -f "$STATE" ] || e2e_fail "closing the options saved nothing at $STATE"
expect_piece 1 5 "music volume"
expect_piece 12 0 "left stick inversion"

# Name entry: the default name is "Name"; down steps "N" back to "J", then two boxes right up
# steps "m" to "n": "Jane".
e2e_tap Up space
sleep 0.5
e2e_tap Down Down Down Down
e2e_tap Right Right Up
sleep 0.3
shot nameentry
e2e_tap Return           # finishes (Enter never advances)
sleep 0.5
expect_piece 203 42 "name code 0 (J)"
expect_piece 204 65 "name code 1 (a)"
expect_piece 205 78 "name code 2 (n)"
expect_piece 206 69 "name code 3 (e)"
expect_piece 207 0 "name code 4 (blank)"

# Credits: from the name row, two down.
e2e_tap Down Down space
sleep 3
shot credits
e2e_tap Escape
sleep 0.5
shot title_after
e2e_tap F4
e2e_wait_exit 10
[ "$E2E_STATUS" = 0 ] || e2e_fail "F4 gave status $E2E_STATUS, wanted 0"

# ---- Second run: everything kept ---------------------------------------------------------------
start_and_wait_for_title
shot title_second
touch "$E2E_DIR/restarted"
e2e_tap Down Down space
sleep 1.5
shot options_second
e2e_tap Escape  # saves again what it loaded: defaults would show up here
sleep 0.5
[ "$STATE" -nt "$E2E_DIR/restarted" ] || e2e_fail "the options of the second run saved nothing"
expect_piece 1 5 "music volume after a restart"
expect_piece 12 0 "left stick inversion after a restart"
expect_piece 203 42 "name after a restart"
e2e_tap F4
e2e_wait_exit 10

e2e_pass
