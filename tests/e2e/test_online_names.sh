#!/usr/bin/env bash
# A score server that answers with names thousands of characters long: the online board on the
# difficulty list shows each name's beginning in its own column at the left edge, and nothing of
# the names reaches the difficulty list or the local table. The list is photographed once before
# any answer (no online board) and once with the board; outside the board's column the two must
# be the same picture.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

# Five names of 3000 wide letters on every board: an answer of about 45 KiB, under the size cap.
"$E2E_PY" - >"$E2E_DIR/boards.json" <<'PY'
import json
print(json.dumps({str(level): [["W" * 3000, 900 - 100 * rank] for rank in range(5)]
                  for level in (1, 2, 3)}))
PY
e2e_start_score_server --boards "$E2E_DIR/boards.json"

# The board's rows in the 640 x 480 window: its column is the left 150 pixels, left of the
# difficulty list; the menu and the local table stand to its right.
BOARD_ROWS="150x200+0+230"
BESIDE_ROWS="490x200+150+230"

# Pixels in which two screenshots differ within an area (ImageMagick geometry).
differ() {
  compare -metric AE -fuzz 10% "$1" "$2" -crop "$3" null: 2>&1 >/dev/null | awk '{print int($1)}'
}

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
e2e_wait_rest list_after "the difficulty list with the online board" 640x480+0+0
after="$E2E_SHOT"
mkdir -p "$E2E_BUILD/e2e-artifacts" && cp "$after" "$E2E_BUILD/e2e-artifacts/online_long_names.png"
board="$(differ "$before" "$after" "$BOARD_ROWS")"
beside="$(differ "$before" "$after" "$BESIDE_ROWS")"
e2e_log "online board: $board pixels in its column, $beside beside it"
[ "$beside" -lt 20 ] || e2e_fail "the online names reach past the board's column ($beside pixels)"

e2e_key F4
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "F4 gave status $E2E_STATUS"
e2e_pass
