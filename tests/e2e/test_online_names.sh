#!/usr/bin/env bash
# A score server that answers with hostile names and scores: names thousands of characters long,
# of the widest characters the font lays out (codes outside its advance table), full of control
# characters, and a score of -2147483648. The online board on the difficulty
# list shows each name's beginning in its own column at the left edge, and nothing of the names
# reaches the difficulty list or the local table; the hostile score is not shown. The list is
# photographed once before any answer (no online board) and once with the board; outside the
# board's column the two must be the same picture.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

# Five names of 3000 characters on every board: an answer of about 60 KiB, under the size cap.
# Ranks 1 and 2: 13 and 15 characters the font has no picture for (each moves the pen the most)
# before wide letters; rank 3: a control character that draws a button glyph before every
# letter; rank 4 has the hostile score.
"$E2E_PY" - >"$E2E_DIR/boards.json" <<'PY'
import json
names = ["W" * 3000, "\u4e2d" * 13 + "W" * 2987, "\u4e2d" * 15 + "W" * 2985, "\u009eW" * 1500,
         "W" * 3000]
scores = [900, 800, 700, 600, -2147483648]
print(json.dumps({str(level): [[n, s] for n, s in zip(names, scores)] for level in (1, 2, 3)}))
PY
e2e_start_score_server --boards "$E2E_DIR/boards.json"

# The board's rows in the 640 x 480 window: its column is the left 160 pixels, up to where the
# difficulty list's rows start (a quarter of the width); the menu and the local table stand to
# its right. The last row's score stands at y 410, right-aligned in eight digits: the left part
# of its field stays dark unless a long number fills it.
BOARD_ROWS="160x200+0+230"
BESIDE_ROWS="480x200+160+230"
HOSTILE_SCORE_LEFT="36x10+10+406"
# The hostile score reads as an empty entry (0), and with no local best (0) that row sways for
# good: the screen comes to rest right of it (its name of 14 letters ends before x 125).
RESTING="510x480+130+0"

# Pixels in which two screenshots differ within an area (ImageMagick geometry).
differ() { e2e_differing_pixels "$1" "$2" "$3" 10%; }

# True when a screenshot differs from another one in 20 pixels or more.
changed_from() { [ "$(differ "$2" "$1" 640x480+0+0)" -ge 20 ]; }

# Taps keys, then waits until the screen has changed from `from`.
tap_to_change() {  # from name keys...
  local from="$1" name="$2"
  shift 2
  e2e_tap "$@"
  e2e_wait_shot "$name" "'$*' to change the screen" changed_from "$from"
}
# The same, then waits for the new screen to come to rest (the menus' slides have ended);
# E2E_SHOT is it.
tap_to_new_screen() {  # from name keys...
  tap_to_change "$@"
  e2e_wait_rest "$2" "the screen after '${*:3}'"
}

e2e_start_x
e2e_start_game CRUMBLEGUARD_SCORE_HOST="127.0.0.1:$E2E_SCORE_PORT"
e2e_wait_window

e2e_wait_title title
title="$E2E_SHOT"
[ "$(e2e_requests)" = 0 ] || e2e_fail "a request went out without a name"
# The difficulty list with no online board, for comparison.
tap_to_new_screen "$title" list_before space
before="$E2E_SHOT"
tap_to_new_screen "$before" title_again Escape
title="$E2E_SHOT"

# A name (the name row, the first box stepped up once, Enter) sends the request at once.
# (The name entry's cursor blinks: it never comes to rest.)
tap_to_change "$title" name_entry Down space
e2e_tap Up Return
e2e_wait_requests 1
e2e_wait_rest title_named "the title after the name entry"
title="$E2E_SHOT"

# Back on the difficulty list: wait for the online board the answer fills, and for the whole
# picture to come to rest.
tap_to_change "$title" list_after Up space
online_board() {
  E2E_SEEN="$(differ "$before" "$1" "$BOARD_ROWS") pixels of the board's column changed"
  [ "$(differ "$before" "$1" "$BOARD_ROWS")" -gt 3000 ]
}
e2e_wait_shot list_after "the online board on the difficulty list" online_board
e2e_wait_rest list_after "the difficulty list with the online board" "$RESTING"
after="$E2E_SHOT"
mkdir -p "$E2E_BUILD/e2e-artifacts" && cp "$after" "$E2E_BUILD/e2e-artifacts/online_long_names.png"
board="$(differ "$before" "$after" "$BOARD_ROWS")"
beside="$(differ "$before" "$after" "$BESIDE_ROWS")"
e2e_log "online board: $board pixels in its column, $beside beside it"
[ "$beside" -lt 20 ] || e2e_fail "the online names reach past the board's column ($beside pixels)"
hostile="$(e2e_bright_pixels "$after" "$HOSTILE_SCORE_LEFT")"
e2e_log "the hostile score's row: $hostile light pixels in the left of its field"
[ "$hostile" -lt 10 ] || e2e_fail "the score -2147483648 shows on the board ($hostile light pixels)"

e2e_key F4
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "F4 gave status $E2E_STATUS"
e2e_pass
