#!/usr/bin/env bash
# The menus on the real program: the title menu, Start Game, Normal, a little play, the pause
# by Escape, resume, the pause again and its quit: the "Quit" / "Game" banner, then back on the
# difficulty list; back to the title page and its Quit row ends the program with status 0.
# Screenshots of each stage are kept in <build>/e2e-shots/menus for a look by eye.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_x

e2e_keep_shots menus
keep() { cp "$E2E_SHOT" "$SHOTS/$1.png"; echo "$SHOTS/$1.png"; }

e2e_start_game
e2e_wait_window
# 640 x 480 window: the virtual screen is 800 x 600 at scale 0.8.

# Loading, then the artwork slides in and the curtains close.
e2e_wait_title title
title="$(keep title)"

e2e_key Return  # "Start Game"
e2e_wait_shot difficulty "the difficulty list" e2e_differs "$title" 0.05
e2e_wait_rest difficulty "the difficulty list"
list="$(keep difficulty)"

e2e_key Return  # "Normal", highlighted from the start
e2e_wait_shot play "a game to start" e2e_differs "$list" 0.05
keep play >/dev/null

e2e_key Escape
e2e_wait_shot pause "the pause menu with its buttons on the left edge" e2e_pause_shows
paused="$(keep pause)"

e2e_key Escape  # resume
e2e_wait_shot resumed "the game to resume" e2e_differs "$paused" 0.02
keep resumed >/dev/null

e2e_key Escape  # pause again
e2e_wait_shot pause-again "the pause menu again" e2e_pause_shows
e2e_key Up Return  # quit
e2e_wait_shot banner "both words of the banner" e2e_banner_words
keep banner >/dev/null

# After the banner the menu comes back on the difficulty list, its artwork sliding in again.
back_on_list() { ! e2e_banner_words "$1" && ! e2e_differs "$1" "$list" 0.05; }
e2e_wait_shot back-on-list "the difficulty list after the banner" back_on_list
keep back-on-list >/dev/null

# Escape goes back to the title page; its last row, Quit, ends the program at once.
e2e_key Escape
e2e_wait_shot title-again "the title page" e2e_differs "$list" 0.05
e2e_wait_rest title-again "the title page"
e2e_key Down Down Down Down Down Return  # no wrap-around: the bottom row, Quit
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "Quit gave status $E2E_STATUS, wanted 0"

e2e_pass
