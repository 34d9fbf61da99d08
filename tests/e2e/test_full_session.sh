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
changed_pixels() { e2e_differing_pixels "$1" "$2" "$3" 10%; }
# Pixels of an area (WxH+X+Y) that are light text (all channels above 75 %) in one screenshot
# and not in the other.
light_glyphs_differ() {
  local mask="-crop $3 +repage -fx (r>0.75&&g>0.75&&b>0.75)?1:0"
  # shellcheck disable=SC2086
  e2e_measure "light glyphs differing between $1 and $2" \
    convert \( "$1" $mask \) \( "$2" $mask \) -compose difference -composite \
    -format '%[fx:int(mean*w*h+.5)]' info:
}

# The column of the options' row icons: it stands still once the list has scrolled to the
# selected row (the selected row's value dots keep moving).
OPTION_ICONS="60x480+150+0"

# The screenshot just waited for ($E2E_SHOT), kept in $SHOTS; prints its path.
keep() { cp "$E2E_SHOT" "$SHOTS/$1.png"; echo "$SHOTS/$1.png"; }

# ---- the score server -------------------------------------------------------------------------
e2e_start_score_server
PORT="$E2E_SCORE_PORT"

e2e_start_x

# ---- 1. first start: loading, then the title -----------------------------------------------------
# Waits from the start (time $1, ns) for the loading picture (its screenshot is kept as $2), its
# end and the title menu at rest. Sets LOADING_MS (the loading picture first seen), MENU_MS (the
# first screenshot past it) and TITLE_MS (the title at rest), all in ms.
watch_start() {  # start-ns loading-shot-name
  e2e_wait_shot poll "the loading picture" e2e_loading_shows
  LOADING_MS="$(elapsed "$1")"
  cp "$E2E_SHOT" "$SHOTS/$2.png"
  e2e_wait_shot poll "the end of loading" e2e__past_loading
  MENU_MS="$(elapsed "$1")"
  e2e_wait_rest poll "the title menu"
  TITLE_MS="$(elapsed "$1")"
}

GAME_NS="$(date +%s%N)"
e2e_start_game CRUMBLEGUARD_SCORE_HOST="127.0.0.1:$PORT"
e2e_wait_window
WINDOW_MS="$(elapsed "$GAME_NS")"
watch_start "$GAME_NS" 01_loading
e2e_log "first start: window after ${WINDOW_MS} ms, loading picture seen at ${LOADING_MS} ms," \
  "title menu at ${MENU_MS} ms, at rest at ${TITLE_MS} ms"
FIRST_TITLE_MS="$TITLE_MS"
title="$(keep 02_title)"
[ "$(e2e_requests)" = 0 ] || e2e_fail "a request went out before a name was entered"

# ---- 2. the name: "Name" becomes "Jane" ----------------------------------------------------------
# Title rows: 0 Start Game, 1 Name, 2 Options, 3 Credits, 4 Quit; the highlight starts on
# Start Game, keys step it without wrapping, space (button 1) acts.
e2e_tap Down space
e2e_wait_shot name_entry "the name entry" e2e_differs "$title" 0.05
e2e_tap Down Down Down Down  # box 0: "N" stepped back to "J"
e2e_tap Right Right Up  # box 2: "m" to "n"
shot 03_name_entry >/dev/null
e2e_tap Return  # finishes: saved, and a score request at once
e2e_wait_requests 1
[ "$(field name)" = "Jane         " ] || e2e_fail "the name saved is '$(field name)', wanted 'Jane'"
[ "$(e2e_last_request name)" = "Jane         " ] || e2e_fail "the server read the name '$(e2e_last_request name)'"
[ "$(e2e_last_request id)" = "$(field id)" ] || e2e_fail "the server read id $(e2e_last_request id), saved $(field id)"
FIRST_ID="$(e2e_last_request id)"

