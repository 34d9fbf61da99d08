#!/usr/bin/env bash
# Takes the screenshots of docs/art from a build: the real program under Xvfb with Mesa's
# software OpenGL and the loopback score server, the way the end-to-end tests run it.
#
#   docs/art/take_shots.sh BUILD-DIR OUT-DIR 640x480|1280x720
#
# 640 x 480 is the game's own window; 1280 x 720 is full screen (F11) on a display of that
# size. One start: the title at rest (title.png, and logo.png cropped from it); the name entry
# with "Jane" typed (name_entry.png), which sends the scores to the server; the credits
# (credits.png); the difficulty list with its cursor and both Top 5 boards (difficulty.png); a
# game on Normal, a few steps ahead (play.png, score_panel.png: the top of the screen); the
# pause menu with its counter (pause.png).
source "$(dirname "$0")/shots_lib.sh"
shots_start "$1" "$2" "$3"
SIZE="$3"
keep() { cp "$E2E_SHOT" "$OUT/$1.png"; }
keep title
# The logo rests centred at virtual y 128, 0.4 of its 1024 x 512.
S=$((W / 8))  # pixels per 100 virtual units: 0.8 or 1.6 for these two sizes
convert "$E2E_SHOT" -crop "$((S * 43 / 10))x$((S * 22 / 10))+$((W / 2 - S * 43 / 20))+$((S * 128 / 100 - S * 11 / 10))" +repage "$OUT/logo.png"

# The name entry: "Name" becomes "Jane" (N stepped back to J, m up to n), then Enter.
e2e_tap Down space
e2e_wait_shot name_entry "the name entry" e2e_differs "$OUT/title.png" 0.05
e2e_tap Down Down Down Down Right Right Up
sleep 1  # the cursor's blink: any phase of it will do
e2e_shot name_entry >/dev/null
cp "$E2E_DIR/name_entry.png" "$OUT/name_entry.png"
e2e_tap Return
e2e_wait_requests 1
e2e_wait_rest title "the title after the name entry" "$MIDDLE"

# The credits (the highlight stands on the name row): the current line and the side list.
e2e_tap Down Down space
e2e_wait_shot credits "the credits" e2e_differs "$OUT/title.png" 0.05
sleep 3  # the first line and its rings come in
e2e_shot credits >/dev/null
cp "$E2E_DIR/credits.png" "$OUT/credits.png"
e2e_tap Escape
e2e_wait_shot title "the title after the credits" e2e_differs "$OUT/credits.png" 0.05
e2e_wait_rest title "the title after the credits" "$MIDDLE"

# The difficulty list with the online board from the server's answer.
e2e_tap Up Up Up space
e2e_wait_shot difficulty "the difficulty list" e2e_differs "$OUT/title.png" 0.05
e2e_wait_rest difficulty "the difficulty list" "$MIDDLE"
sleep 2  # the boards slide in from the sides after the list stands
e2e_shot difficulty >/dev/null
cp "$E2E_DIR/difficulty.png" "$OUT/difficulty.png"

# A game on Normal, walked about, then paused.
e2e_tap space
e2e_wait_shot play "play" e2e_differs "$OUT/difficulty.png" 0.2
e2e_keydown Right
sleep 0.5  # a few steps the way the player faces, into the open floor ahead
e2e_keyup Right
e2e_shot play >/dev/null
cp "$E2E_DIR/play.png" "$OUT/play.png"
convert "$OUT/play.png" -crop "${W}x$((S * 6 / 10))+0+0" +repage "$OUT/score_panel.png"
e2e_tap Escape
e2e_wait_shot pause "the pause menu" e2e_differs "$OUT/play.png" 0.02
sleep 1  # the pause menu's icons slide in
e2e_shot pause >/dev/null
cp "$E2E_DIR/pause.png" "$OUT/pause.png"
e2e_log "shots of $SIZE in $OUT"
exit 0
