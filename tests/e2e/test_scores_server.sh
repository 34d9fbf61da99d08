#!/usr/bin/env bash
# The real game against the real score server (crumbleguard-scores on SQLite):
#  1. player A, with a name and a best score on Normal in the saved state, starts the game: the
#     request it sends at once is stored (the server's `boards` shows A's name and score), and
#     the difficulty list's online board shows A's name and score in its first row;
#  2. player B (another data folder, another name, no score on Normal) starts the game: B's
#     online board on Normal shows A's entry, pixel for pixel as a board known to hold it.
# What "shows A's name and score" looks like comes from the test fixture server answering a
# board of A's entry and two near ones (another name with A's score, A's name with another
# score), seen by player B before the real server runs: those rows stand still on B's screen,
# since only a row that holds the player's own best (here 0: the empty rows) sways. On A's
# screen A's row sways by design (it holds A's own best), so it is matched to the reference
# row at the offset where it fits best, and must fit it far better than the near rows.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

SCORES="$E2E_BUILD/server/crumbleguard-scores"
MAKE_STATE="$E2E_BUILD/tests/e2e_make_state"
[ -x "$SCORES" ] || e2e_fail "no score server at $SCORES"
[ -x "$MAKE_STATE" ] || e2e_fail "no state writer at $MAKE_STATE"

A_ID=20240102030405678
A_NAME="Lantern Ann"
A_SCORE=4321
B_ID=20240506070809123
B_NAME="Moth Ben"
NORMAL=2  # the difficulty list opens on Normal

# ---- the online board's rows in the 640 x 480 window --------------------------------------
# Rank k (0..4) of the online board: its name and score stand in the left 100 pixels, 31 rows
# of pixels apart from y 268; the search area of a swaying row is a little larger.
row() { echo "100x30+0+$((268 + 31 * $1))"; }
row_text() { echo "90x26+4+$((271 + 31 * $1))"; }  # rank k's text at rest, inside its row
ROW0_SWAY="100x34+0+266"

# The light pixels (text) of an area as a black and white picture.
light() {  # file area out
  e2e_light_mask "$1" "$3" "$2"
}

# Pixels in which two same-sized pictures differ.
differing() { e2e_differing_pixels "$1" "$2"; }

# How many pixels of a reference row's text differ from where it fits best in a larger area of
# a screenshot (compare's own search over the offsets). compare answers 0 or 1; anything else
# is its own failure, which fails the test.
best_fit() {  # template.png area.png
  local out
  out="$(compare -metric AE -dissimilarity-threshold 1e9 -subimage-search "$2" "$1" null: 2>&1)"
  [ $? -le 1 ] || e2e_fail "compare's search for $1 in $2 failed: $out"
  e2e__number "the best fit of $1 in $2" "${out%% *}"
}

# ---- the players' saved states, written by the game's own state writer -------------------
make_player() {  # folder identity name difficulty best tally
  mkdir -p "$E2E_DIR/$1"
  XDG_DATA_HOME="$E2E_DIR/$1" "$MAKE_STATE" "$2" "$3" "$4" "$5" "$6" ||
    e2e_fail "the state of $3 could not be written"
}
make_player a "$A_ID" "$A_NAME" "$NORMAL" "$A_SCORE" 17
make_player b "$B_ID" "$B_NAME" 1 250 9  # B's best is on Easy: nothing on Normal

# Starts the game as a player against a server, waits for the title, opens the difficulty list
# (on Normal) and waits for the online board's first row to be filled and the menu to rest.
open_board() {  # folder port name
  env XDG_DATA_HOME="$E2E_DIR/$1" ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1 \
    CRUMBLEGUARD_SCORE_HOST="127.0.0.1:$2" "$E2E_GAME" >"$E2E_DIR/game.out" 2>"$E2E_DIR/game.err" &
  E2E_GPID=$!
  e2e_wait_window
  e2e_wait_title "$3_title"
  e2e_tap space
  e2e_wait_shot "$3" "the online board's first row" first_row_filled
  e2e_wait_rest "$3" "the difficulty list"
}
first_row_filled() {
  E2E_SEEN="$(e2e_bright_pixels "$1" "$(row 0)") light pixels in the first row"
  [ "$(e2e_bright_pixels "$1" "$(row 0)")" -gt 150 ]
}

quit_game() {
  e2e_key F4
  e2e_wait_exit
  [ "$E2E_STATUS" = 0 ] || e2e_fail "F4 gave status $E2E_STATUS"
}

e2e_start_x