# ---- 3. options: music 7 -> 5, saved on close -----------------------------------------------------
# The options take keys at once, while their list still slides to its place.
e2e_wait_rest title_named "the title after the name entry"
e2e_tap Down space  # Options
e2e_wait_shot options "the options" e2e_differs "$title" 0.05
e2e_tap Down Down Down  # "Music"
e2e_tap Left Left
e2e_wait_rest options "the options list" "$OPTION_ICONS"  # (compared with the second start's)
keep 04_options_music >/dev/null
e2e_tap Escape  # closes and saves
field_is() { E2E_SEEN="$(field "$1")"; [ "$E2E_SEEN" = "$2" ]; }
e2e_wait_for "the options to save the music volume 5" field_is music 5

# ---- 4. Hard, until an enemy catches the player ---------------------------------------------------
e2e_wait_rest title_back "the title after the options"
title_back="$E2E_SHOT"
e2e_tap Up Up space  # Start Game: the difficulty list, "Normal" highlighted
e2e_wait_shot list "the difficulty list" e2e_differs "$title_back" 0.05
e2e_tap Down  # "Hard"
e2e_wait_rest list "the difficulty list with its board"
list_before="$(keep 05_list_before)"
e2e_tap space
e2e_wait_shot play "a game on Hard to start" e2e_differs "$list_before" 0.05
keep 06_play >/dev/null
# The player's hands (full_session_play.py) play from what the window shows: they walk toward
# the nearest thing that glows in the dark (a gem, an awake crawler) and stand while a crawler
# comes, until the "Game" / "Over" banner stands. The limit is generous: a crawler walks the
# level's paths at its own pace, which a loaded machine slows down.
PLAY_NS="$(date +%s%N)"
caught="$("$E2E_PY" "$E2E_SRC/tests/e2e/full_session_play.py" "$E2E_WID" "$E2E_GPID" 400 play \
  2>"$E2E_DIR/play.log")"
status=$?
[ $status = 2 ] && e2e_fail "the game ended during play"
if [ $status != 0 ]; then
  shot 07_no_end_of_game >/dev/null
  tail -n 5 "$E2E_DIR/play.log" >&2
  e2e_fail "no crawler caught the player within 400 s"
fi
read -r _ taps legs <<<"$caught"
e2e_log "caught after $(elapsed "$PLAY_NS") ms of play ($legs legs walked, $taps taps of fire)"
e2e_wait_shot banner "the banner's words" e2e_banner_words
keep 07_banner_game_over >/dev/null
# The game is entered at banner update 90, 0.5 s after the words stood still.
e2e_wait_requests 2  # the first game played sends the scores
# The banner opens again over the menu: back on the list, its middle as before the game.
middle_as_before() {
  E2E_SEEN="$(changed_pixels "$list_before" "$1" 200x130+150+340) pixels of the list changed"
  [ "$(changed_pixels "$list_before" "$1" 200x130+150+340)" -lt 2000 ]
}
back_on_list() { e2e__no_banner "$1" && middle_as_before "$1"; }
e2e_wait_shot list "the difficulty list after the game" back_on_list
e2e_wait_rest list "the difficulty list after the game"
list_after="$(keep 08_list_after_game)"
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
middle_as_before "$list_after" || e2e_fail "not back on the difficulty list ($E2E_SEEN)"

# ---- 5. a second game, quit from the pause menu ----------------------------------------------------
e2e_tap space  # Hard again
e2e_wait_shot play "the second game to start" e2e_differs "$list_after" 0.05
e2e_tap Escape  # the pause
e2e_wait_shot pause "the pause menu" e2e_pause_shows
keep 09_pause >/dev/null
e2e_tap Up Return  # the pause menu's quit
# The banner's words stand for little more than a second: the watcher looks often.
"$E2E_PY" "$E2E_SRC/tests/e2e/full_session_play.py" "$E2E_WID" "$E2E_GPID" "$E2E_WAIT" watch >/dev/null ||
  e2e_fail "no banner after quitting from the pause menu"
