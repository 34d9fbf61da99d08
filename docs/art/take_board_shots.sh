#!/usr/bin/env bash
# Takes the online board's screenshots of docs/art from a build: the difficulty list with the
# local Top 5 board and the online board of a score server that answers with hostile names.
#
#   docs/art/take_board_shots.sh BUILD-DIR OUT-DIR 640x480|1280x720
#
# The server's Normal board holds 13 W (a name a player can enter), 13 M, 14 W, 13 characters
# the font has no glyph for, and a name of six line-break escapes ("\n" and "WW" six times);
# Easy holds 14 M and the widest lower-case letters. The player's name is "MMMMMMMMMMMMM": the
# request goes out when it is entered. Shots: the difficulty list on Normal
# (board_normal.png) and on Easy (board_easy.png), and the name entry with the whole name
# (board_name.png).
source "$(dirname "$0")/shots_lib.sh"
boards="$(mktemp /tmp/cg-boards-XXXXXX.json)"
"$E2E_PY" - >"$boards" <<'PY'
import json
print(json.dumps({
    "1": [["M" * 14, 900], ["mwmwmwmwmwmwmw", 800], ["Lantern Lou", 700], ["Dusk", 600], ["Ash", 10]],
    "2": [["W" * 13, 900], ["M" * 13, 800], ["W" * 14, 700], ["\u4e2d" * 13, 600],
          ["\\nWW" * 6, 500]],
    "3": [["Night Owl", 15020], ["Tallow", 9999], ["Soot", 7000], ["Pyre", 3100], ["Ash", 10]],
}))
PY
shots_start "$1" "$2" "$3" --boards "$boards"
rm -f "$boards"
cp "$E2E_SHOT" "$E2E_DIR/title_rest.png"

# The name entry: "Name" becomes thirteen M. Down steps a letter back through "~".."A", up
# from a blank runs "A".."~": N, a, m and e step down to M; the nine blanks step up to it.
presses() {  # count key
  local keys=() k
  for ((k = 0; k < $1; ++k)); do keys+=("$2"); done
  e2e_key "${keys[@]}"
}
e2e_tap Down space
e2e_wait_shot name_entry "the name entry" e2e_differs "$E2E_DIR/title_rest.png" 0.05
presses 1 Down
e2e_tap Right; presses 20 Down
e2e_tap Right; presses 32 Down
e2e_tap Right; presses 24 Down
for box in 5 6 7 8 9 10 11 12 13; do
  e2e_tap Right; presses 13 Up
done
sleep 1
e2e_shot board_name >/dev/null
cp "$E2E_DIR/board_name.png" "$OUT/board_name.png"
e2e_tap Return
e2e_wait_requests 1
e2e_wait_rest title "the title after the name entry" "$MIDDLE"
cp "$E2E_SHOT" "$E2E_DIR/title_rest.png"

e2e_tap Up Up space
e2e_wait_shot difficulty "the difficulty list" e2e_differs "$E2E_DIR/title_rest.png" 0.05
e2e_wait_rest difficulty "the difficulty list" "$MIDDLE"
sleep 2  # the boards slide in from the sides after the list stands
e2e_shot difficulty >/dev/null
cp "$E2E_DIR/difficulty.png" "$OUT/board_normal.png"
e2e_tap Up
sleep 2
e2e_shot difficulty_easy >/dev/null
cp "$E2E_DIR/difficulty_easy.png" "$OUT/board_easy.png"
e2e_log "board shots of ${W}x${H} in $OUT"
exit 0
