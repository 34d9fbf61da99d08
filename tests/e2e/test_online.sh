#!/usr/bin/env bash
# The online score table with the real program and the loopback score server:
#  - no request while the player has no name; entering one sends a request at once that
#    carries the identity, name and best scores of the saved state;
#  - the server's five best show on the difficulty menu's online board;
#  - a server that drops the connection, hangs, answers an error page, a huge answer or
#    garbage never stalls the game (the name entry's key repeat keeps stepping, and a new
#    name sends again while the earlier request still hangs);
#  - with a name saved, the next start sends at once; closing the window with a request
#    hanging ends the program at once with status 0.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

# ---- the score server -------------------------------------------------------------------------
e2e_start_score_server
LOG="$E2E_SCORE_LOG"
PORT="$E2E_SCORE_PORT"
SERVER="http://127.0.0.1:$PORT"

server_mode() { curl -s "$SERVER/control?mode=$1" >/dev/null || e2e_fail "server control failed"; }

# ---- the saved state, read the way the game writes it ----------------------------------------
# Prints one of: name (13 characters, as MyName), id (17 digits, as MyUserID), scores (JSON),
# code <box> (the name code of a box).
state_field() {
  python3 - "$E2E_DIR/xdg/crumbleguard/state" "$@" <<'PY'
import json, sys
p = open(sys.argv[1]).read().split("|")
what = sys.argv[2]
if what == "name":
    name = "".join(chr(int(p[203 + i]) + 32) for i in range(13))
    print("Enter Name   " if name == "Name" + " " * 9 else name)
elif what == "id":
    print(("0" * 17 + p[219])[-8:] + ("0" * 17 + p[220])[-9:])
elif what == "scores":
    score = lambda k: int(p[222 + k + k // 32])
    print(json.dumps([[score(20 * l), score(20 * l + 10)] for l in (1, 2, 3)]))
elif what == "code":
    print(int(p[203 + int(sys.argv[3])]))
PY
}

# ---- driving the game ------------------------------------------------------------------------
# On the title menu the name row is selected (second row): button 1 (space) opens the name entry.
# There: Right moves the cursor, a held Up steps the box's character on the repeat timer
# (at once, after 30 updates, after 15 more, then every 2), Enter finishes: the state is saved
# and a score request is forced at the end of that update. The title is at rest before and
# after ($TITLE, the name entry's cursor blinks: it never stands still).
hold_up_in_box() {  # box seconds
  local i
  e2e_tap space
  e2e_wait_shot name_entry "the name entry" e2e_differs "$TITLE" 0.05
  for i in $(seq 1 "$1"); do e2e_tap Right; done
  e2e_keydown Up
  sleep "$2"  # the held key: how far it steps in this time is what is measured
  e2e_keyup Up
  e2e_tap Return
  e2e_wait_rest title "the title after the name entry"
  TITLE="$E2E_SHOT"
}
# Steps taken in a box that started blank: blank -> "A" (code 33) is the first.
steps_in_box() { echo $(($(state_field code "$1") - 32)); }

e2e_start_x
e2e_start_game CRUMBLEGUARD_SCORE_HOST="127.0.0.1:$PORT"
e2e_wait_window
e2e_wait_title title_first
TITLE="$E2E_SHOT"

[ "$(e2e_requests)" = 0 ] || e2e_fail "a request went out without a name"
e2e_tap space  # Start Game: the difficulty list, no online board yet
e2e_wait_shot list_before "the difficulty list" e2e_differs "$TITLE" 0.05
e2e_wait_rest list_before "the difficulty list"
e2e_tap Escape
e2e_wait_shot title "the title page" e2e_differs "$E2E_DIR/list_before.png" 0.05
e2e_wait_rest title "the title page"
TITLE="$E2E_SHOT"
e2e_tap Down  # the name row

# ---- a name, and the request it forces --------------------------------------------------------
hold_up_in_box 0 0.3  # "Name" -> "Oame": one step, the repeat comes after 30 updates
e2e_wait_requests 1
NAME="$(state_field name)"
[ "$NAME" != "Enter Name   " ] || e2e_fail "the name was not changed"
[ "$(e2e_last_request name)" = "$NAME" ] || e2e_fail "the server read name '$(e2e_last_request name)', saved '$NAME'"
[ "$(e2e_last_request id)" = "$(state_field id)" ] || e2e_fail "the server read id $(e2e_last_request id), saved $(state_field id)"
[ "$(e2e_last_request scores)" = "$(state_field scores)" ] || e2e_fail "scores $(e2e_last_request scores), saved $(state_field scores)"
[ "$(e2e_last_request separators)" = 12 ] || e2e_fail "payload has $(e2e_last_request separators) separators"
[ "$(e2e_last_request http_version)" = "HTTP/1.0" ] || e2e_fail "request was $(e2e_last_request http_version)"
e2e_log "request 1: id $(e2e_last_request id), name '$NAME'"

# ---- the pace of the game with nothing pending: the baseline ----------------------------------
hold_up_in_box 4 1.5
e2e_wait_requests 2
BASE="$(steps_in_box 4)"
e2e_log "baseline: $BASE character steps in 1.5 s"
[ "$BASE" -ge 4 ] || e2e_fail "only $BASE steps in 1.5 s with nothing pending"

# ---- failure modes: the game keeps its pace and sends again -----------------------------------
box=5
n=2
for mode in close hang error huge garbage; do
  server_mode "$mode"
  hold_up_in_box 0 0.3            # a request that meets the failure ...
  n=$((n + 1))
  e2e_wait_requests "$n"
  hold_up_in_box "$box" 1.5       # ... while the game goes on (and forces one more)
  n=$((n + 1))
  e2e_wait_requests "$n"
  steps="$(steps_in_box "$box")"
  e2e_log "$mode: $steps steps in 1.5 s"
  e2e_running || e2e_fail "the game ended during the '$mode' answer"
  # A game thread waiting on the network would stand still for the whole failure (15 s for
  # the hang) and take one or two steps at most; four or more need 47 updates in the 1.5 s.
  # (Next to the baseline it tells the pace; other tests running beside it slow both down.)
  [ "$steps" -ge 4 ] || e2e_fail "'$mode': $steps steps against $BASE: the game stalled"
  box=$((box + 1))
  [ "$box" -le 12 ] || box=5
done

# ---- sending again, and the board the answer fills --------------------------------------------
server_mode ok  # (the hanging requests are still out: a new name sends anyway)
hold_up_in_box 0 0.3
n=$((n + 1))
e2e_wait_requests "$n"
e2e_tap Up Up  # Start Game (the column does not wrap: a second Up is harmless) ...
e2e_tap space  # ... opens the difficulty list with the boards
# The online board stands at the left edge, mirroring the local one: it was not there before.
# It fills once the answer to the last request has come.
board_changed() { e2e_differing_pixels "$E2E_DIR/list_before.png" "$1" 100x200+0+230 10%; }
online_board() {
  E2E_SEEN="$(board_changed "$1") pixels changed at the left edge"
  [ "$(board_changed "$1")" -gt 3000 ]
}
e2e_wait_shot list_after "the online board on the difficulty menu" online_board
e2e_wait_rest list_after "the difficulty list with the boards"
shot="$E2E_SHOT"
mkdir -p "$E2E_BUILD/e2e-artifacts" && cp "$shot" "$E2E_BUILD/e2e-artifacts/online_board.png"
e2e_log "online board: $(board_changed "$shot") pixels changed at the left edge"
middle="$(e2e_differing_pixels "$E2E_DIR/list_before.png" "$shot" 100x100+270+100 10%)"
e2e_log "middle of the menu: $middle pixels changed"
[ "$middle" -lt 500 ] || e2e_fail "the middle of the menu changed too ($middle pixels)"

# ---- a saved name sends at start-up; closing with a request hanging is immediate --------------
e2e_close_window
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "closing gave status $E2E_STATUS"
server_mode hang
before="$(e2e_requests)"
e2e_start_game CRUMBLEGUARD_SCORE_HOST="127.0.0.1:$PORT"
e2e_wait_window
e2e_wait_requests $((before + 1))
[ "$(e2e_last_request name)" = "$(state_field name)" ] || e2e_fail "start-up request named '$(e2e_last_request name)', saved '$(state_field name)'"
e2e_close_window
e2e_wait_exit 10  # at once: far within the 15 s a hanging request may take
[ "$E2E_STATUS" = 0 ] || e2e_fail "closing with a request hanging gave status $E2E_STATUS"

e2e_pass