e2e_wait_shot banner "the banner's words" e2e_banner_words
keep 10_banner_quit_game >/dev/null
e2e_wait_shot list "the difficulty list after the quit" back_on_list
e2e_wait_rest list "the difficulty list after the quit"
back="$(keep 11_list_after_quit)"
[ "$(field played)" = 2 ] || e2e_fail "games played saved as $(field played), wanted 2"
[ "$(field latest 3)" = "0 $SCORE 0 0 0" ] || e2e_fail "latest Hard scores $(field latest 3), wanted 0 $SCORE 0 0 0"
[ "$(field best 3)" = "$SCORE 0 0 0 0" ] || e2e_fail "best Hard scores $(field best 3) after a quit game"
middle_as_before "$back" || e2e_fail "not back on the difficulty list after the quit ($E2E_SEEN)"

# ---- 6. the title's Quit -----------------------------------------------------------------------------
e2e_tap Escape  # back to the title page
e2e_wait_shot title_page "the title page" e2e_differs "$back" 0.05
e2e_wait_rest title_page "the title page"
e2e_tap Down Down Down Down Down Return  # no wrap-around: the bottom row, Quit
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "Quit gave status $E2E_STATUS, wanted 0"
SAVED="$(cat "$STATE")"

# ---- 7. a second start: everything kept, the online board from the server's answer -----------------
before="$(e2e_requests)"
GAME_NS="$(date +%s%N)"
e2e_start_game CRUMBLEGUARD_SCORE_HOST="127.0.0.1:$PORT"
e2e_wait_window
watch_start "$GAME_NS" 12_loading_second_start
e2e_log "second start: title menu at ${MENU_MS} ms, at rest at ${TITLE_MS} ms"
title2="$(keep 13_title_second_start)"
e2e_wait_requests $((before + 1))  # a saved name sends at start-up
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
e2e_wait_shot options "the options" e2e_differs "$title2" 0.05
e2e_tap Down Down Down  # "Music", as in the first run
e2e_wait_rest options "the options list" "$OPTION_ICONS"
options2="$(keep 14_options_second_start)"
# The background's colour cycles with the clock; the light glyphs of the rows stay: the music
# row's dots and its "#" at 5 of 10.
options_change="$(light_glyphs_differ "$SHOTS/04_options_music.png" "$options2" 640x420+0+60)"
e2e_log "options: $options_change light pixels differ from the first run's"
[ "$options_change" -lt 100 ] || e2e_fail "the options read differently after a restart ($options_change pixels)"
touch "$E2E_DIR/options-closed"
e2e_tap Escape  # saves again what it loaded
e2e_wait_for "the options to save again" test "$STATE" -nt "$E2E_DIR/options-closed"
[ "$(field music)" = 5 ] || e2e_fail "music volume after a restart is $(field music), wanted 5"

e2e_wait_rest title_back "the title after the options"
e2e_tap Up Up space  # Start Game: the list, "Normal" highlighted after a start
e2e_wait_shot list "the difficulty list" e2e_differs "$E2E_SHOT" 0.05
e2e_tap Down  # Hard: its local and online boards
online_names() { [ "$(e2e_bright_pixels "$1" 95x170+0+240)" -gt 300 ]; }
e2e_wait_shot list "names on the online board" online_names
e2e_wait_rest list "the difficulty list with its boards"
list2="$(keep 15_list_second_start)"
# The local board (right edge) as before the quit; the online board, mirrored on the left edge,
# holds the server's Hard five again, from the answer to the start-up request.
board_change="$(changed_pixels "$back" "$list2" 100x180+540+230)"
online="$(changed_pixels "$back" "$list2" 100x180+0+230)"
e2e_log "after the restart: local board $board_change, online board $online pixels changed"
[ "$board_change" -lt 150 ] || e2e_fail "the local board differs after a restart ($board_change pixels)"
[ "$online" -lt 150 ] || e2e_fail "the online board differs from the one of the first run ($online pixels)"
online_names "$list2" || e2e_fail "no names on the online board"
[ "$SAVED" = "$(cat "$STATE")" ] || e2e_fail "the state changed by a restart and the options"

e2e_tap F4
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "F4 gave status $E2E_STATUS, wanted 0"
e2e_log "whole script: $(elapsed "$START_NS") ms; first start to the title at rest: $FIRST_TITLE_MS ms"
e2e_pass
