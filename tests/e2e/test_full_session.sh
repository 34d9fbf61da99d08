#!/usr/bin/env bash
# The whole game as a player gets it, on the real program with the loopback score server:
#  1. first start: the loading picture, then the title menu (the time until it stands is logged);
#  2. a name entered on the name-entry screen;
#  3. the music volume changed in Options, saved on close;
#  4. a game on Hard, played until an enemy catches the player: the "Game" / "Over" banner, then
#     the difficulty list again with the game's score on the local board and in the saved state;
#  5. a second game, paused with Escape and quit from the pause menu: the "Quit" / "Game" banner,
#     then the list again;
#  6. the title's Quit: exit status 0;
#  7. a second start: music volume, name and scores kept (state file and screen), the online
#     board filled from the server's answer, and the server saw the right identity, name, scores.
# Screenshots of every stage are copied to <build>/e2e-shots/full_session/ for a look by eye.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
START_NS="$(date +%s%N)"
elapsed() { echo "$(( ($(date +%s%N) - $1) / 1000000 ))"; }  # milliseconds since $1 (ns)

e2e_keep_shots full_session
STATE="$E2E_DIR/xdg/crumbleguard/state"
field() { python3 "$E2E_SRC/tests/e2e/full_session_state.py" "$STATE" "$@"; }

# Pixels of an area (WxH+X+Y) that differ by more than 10 % between two screenshots.
changed_pixels() {
  compare -metric AE -fuzz 10% "$1" "$2" -crop "$3" null: 2>&1 >/dev/null | awk '{print int($1)}'
}
# Pixels of an area (WxH+X+Y) that are light text (all channels above 75 %) in one screenshot
# and not in the other.
light_glyphs_differ() {
  local mask="-crop $3 +repage -fx (r>0.75&&g>0.75&&b>0.75)?1:0"
  # shellcheck disable=SC2086
  convert \( "$1" $mask \) \( "$2" $mask \) -compose difference -composite \
    -format '%[fx:int(mean*w*h+.5)]' info:
}

# The window is 640 x 480: the virtual screen of 800 x 600 at scale 0.8. The banner's words rest
# centred at virtual (280, 264) and (520, 336), white at scale 2.
banner_words() {  # file -> status: both words stand
  above "$(white_share "$1" 140 60 154 181)" 0.03 && above "$(white_share "$1" 140 60 346 239)" 0.03
}

# ---- the score server -------------------------------------------------------------------------
e2e_start_score_server
PORT="$E2E_SCORE_PORT"

e2e_start_x

# ---- 1. first start: loading, then the title -----------------------------------------------------
# The loading picture's background is sand (180, 160, 120) at (20, 460). On the title at rest the
# lower-left curtain, olive over the artwork, covers that pixel and the logo's pale lettering
# stands at (320, 100): drawn at about a quarter of its size, it is filtered from the logo's
# smaller levels, a little softer than its brightest texel (255, 255, 175).
loading_shows() { e2e_pixel_near "$1" 20 460 180 160 120 12; }
title_at_rest() { e2e_pixel_near "$1" 20 460 79 78 5 16 && e2e_pixel_near "$1" 320 100 230 225 155 40; }
# Polls window screenshots from the start (time $1, ns) until the title menu stands at rest.
# Sets LOADING_MS (the loading picture first seen; its screenshot is kept as $2), MENU_MS (the
# first screenshot past the loading picture) and TITLE_MS (the title at rest), all in ms.
watch_start() {  # start-ns loading-shot-name seconds
  local end=$((SECONDS + $3)) f
  LOADING_MS="" MENU_MS="" TITLE_MS=""
  while [ $SECONDS -le "$end" ]; do
    f="$(e2e_shot poll)"
    if [ -z "$LOADING_MS" ]; then
      if loading_shows "$f"; then LOADING_MS="$(elapsed "$1")"; cp "$f" "$SHOTS/$2.png"; fi
      continue
    fi
    if [ -z "$MENU_MS" ] && ! loading_shows "$f"; then MENU_MS="$(elapsed "$1")"; fi
    if title_at_rest "$f"; then TITLE_MS="$(elapsed "$1")"; return 0; fi
  done
  [ -n "$LOADING_MS" ] || e2e_fail "no loading picture within $3 s"
  e2e_fail "the title menu did not come to rest within $3 s"
}

