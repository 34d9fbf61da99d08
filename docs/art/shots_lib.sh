#!/usr/bin/env bash
# shots_lib.sh — the start shared by the screenshot scripts of docs/art: the score server, an
# Xvfb screen of the size asked for, the game on it (full screen, F11, when the screen is not
# the game's own 640 x 480) and its title at rest.
#
#   source docs/art/shots_lib.sh; shots_start BUILD-DIR OUT-DIR WxH [score server args]
#
# Sets SRC, BUILD, OUT, W, H, MIDDLE (the middle of the screen, where the menus come to rest)
# and E2E_SHOT (the title at rest); everything started is stopped when the script ends.
set -uo pipefail
SRC="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$SRC/tests/e2e/lib.sh"

shots_start() {
  BUILD="$(cd "$1" && pwd)"
  OUT="$2"
  W="${3%x*}"
  H="${3#*x}"
  shift 3
  e2e_init "$BUILD/crumbleguard" "$SRC" "$BUILD"
  mkdir -p "$OUT"
  e2e_start_score_server "$@"
  Xvfb -displayfd 3 -screen 0 "${W}x${H}x24" -nolisten tcp 3>"$E2E_DIR/display" 2>/dev/null &
  E2E_XPID=$!
  e2e_wait_for "Xvfb to start" test -s "$E2E_DIR/display"
  export DISPLAY=":$(head -n1 "$E2E_DIR/display" | tr -d '[:space:]')"
  e2e_start_game CRUMBLEGUARD_SCORE_HOST="127.0.0.1:$E2E_SCORE_PORT"
  e2e_wait_window
  MIDDLE="$((W * 2 / 3))x${H}+$((W / 6))+0"
  e2e_wait_shot title "the loading picture" e2e_loading_shows
  e2e_wait_shot title "the end of loading" e2e__past_loading
  if [ "$W" != 640 ]; then
    e2e_key F11
    e2e_wait_size "$W" "$H"
  fi
  e2e_wait_rest title "the title menu" "$MIDDLE"
}
