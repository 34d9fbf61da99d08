#!/usr/bin/env bash
# The menus on the real program: the title menu, Start Game, Normal, a little play, the pause
# by Escape, resume, the pause again and its quit: the "Quit" / "Game" banner, then back on the
# difficulty list; back to the title page and its Quit row ends the program with status 0.
# Screenshots of each stage are kept in <build>/e2e-shots/menus for a look by eye.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_x

e2e_keep_shots menus

# Root-mean-square difference of two screenshots, 0 (equal) .. 1.
difference() {
  compare -metric RMSE "$1" "$2" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p'
}

e2e_start_game
e2e_wait_window
# 640 x 480 window: the virtual screen is 800 x 600 at scale 0.8.

# Loading (about a second), then the artwork slides in and the curtains close.
sleep 5
e2e_running || e2e_fail "the game ended on the title menu"
title="$(shot title)"

e2e_key Return  # "Start Game"
sleep 2
list="$(shot difficulty)"
above "$(difference "$title" "$list")" 0.05 || e2e_fail "Start Game did not open the difficulty list"

e2e_key Return  # "Normal", highlighted from the start
sleep 1.5
play="$(shot play)"
above "$(difference "$list" "$play")" 0.05 || e2e_fail "choosing Normal did not start a game"

# Paused, the screen is cleared to black; nothing of the pause menu stands at virtual (200, 40).
e2e_key Escape
sleep 0.7
paused="$(shot pause)"
e2e_expect_pixel "$paused" 160 32 0 0 0 4
# The column of icons has slid in at virtual x 64: the resume icon at (64, 300).
above "$(convert "$paused" -crop 60x60+21+210 +repage -colorspace gray -format '%[fx:mean]' info:)" 0.02 ||
  e2e_fail "no pause buttons on the left edge"

e2e_key Escape  # resume
sleep 0.7
e2e_running || e2e_fail "the game ended on resume"
resumed="$(shot resumed)"
above "$(difference "$paused" "$resumed")" 0.02 || e2e_fail "Escape did not resume the game"

e2e_key Escape  # pause again
sleep 0.7
e2e_key Up Return  # quit
sleep 1.2  # the banner's words rest from update 41 to 120
banner="$(shot banner)"
# "Quit" stands centred at virtual (280, 264), "Game" at (520, 336), white at scale 2.
above "$(white_share "$banner" 140 60 154 181)" 0.03 || e2e_fail "no first banner word"
above "$(white_share "$banner" 140 60 346 239)" 0.03 || e2e_fail "no second banner word"

# After the banner the menu comes back on the difficulty list, its artwork sliding in again.
sleep 5
e2e_running || e2e_fail "the game ended after the banner"
back="$(shot back-on-list)"
d="$(difference "$list" "$back")"
above 0.05 "$d" || e2e_fail "not back on the difficulty list (difference $d)"

# Escape goes back to the title page; its last row, Quit, ends the program at once.
e2e_key Escape
sleep 1.5
e2e_key Down Down Down Down Down Return  # no wrap-around: the bottom row, Quit
e2e_wait_exit 10
[ "$E2E_STATUS" = 0 ] || e2e_fail "Quit gave status $E2E_STATUS, wanted 0"

e2e_pass