GAME_NS="$(date +%s%N)"
e2e_start_game CRUMBLEGUARD_SCORE_HOST="127.0.0.1:$PORT"
e2e_wait_window
WINDOW_MS="$(elapsed "$GAME_NS")"
watch_start "$GAME_NS" 01_loading 20
e2e_log "first start: window after ${WINDOW_MS} ms, loading picture seen at ${LOADING_MS} ms," \
  "title menu at ${MENU_MS} ms, at rest at ${TITLE_MS} ms"
FIRST_TITLE_MS="$TITLE_MS"
title="$(shot 02_title)"
[ "$(e2e_requests)" = 0 ] || e2e_fail "a request went out before a name was entered"

# ---- 2. the name: "Name" becomes "Jane" ----------------------------------------------------------
# Title rows: 0 Start Game, 1 Name, 2 Options, 3 Credits, 4 Quit; the highlight starts on
# Start Game, keys step it without wrapping, space (button 1) acts.
e2e_tap Down space
sleep 0.5
e2e_tap Down Down Down Down  # box 0: "N" stepped back to "J"
e2e_tap Right Right Up  # box 2: "m" to "n"
sleep 0.3
shot 03_name_entry >/dev/null
e2e_tap Return  # finishes: saved, and a score request at once
e2e_wait_requests 1 10
[ "$(field name)" = "Jane         " ] || e2e_fail "the name saved is '$(field name)', wanted 'Jane'"
[ "$(e2e_last_request name)" = "Jane         " ] || e2e_fail "the server read the name '$(e2e_last_request name)'"
[ "$(e2e_last_request id)" = "$(field id)" ] || e2e_fail "the server read id $(e2e_last_request id), saved $(field id)"
FIRST_ID="$(e2e_last_request id)"

# ---- 3. options: music 7 -> 5, saved on close -----------------------------------------------------
e2e_tap Down space  # Options
sleep 1.5  # the list slides to its place
e2e_tap Down Down Down  # "Music"
e2e_tap Left Left
sleep 0.3
shot 04_options_music >/dev/null
e2e_tap Escape  # closes and saves
sleep 0.5
[ "$(field music)" = 5 ] || e2e_fail "music volume saved as $(field music), wanted 5"

# ---- 4. Hard, until an enemy catches the player ---------------------------------------------------
e2e_tap Up Up space  # Start Game: the difficulty list, "Normal" highlighted
sleep 1  # the list slides in before it takes a key; on a busy machine that takes a while
e2e_tap Down  # "Hard"
sleep 1.5  # the curtains open and the board slides in
list_before="$(shot 05_list_before)"
e2e_tap space
sleep 1
e2e_running || e2e_fail "the game ended when Hard was chosen"
shot 06_play >/dev/null
# The player's hands (full_session_play.py) play from what the window shows: they wander to wake
# enemies with the light cone and fire at well lit ones until the score shows, then fire no
# more and stand while an awake enemy comes, until the "Game" / "Over" banner stands.
PLAY_NS="$(date +%s%N)"
caught="$("$E2E_PY" "$E2E_SRC/tests/e2e/full_session_play.py" "$E2E_WID" "$E2E_GPID" 150 play)"
status=$?
[ $status = 2 ] && e2e_fail "the game ended during play"
if [ $status != 0 ]; then
  shot 07_no_end_of_game >/dev/null
  e2e_fail "no enemy caught the player within 150 s"
