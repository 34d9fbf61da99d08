#!/usr/bin/env bash
# The real program in its window: 640 x 480, the loading screen drawn, the hot keys F1 (frame
# rate), F11 (full screen and back) and F4 (quit, also while loading), no updates while the focus
# is away, and closing the window, which ends the program with status 0.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_x

beige="180 160 120"  # the loading screen's background

# ---- Run 1: window, loading screen, F1, F11, close ---------------------------------------------
e2e_start_game
e2e_wait_window
[ "$(e2e_window_size)" = "640 480" ] || e2e_fail "window is $(e2e_window_size), wanted 640 480"
e2e_wait_pixel 4 4 $beige 6 20
e2e_log "loading screen seen"

sleep 3  # loading is over after about a second: the title menu
e2e_running || e2e_fail "the game ended by itself"
overlay="150x14+0+462"  # where the frame-rate line ("Update 60 - Render ...") stands
before="$(e2e_shot title)"
[ "$(e2e_bright_pixels "$before" $overlay)" -lt 20 ] || e2e_fail "light pixels where the frame rate goes, before F1"
e2e_key F1
sleep 0.5
on="$(e2e_shot frame-rate)"
[ "$(e2e_bright_pixels "$on" $overlay)" -gt 100 ] || e2e_fail "F1 showed no frame-rate line"
e2e_key F1
sleep 0.5
off="$(e2e_shot frame-rate-off)"
[ "$(e2e_bright_pixels "$off" $overlay)" -lt 20 ] || e2e_fail "a second F1 left the frame-rate line"

e2e_key F11
e2e_wait_size 1920 1080
sleep 0.5
full="$(e2e_shot_root full-screen)"
# The picture fills the screen: the far corner is drawn, not left black.
read -r r g b <<<"$(e2e_pixel "$full" 1915 1075)"
[ $((r + g + b)) -gt 30 ] || e2e_fail "full screen: the bottom-right corner is black ($r $g $b)"
e2e_key F11
e2e_wait_size 640 480
e2e_running || e2e_fail "the game ended on F11"

e2e_close_window
e2e_wait_exit 10
[ "$E2E_STATUS" = 0 ] || e2e_fail "closing the window gave status $E2E_STATUS, wanted 0"

# ---- Run 2: F4 on the loading screen -----------------------------------------------------------
e2e_start_game
e2e_wait_window
e2e_wait_pixel 4 4 $beige 6 20
e2e_key F4
e2e_wait_exit 10
[ "$E2E_STATUS" = 0 ] || e2e_fail "F4 while loading gave status $E2E_STATUS, wanted 0"

# ---- Run 3: the focus lent away at once stops the updates; its return lets them run on -------
e2e_start_game
e2e_wait_window
e2e_steal_focus  # well within the second of loading
sleep 0.5
away1="$(e2e_shot focus-away-1)"
sleep 1.5
away2="$(e2e_shot focus-away-2)"
[ "$(e2e_differing_pixels "$away1" "$away2")" = 0 ] ||
  e2e_fail "the picture changed while the focus was away: updates ran"
e2e_return_focus
sleep 3
back="$(e2e_shot focus-back)"
[ "$(e2e_differing_pixels "$away2" "$back")" -gt 1000 ] || e2e_fail "nothing moved once the focus was back"
e2e_pixel_near "$back" 4 4 $beige 6 && e2e_fail "still loading 3 s after the focus came back"
e2e_key F4
e2e_wait_exit 10
[ "$E2E_STATUS" = 0 ] || e2e_fail "F4 gave status $E2E_STATUS, wanted 0"

e2e_pass
