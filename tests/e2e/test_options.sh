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

# The screenshot just waited for ($E2E_SHOT), kept for a look; it must show more than a few
# flat colours.
keep() {
  local colours
  cp "$E2E_SHOT" "$SHOTS/$1.png"
  colours="$(convert "$E2E_SHOT" -format %k info:)"
  [ "$colours" -gt 40 ] || e2e_fail "screenshot $1 has only $colours colours"
}
piece_is() { [ "$(piece "$1")" = "$2" ]; }

# An overlay opened over the title: waits for it to cover the title. Its rows take keys at
# once; the list is still sliding to its place.
wait_overlay() {  # name what
  e2e_wait_shot "$1" "$2" e2e_differs "$E2E_DIR/title.png" 0.05
  keep "$1"
}

# The title buttons: 0 Start Game, 1 Name, 2 Options, 3 Credits, 4 Quit; keys step the highlight
# and space (button 1) acts. The highlight starts on Start Game.
start_and_wait_for_title() {
  e2e_start_game CRUMBLEGUARD_SCORE_HOST=127.0.0.1:9
  e2e_wait_window
  e2e_wait_title title
}

# ---- First run: change settings and the name ---------------------------------------------
start_and_wait_for_title
keep title_first

e2e_tap Down Down space  # Options
wait_overlay options_open "the options"
e2e_tap Down Down Down   # "Music"
e2e_tap Left Left        # 7 -> 5
e2e_tap Down Left        # "Invert Y - Left Stick": Inverted -> Standard
E2E_SHOT="$(e2e_shot options_changed)"
keep options_changed
e2e_tap Escape           # closes and saves
e2e_wait_for "the options to save the music volume 5 to $STATE" piece_is 1 5
expect_piece 12 0 "left stick inversion"

# Name entry: the default name is "Name"; down steps "N" back to "J", then two boxes right up
# steps "m" to "n": "Jane".
e2e_wait_rest title_back "the title after the options"
e2e_tap Up space
# (The name entry's cursor blinks: its text never stands still.)
e2e_wait_shot nameentry_open "the name entry" e2e_differs "$E2E_DIR/title.png" 0.05
e2e_tap Down Down Down Down
e2e_tap Right Right Up
E2E_SHOT="$(e2e_shot nameentry)"
keep nameentry
e2e_tap Return           # finishes (Enter never advances)
e2e_wait_for "the name entry to save name code 0 (J)" piece_is 203 42
expect_piece 204 65 "name code 1 (a)"
expect_piece 205 78 "name code 2 (n)"
expect_piece 206 69 "name code 3 (e)"
expect_piece 207 0 "name code 4 (blank)"

# Credits: from the name row, two down.
e2e_wait_rest title_named "the title after the name entry"
e2e_tap Down Down space
e2e_wait_shot credits "the credits" e2e_differs "$E2E_DIR/title.png" 0.05
keep credits
e2e_tap Escape
e2e_wait_shot title_after "the title after the credits" e2e_differs "$E2E_DIR/credits.png" 0.05
e2e_wait_rest title_after "the title after the credits"
keep title_after
e2e_tap F4
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "F4 gave status $E2E_STATUS, wanted 0"

# ---- Second run: everything kept ---------------------------------------------------------------
start_and_wait_for_title
keep title_second
touch "$E2E_DIR/restarted"
e2e_tap Down Down space
wait_overlay options_second "the options of the second run"
e2e_tap Escape  # saves again what it loaded: defaults would show up here
e2e_wait_for "the options of the second run to save" test "$STATE" -nt "$E2E_DIR/restarted"
expect_piece 1 5 "music volume after a restart"
expect_piece 12 0 "left stick inversion after a restart"
expect_piece 203 42 "name after a restart"
e2e_tap F4
e2e_wait_exit

e2e_pass