fi
read -r _ taps scored <<<"$caught"
e2e_log "caught after $(elapsed "$PLAY_NS") ms of play ($taps taps of fire, a score seen: $scored)"
banner="$(shot 07_banner_game_over)"
banner_words "$banner" || e2e_fail "the banner's words are not in place"
# The game is entered at banner update 90, 0.5 s after the words stood still.
e2e_wait_requests 2 10  # the first game played sends the scores
sleep 3  # the banner opens again over the menu
list_after="$(shot 08_list_after_game)"
[ "$(field played)" = 1 ] || e2e_fail "games played saved as $(field played), wanted 1"
read -r -a best <<<"$(field best 3)"
read -r -a latest <<<"$(field latest 3)"
SCORE="${latest[0]}"
e2e_log "Hard: the game scored $SCORE; best ${best[*]}, latest ${latest[*]}"
[ "${best[0]}" = "$SCORE" ] && [ "${best[1]}" = 0 ] || e2e_fail "the score $SCORE is not the only best (${best[*]})"
[ "$(e2e_last_request scores)" = "$(field scores)" ] || e2e_fail "after the game the server read scores $(e2e_last_request scores), saved $(field scores)"
# The local board stands on the right edge: its rows read 0 before the game; a score changes
# the top row (and the graph of the latest scores below the rows).
board_change="$(changed_pixels "$list_before" "$list_after" 100x180+540+230)"
e2e_log "local board: $board_change pixels changed"
if [ "$SCORE" -gt 0 ]; then
  [ "$board_change" -gt 40 ] || e2e_fail "the score $SCORE does not show on the local board"
else
  e2e_log "the game scored 0: the board looks as before"
fi
# The rest of the list is the same: the curtains open, Hard highlighted.
middle="$(changed_pixels "$list_before" "$list_after" 200x130+150+340)"
e2e_log "difficulty list: $middle pixels changed"
[ "$middle" -lt 2000 ] || e2e_fail "not back on the difficulty list ($middle pixels of the list changed)"

# ---- 5. a second game, quit from the pause menu ----------------------------------------------------
e2e_tap space  # Hard again
sleep 1.5
e2e_running || e2e_fail "the game ended when the second game started"
e2e_tap Escape  # the pause
sleep 0.7
shot 09_pause >/dev/null
e2e_tap Up Return  # the pause menu's quit
"$E2E_PY" "$E2E_SRC/tests/e2e/full_session_play.py" "$E2E_WID" "$E2E_GPID" 10 watch >/dev/null ||
  e2e_fail "no banner after quitting from the pause menu"
quit_banner="$(shot 10_banner_quit_game)"
banner_words "$quit_banner" || e2e_fail "the banner's words are not in place"
sleep 3.5
back="$(shot 11_list_after_quit)"
[ "$(field played)" = 2 ] || e2e_fail "games played saved as $(field played), wanted 2"
[ "$(field latest 3)" = "0 $SCORE 0 0 0" ] || e2e_fail "latest Hard scores $(field latest 3), wanted 0 $SCORE 0 0 0"
[ "$(field best 3)" = "$SCORE 0 0 0 0" ] || e2e_fail "best Hard scores $(field best 3) after a quit game"
middle="$(changed_pixels "$list_before" "$back" 200x130+150+340)"
[ "$middle" -lt 2000 ] || e2e_fail "not back on the difficulty list after the quit ($middle pixels changed)"

# ---- 6. the title's Quit -----------------------------------------------------------------------------
e2e_tap Escape  # back to the title page
sleep 1.5
e2e_tap Down Down Down Down Down Return  # no wrap-around: the bottom row, Quit
e2e_wait_exit 10
[ "$E2E_STATUS" = 0 ] || e2e_fail "Quit gave status $E2E_STATUS, wanted 0"
SAVED="$(cat "$STATE")"