# ---- the reference: B's screen with a board known to hold A's entry ------------------------
cat >"$E2E_DIR/boards.json" <<EOF
{"$NORMAL": [["$A_NAME", $A_SCORE], ["Wick Keeper", $A_SCORE], ["$A_NAME", 8765]]}
EOF
e2e_start_score_server --boards "$E2E_DIR/boards.json"
open_board b "$E2E_SCORE_PORT" reference  # $E2E_DIR/reference.png
quit_game
kill "$E2E_SERVER_PID" && wait "$E2E_SERVER_PID" 2>/dev/null
E2E_SERVER_PID=""
for k in 0 1 2; do
  light "$E2E_DIR/reference.png" "$(row "$k")" "$E2E_DIR/ref_row$k.png"
  light "$E2E_DIR/reference.png" "$(row_text "$k")" "$E2E_DIR/ref_text$k.png"
done

# ---- the real server ------------------------------------------------------------------------
DB="sqlite:$E2E_DIR/scores.sqlite"
"$SCORES" serve --listen 127.0.0.1:0 --db "$DB" >"$E2E_DIR/scores.out" 2>"$E2E_DIR/scores.err" &
E2E_SERVER_PID=$!
listening() {
  kill -0 "$E2E_SERVER_PID" 2>/dev/null || e2e_fail "the score server ended: $(cat "$E2E_DIR/scores.err")"
  grep -q . "$E2E_DIR/scores.out"
}
e2e_wait_for "the score server's first line" listening
LINE="$(head -n1 "$E2E_DIR/scores.out")"
[[ "$LINE" =~ ^listening\ on\ 127\.0\.0\.1:([0-9]+)$ ]] || e2e_fail "the server's first line: '$LINE'"
PORT="${BASH_REMATCH[1]}"
e2e_log "crumbleguard-scores on port $PORT"

# What the server has stored, as its operator sees it.
boards() {
  local out
  out="$("$SCORES" boards --db "$DB" 2>&1)" || e2e_fail "crumbleguard-scores boards failed: $out"
  echo "$out"
}
stored_a() {
  E2E_SEEN="$(boards | tr '\n' '|')"
  boards | grep -F "$A_NAME" | grep -qw "$A_SCORE"
}

# ---- 1. player A -----------------------------------------------------------------------------
! stored_a || e2e_fail "A's score is stored before A started"
open_board a "$PORT" player_a
e2e_wait_for "A's request to be stored (the server's boards)" stored_a
# A's own row sways by fractions of a pixel, which moves many of its light pixels: it is
# found where the reference row fits best, screenshot after screenshot, until one fits the
# right row closely (60 pixels or fewer; from about 15 in the best frames to 190 in the worst)
# and the near rows (another name, another score) at least twice as badly. The exact check,
# pixel for pixel, is B's below, where the row stands still.
fits_a() {
  light "$1" "$ROW0_SWAY" "$E2E_DIR/a_area.png"
  local right name score
  right="$(best_fit "$E2E_DIR/ref_text0.png" "$E2E_DIR/a_area.png")"
  E2E_SEEN="A's row fits the reference by $right pixels"
  [ "$right" -le 60 ] || return 1
  name="$(best_fit "$E2E_DIR/ref_text1.png" "$E2E_DIR/a_area.png")"
  score="$(best_fit "$E2E_DIR/ref_text2.png" "$E2E_DIR/a_area.png")"
  E2E_SEEN="A's row fits the reference by $right pixels, the other name by $name, the other score by $score"
  [ "$right" -le 60 ] && [ "$name" -ge $((2 * right)) ] && [ "$score" -ge $((2 * right)) ]
}
e2e_wait_shot player_a_row "A's name and score on A's online board" fits_a
e2e_log "player A: $E2E_SEEN"
quit_game

# ---- 2. player B sees A's entry -----------------------------------------------------------
open_board b "$PORT" player_b
light "$E2E_SHOT" "$(row 0)" "$E2E_DIR/b_row0.png"
same="$(differing "$E2E_DIR/b_row0.png" "$E2E_DIR/ref_row0.png")"
other_name="$(differing "$E2E_DIR/b_row0.png" "$E2E_DIR/ref_row1.png")"
other_score="$(differing "$E2E_DIR/b_row0.png" "$E2E_DIR/ref_row2.png")"
e2e_log "player B: the first row differs from A's entry in $same pixels, from another name in $other_name, from another score in $other_score"
[ "$other_name" -gt 20 ] && [ "$other_score" -gt 20 ] ||
  e2e_fail "the near rows of the reference do not differ from B's first row: the comparison tells nothing"
[ "$same" -le 2 ] || e2e_fail "B's online board does not show A's entry ($same pixels differ)"
mkdir -p "$E2E_BUILD/e2e-artifacts" && cp "$E2E_SHOT" "$E2E_BUILD/e2e-artifacts/scores_server_board.png"
quit_game

# B's request was stored too, on Easy.
boards | grep -F "$B_NAME" | grep -qw 250 || e2e_fail "B's score is not stored: $(boards | tr '\n' '|')"
kill -TERM "$E2E_SERVER_PID"
wait "$E2E_SERVER_PID"
status=$?
E2E_SERVER_PID=""
[ $status = 0 ] || e2e_fail "the score server's TERM gave status $status"
e2e_pass
