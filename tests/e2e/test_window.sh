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
e2e_wait_pixel 4 4 $beige 6
e2e_log "loading screen seen"

e2e_wait_shot title "the end of loading" e2e__past_loading
e2e_wait_rest title "the title menu"
overlay="150x14+0+462"  # where the frame-rate line ("Update 60 - Render ...") stands
frame_rate_shows() { [ "$(e2e_bright_pixels "$1" $overlay)" -gt 100 ]; }
no_frame_rate() { [ "$(e2e_bright_pixels "$1" $overlay)" -lt 20 ]; }
no_frame_rate "$E2E_SHOT" || e2e_fail "light pixels where the frame rate goes, before F1"
e2e_key F1
e2e_wait_shot frame-rate "F1 to show the frame-rate line" frame_rate_shows
e2e_key F1
e2e_wait_shot frame-rate-off "a second F1 to take the frame-rate line away" no_frame_rate

e2e_key F11
e2e_wait_size 1920 1080
# The picture fills the screen: the far corner is drawn, not left black.
corner_drawn() {
  local r g b
  read -r r g b <<<"$(e2e_pixel "$1" 1915 1075)"
  E2E_SEEN="$r $g $b at the bottom-right corner"
  [ $((r + g + b)) -gt 30 ]
}
e2e_wait_shot full-screen "the full-screen picture to reach its bottom-right corner" corner_drawn
e2e_key F11
e2e_wait_size 640 480
e2e_running || e2e_fail "the game ended on F11"

e2e_close_window
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "closing the window gave status $E2E_STATUS, wanted 0"

# ---- Run 2: F4 on the loading screen -----------------------------------------------------------
e2e_start_game
e2e_wait_window
e2e_wait_pixel 4 4 $beige 6
e2e_key F4
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "F4 while loading gave status $E2E_STATUS, wanted 0"

# ---- Run 3: the focus lent away at once stops the updates; its return lets them run on -------
e2e_start_game
e2e_wait_window
e2e_steal_focus  # well within the second of loading
# Nothing may change while the focus is away: the sleeps are the stretch of time watched.
sleep 0.5
away1="$(e2e_shot focus-away-1)"
sleep 1.5
away2="$(e2e_shot focus-away-2)"
[ "$(e2e_differing_pixels "$away1" "$away2")" = 0 ] ||
  e2e_fail "the picture changed while the focus was away: updates ran"
e2e_return_focus
moved_on() { [ "$(e2e_differing_pixels "$away2" "$1")" -gt 1000 ] && e2e__past_loading "$1"; }
e2e_wait_shot focus-back "the game to run on, past loading, once the focus was back" moved_on
e2e_key F4
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "F4 gave status $E2E_STATUS, wanted 0"

e2e_pass