# ---- 7. a second start: everything kept, the online board from the server's answer -----------------
before="$(e2e_requests)"
GAME_NS="$(date +%s%N)"
e2e_start_game CRUMBLEGUARD_SCORE_HOST="127.0.0.1:$PORT"
e2e_wait_window
watch_start "$GAME_NS" 12_loading_second_start 20
e2e_log "second start: title menu at ${MENU_MS} ms, at rest at ${TITLE_MS} ms"
title2="$(shot 13_title_second_start)"
e2e_wait_requests $((before + 1)) 10  # a saved name sends at start-up
[ "$(e2e_last_request name)" = "Jane         " ] || e2e_fail "the start-up request named '$(e2e_last_request name)'"
[ "$(e2e_last_request id)" = "$FIRST_ID" ] || e2e_fail "the start-up request carried id $(e2e_last_request id), first $FIRST_ID"
[ "$(field id)" = "$FIRST_ID" ] || e2e_fail "the saved identity changed to $(field id) from $FIRST_ID"
[ "$(e2e_last_request scores)" = "$(field scores)" ] || e2e_fail "the start-up request carried $(e2e_last_request scores), saved $(field scores)"
hard_best="$(e2e_last_request scores | python3 -c 'import json, sys; print(json.load(sys.stdin)[2][0])')"
[ "$hard_best" = "$SCORE" ] || e2e_fail "the start-up request's Hard best is $hard_best, the game scored $SCORE"
e2e_log "start-up request: id $(e2e_last_request id), name '$(e2e_last_request name)', scores $(e2e_last_request scores)"
# The title's name row: "Name - Jane" where the first start showed "Name - Enter Name".
name_row="$(changed_pixels "$title" "$title2" 260x26+155+343)"
e2e_log "title name row: $name_row pixels changed"
[ "$name_row" -gt 100 ] || e2e_fail "the title's name row did not change ($name_row pixels)"

e2e_tap Down Down space  # Options
sleep 1.5
e2e_tap Down Down Down  # "Music", as in the first run
sleep 0.3
options2="$(shot 14_options_second_start)"
# The background's colour cycles with the clock; the light glyphs of the rows stay: the music
# row's dots and its "#" at 5 of 10.
options_change="$(light_glyphs_differ "$SHOTS/04_options_music.png" "$options2" 640x420+0+60)"
e2e_log "options: $options_change light pixels differ from the first run's"
[ "$options_change" -lt 100 ] || e2e_fail "the options read differently after a restart ($options_change pixels)"
e2e_tap Escape  # saves again what it loaded
sleep 0.5
[ "$(field music)" = 5 ] || e2e_fail "music volume after a restart is $(field music), wanted 5"

e2e_tap Up Up space  # Start Game: the list, "Normal" highlighted after a start
sleep 1
e2e_tap Down  # Hard: its local and online boards
sleep 1.5
list2="$(shot 15_list_second_start)"
# The local board (right edge) as before the quit; the online board, mirrored on the left edge,
# holds the server's Hard five again, from the answer to the start-up request.
board_change="$(changed_pixels "$back" "$list2" 100x180+540+230)"
online="$(changed_pixels "$back" "$list2" 100x180+0+230)"
e2e_log "after the restart: local board $board_change, online board $online pixels changed"
[ "$board_change" -lt 150 ] || e2e_fail "the local board differs after a restart ($board_change pixels)"
[ "$online" -lt 150 ] || e2e_fail "the online board differs from the one of the first run ($online pixels)"
[ "$(e2e_bright_pixels "$list2" 95x170+0+240)" -gt 300 ] || e2e_fail "no names on the online board"
[ "$SAVED" = "$(cat "$STATE")" ] || e2e_fail "the state changed by a restart and the options"

e2e_tap F4
e2e_wait_exit 10
[ "$E2E_STATUS" = 0 ] || e2e_fail "F4 gave status $E2E_STATUS, wanted 0"
e2e_log "whole script: $(elapsed "$START_NS") ms; first start to the title at rest: $FIRST_TITLE_MS ms"
e2e_pass
