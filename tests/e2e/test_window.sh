#!/usr/bin/env bash
# The real program: a 640 x 480 window that keeps running, and closing it ends the program
# with status 0.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_x

e2e_start_game
e2e_wait_window
[ "$(e2e_window_size)" = "640 480" ] || e2e_fail "window is $(e2e_window_size), wanted 640 480"
sleep 2
e2e_running || e2e_fail "the game ended by itself"
e2e_close_window
e2e_wait_exit 10
[ "$E2E_STATUS" = 0 ] || e2e_fail "closing the window gave status $E2E_STATUS, wanted 0"

e2e_pass
