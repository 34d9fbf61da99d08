#!/usr/bin/env bash
# ============================================================================================
# lib.sh — helpers shared by every end-to-end script: the real crumbleguard under Xvfb with
# Mesa's software OpenGL and OpenAL Soft's null output, driven by xdotool, seen by screenshots.
#
# USAGE (a script receives: path-of-crumbleguard source-dir build-dir)
#   source "$(dirname "$0")/lib.sh"
#   e2e_init "$@"                  # work folder, private XDG_DATA_HOME, cleanup trap
#   e2e_start_x                    # Xvfb on a free display, 1920 x 1080 x 24
#   e2e_start_game                 # the game in the background (extra VAR=value words: env)
#   e2e_wait_window                # $E2E_WID: the game's window
#   e2e_key F1                     # a key tap (xdotool key names)
#   e2e_click 320 240              # left click at window pixel
#   e2e_shot name                  # $E2E_DIR/name.png of the window (e2e_shot_root: the screen)
#   e2e_pixel file x y             # prints "r g b"
#   e2e_expect_pixel file x y r g b [tolerance]
#   e2e_wait_pixel x y r g b [tolerance] [seconds]   # polls window screenshots
#   e2e_wait_for "what" command args...    # polls until the command succeeds, or fails the test
#   e2e_wait_shot name "what" test args... # polls screenshots until `test shot args...` holds
#   e2e_wait_rest name "what" [area]       # polls screenshots until the screen's text stands still
#   e2e_wait_title name            # after a start: the loading picture, its end, the title at rest
#   e2e_pause_shows file / e2e_banner_words file   # the pause menu / the end banner's words
#   e2e_bright_pixels file WxH+X+Y # how many pixels of that area are near white (text)
#   e2e_close_window               # WM_DELETE_WINDOW, as a window manager's close button
#   e2e_steal_focus / e2e_return_focus   # another window holds the keyboard focus meanwhile
#   e2e_differing_pixels a.png b.png [area] [fuzz]   # how many pixels two screenshots differ in
#   e2e_measure "what" command...  # a tool's one number (e2e_bright_pixels, white_share use it)
#   e2e_wait_exit [seconds]        # $E2E_STATUS: the game's exit status
#   e2e_tap Down space             # holds each key 0.3 s, as a player presses it
#   e2e_start_score_server [args]  # tests/fixtures/score_server.py on loopback: $E2E_SCORE_PORT,
#                                  # its request log $E2E_SCORE_LOG (one JSON object a line);
#                                  # args go to the server (--boards FILE, --mode MODE)
#   e2e_requests / e2e_wait_requests count [seconds] / e2e_last_request field
#   e2e_fail "message" / e2e_pass
# Everything started here is stopped by the trap, whatever happens. A measure whose tool fails
# (a picture that cannot be read, a sox that cannot open the recording) fails the test, also
# from inside a command substitution: it never reads as "no difference" or "silent".
#
# Nothing waits a fixed time before it looks: a loaded machine runs the game several times
# slower, so every check of what the game does in its own time polls for it under a generous
# limit ($E2E_WAIT seconds unless a call names its own) and fails naming what it waited for.
# The fixed sleeps left are the length of a key press, which is what a press is, and the few
# stretches of time a script watches on purpose (nothing may change while the focus is away).
# ============================================================================================
set -uo pipefail

E2E_PY=/usr/bin/python3   # the system Python: it has python3-xlib

e2e_init() {
  E2E_GAME="$1"
  E2E_SRC="$2"
  E2E_BUILD="$3"
  E2E_DIR="$(mktemp -d /tmp/cg-e2e-XXXXXX)"
  E2E_XPID=""
  E2E_GPID=""
  E2E_WID=""
  E2E_STATUS=""
  E2E_SERVER_PID=""
  mkdir -p "$E2E_DIR/xdg"
  trap e2e_cleanup EXIT
  trap 'exit 130' INT TERM
  # Screenshots are kept for a failing run, in the build tree.
  E2E_KEEP="$E2E_BUILD/e2e-artifacts/$(basename "$0" .sh)"
}

E2E_WAIT=60

e2e_log() { echo "[$(date +%H:%M:%S)] $*" >&2; }

e2e_cleanup() {
  local rc=$?
  # The game takes a TERM as a quit, which waits for a save in flight; a test that failed while a
  # save was held must not leave it waiting on one: after 10 s it is killed.
  if e2e_running; then
    kill "$E2E_GPID" 2>/dev/null
    e2e_poll 10 e2e__not_running || kill -KILL "$E2E_GPID" 2>/dev/null
  fi
  if [ -n "${E2E_FOCUS_PID:-}" ]; then kill "$E2E_FOCUS_PID" 2>/dev/null; fi
  if [ -n "$E2E_SERVER_PID" ]; then kill "$E2E_SERVER_PID" 2>/dev/null; fi
  if [ -n "$E2E_XPID" ] && kill -0 "$E2E_XPID" 2>/dev/null; then kill "$E2E_XPID" 2>/dev/null; fi
  if [ $rc -ne 0 ] && [ -d "$E2E_DIR" ]; then
    mkdir -p "$E2E_KEEP" && cp -r "$E2E_DIR"/. "$E2E_KEEP"/ 2>/dev/null
    e2e_log "kept screenshots and logs in $E2E_KEEP"
    [ -f "$E2E_DIR/game.err" ] && tail -n 20 "$E2E_DIR/game.err" >&2
  fi
  rm -rf "$E2E_DIR"
  exit $rc
}

e2e_fail() {
  e2e_log "FAIL: $*"
  # Inside a command substitution or a pipeline, exit ends only that subshell, and the test
  # would go on with an empty answer: the test's own shell is ended as well (its TERM trap).
  [ "$BASHPID" = "$$" ] || kill -TERM "$$"
  exit 1
}

# A measure's text, checked: it is printed when it is a number; anything else (a tool that
# failed, printed its complaint or nothing) fails the test. A measure that could not be taken
# must never read as "no difference" or "nothing lit".
e2e__number() {  # what text
  [[ "$2" =~ ^-?[0-9]+(\.[0-9]*)?([eE][-+]?[0-9]+)?$ ]] || e2e_fail "$1: no number (${2:-nothing})"
  echo "$2"
}

e2e_pass() {
  e2e_log "PASS: $(basename "$0")"
  exit 0
}

# Xvfb picks a free display itself (-displayfd) and writes its number.
e2e_start_x() {
  command -v Xvfb >/dev/null || e2e_fail "Xvfb is not installed (scripts/setup.sh)"
  local fifo="$E2E_DIR/display"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$fifo" 2>"$E2E_DIR/xvfb.log" &
  E2E_XPID=$!
  e2e_wait_for "Xvfb to start" test -s "$fifo"
  export DISPLAY=":$(head -n1 "$fifo" | tr -d '[:space:]')"
  export LIBGL_ALWAYS_SOFTWARE=1
  e2e_log "Xvfb on $DISPLAY"
}

# Starts the game in the background with a private data home and no sound device.
# Extra arguments are VAR=value environment settings.
e2e_start_game() {
  env XDG_DATA_HOME="$E2E_DIR/xdg" ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1 "$@" \
    "$E2E_GAME" >"$E2E_DIR/game.out" 2>"$E2E_DIR/game.err" &
  E2E_GPID=$!
  E2E_STATUS=""
}

e2e_running() { [ -n "$E2E_GPID" ] && kill -0 "$E2E_GPID" 2>/dev/null; }

e2e_wait_window() {
  local seconds="${1:-$E2E_WAIT}"
  E2E_WID="$(timeout "$seconds" xdotool search --sync --onlyvisible --name '^Crumbleguard$' 2>/dev/null | head -n1)"
  [ -n "$E2E_WID" ] || e2e_fail "no Crumbleguard window within ${seconds}s"
}

# Width and height of the window: prints "w h".
e2e_window_size() {
  xwininfo -id "$E2E_WID" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}'
}

# Waits until the window has the given size (it changes asynchronously).
e2e_wait_size() {
  local want="$1 $2"
  E2E_WAIT="${3:-$E2E_WAIT}" e2e_wait_for "the window size $want" e2e__size_is "$want"
}
e2e__size_is() {
  E2E_SEEN="$(e2e_window_size)"
  [ "$E2E_SEEN" = "$1" ]
}

e2e_focus() { xdotool windowfocus --sync "$E2E_WID" 2>/dev/null || xdotool windowfocus "$E2E_WID"; }

# Taps each named key (xdotool names: F1, Return, Escape, Up, space, a ...). The sleeps are the
# press itself: a key held a moment and let go.
e2e_key() {
  e2e_focus
  local k
  for k in "$@"; do
    xdotool keydown "$k" && sleep 0.1 && xdotool keyup "$k" && sleep 0.05
  done
}

# Screens read held keys once an update and a latch frees only once its key was seen up: each
# key is held and let go long enough to be seen even while the machine is busy (slow frames):
# the sleeps are the press itself.
e2e_tap() {
  e2e_focus
  local k
  for k in "$@"; do
    xdotool keydown "$k" && sleep 0.3 && xdotool keyup "$k" && sleep 0.3
  done
}

e2e_keydown() { e2e_focus; xdotool keydown "$1"; }
e2e_keyup() { xdotool keyup "$1"; }

# Left click at window pixel (x, y); the sleeps are the pointer's move and the press itself.
e2e_click() {
  e2e_focus
  xdotool mousemove --window "$E2E_WID" "$1" "$2" && sleep 0.05 &&
    xdotool mousedown 1 && sleep 0.1 && xdotool mouseup 1
}

e2e_shot() {
  local file="$E2E_DIR/$1.png"
  import -silent -window "$E2E_WID" "$file" || e2e_fail "screenshot $1 failed"
  echo "$file"
}

e2e_shot_root() {
  local file="$E2E_DIR/$1.png"
  import -silent -window root "$file" || e2e_fail "screenshot $1 failed"
  echo "$file"
}

# Prints "r g b" of pixel (x, y) of an image file.
e2e_pixel() {
  local rgb
  rgb="$(convert "$1" -crop "1x1+$2+$3" -depth 8 \
    -format '%[fx:int(255*r+.5)] %[fx:int(255*g+.5)] %[fx:int(255*b+.5)]' info: 2>&1)" ||
    e2e_fail "pixel ($2, $3) of $1 could not be read: $rgb"
  [[ "$rgb" =~ ^[0-9]+\ [0-9]+\ [0-9]+$ ]] || e2e_fail "pixel ($2, $3) of $1: no colour ($rgb)"
  echo "$rgb"
}

e2e_pixel_near() {  # file x y r g b tolerance -> status
  local got r g b
  got="$(e2e_pixel "$1" "$2" "$3")" || return 1
  read -r r g b <<<"$got"
  local t="${7:-8}"
  [ $((r - $4)) -le "$t" ] && [ $(($4 - r)) -le "$t" ] &&
    [ $((g - $5)) -le "$t" ] && [ $(($5 - g)) -le "$t" ] &&
    [ $((b - $6)) -le "$t" ] && [ $(($6 - b)) -le "$t" ]
}

e2e_expect_pixel() {
  e2e_pixel_near "$@" || e2e_fail "pixel ($2, $3) of $(basename "$1") is $(e2e_pixel "$1" "$2" "$3"), wanted $4 $5 $6"
}

# Counts the pixels of an area (ImageMagick geometry WxH+X+Y) whose channels are all above 75 %:
# light text such as the game's bitmap font.
e2e_bright_pixels() {
  e2e_measure "light pixels of $1 in $2" convert "$1" -crop "$2" +repage \
    -fx '(r>0.75&&g>0.75&&b>0.75)?1:0' -format '%[fx:int(mean*w*h+.5)]' info:
}

# Runs an image tool that prints one number and prints it; the test fails when the tool fails
# or prints anything else.
e2e_measure() {  # "what" command args...
  local what="$1" out
  shift
  out="$("$@" 2>&1)" || e2e_fail "$what could not be measured: $out"
  e2e__number "$what" "$out"
}

# Polls screenshots of the window until pixel (x, y) is near (r, g, b); the one that matched
# is also $E2E_DIR/matched.png.
e2e_wait_pixel() {
  local x="$1" y="$2" r="$3" g="$4" b="$5" t="${6:-8}"
  E2E_WAIT="${7:-$E2E_WAIT}" e2e_wait_shot poll "pixel ($x, $y) to become $r $g $b" \
    e2e_pixel_near "$x" "$y" "$r" "$g" "$b" "$t"
  cp "$E2E_SHOT" "$E2E_DIR/matched.png"
}

# ---- Waiting on what a test checks ---------------------------------------------------------

# Runs a command every 0.1 s until it succeeds, for at most the given seconds; false when it
# never did.
e2e_poll() {  # seconds command args...
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.1  # the poll's pace
  done
}

# Polls a command until it succeeds; after $E2E_WAIT seconds the test fails, naming what it
# waited for and what the command last saw (a condition may leave that in E2E_SEEN).
e2e_wait_for() {  # "what" command args...
  local what="$1"
  shift
  E2E_SEEN=""
  local start=$SECONDS
  e2e_poll "$E2E_WAIT" "$@" || e2e_fail "waited ${E2E_WAIT} s for $what${E2E_SEEN:+ (last seen: $E2E_SEEN)}"
  [ $((SECONDS - start)) -lt 5 ] || e2e_log "waited $((SECONDS - start)) s for $what"
}

# Takes screenshots of the window ($E2E_DIR/name.png) until `test file args...` holds for one;
# E2E_SHOT is that screenshot. The test fails at once if the game ends meanwhile.
e2e_wait_shot() {  # name "what" test args...
  local name="$1" what="$2"
  shift 2
  E2E_SHOT="$E2E_DIR/$name.png"
  e2e_wait_for "$what" e2e__shot_holds "$E2E_SHOT" "$what" "$@"
}
e2e__shot_holds() {  # file what test args...
  e2e_running || e2e_fail "the game ended while waiting for $2"
  import -silent -window "$E2E_WID" "$1" 2>/dev/null && "$3" "$1" "${@:4}"
}

# The light pixels of a screenshot (all channels above 75 %: the text, the highlights) as a
# black and white picture, of the whole or of an area (ImageMagick geometry WxH+X+Y).
e2e_light_mask() {  # file mask-file [area]
  local out
  out="$(convert "$1" ${3:+-crop "$3" +repage} -channel RGB -threshold 75% +channel -separate \
    -evaluate-sequence min "$2" 2>&1)" || e2e_fail "no light mask of $1: $out"
}

# Takes screenshots until the light pixels of three in a row are the same: the text stands
# still, whatever the backdrop behind it does (some menus drift or cycle their colours). Used
# after the screen has been seen to change, so that a menu has come to rest before it gets
# keys or is compared. It looks at the middle of the window (the score boards at the edges of
# the menu sway the row of the last game for good) or at the area (WxH+X+Y) given. E2E_SHOT is
# the last screenshot.
E2E_MIDDLE="430x480+105+0"
e2e_wait_rest() {  # name "what" [area]
  rm -f "$E2E_DIR/$1.mask.png"
  E2E_STILL=0
  e2e_wait_shot "$1" "$2 to stand still" e2e__light_unchanged "$E2E_DIR/$1.mask.png" "${3:-$E2E_MIDDLE}"
}
e2e__light_unchanged() {  # file previous-mask area
  local mask="${1%.png}.next.png"
  e2e_light_mask "$1" "$mask" "$3"
  if [ -f "$2" ] && [ "$(e2e_differing_pixels "$2" "$mask")" -le 2 ]; then
    E2E_STILL=$((E2E_STILL + 1))
  else
    E2E_STILL=0
  fi
  mv "$mask" "$2"
  [ "$E2E_STILL" -ge 2 ]
}

# The loading picture clears the screen to sand; the title comes when loading is over.
E2E_SAND="180 160 120"
e2e_loading_shows() { e2e_pixel_near "$1" 4 4 $E2E_SAND 12 || e2e_pixel_near "$1" 635 475 $E2E_SAND 12; }
e2e__past_loading() { ! e2e_loading_shows "$1"; }

# After a start: waits for the loading picture, then for its end, then for the title menu to
# stand still. E2E_SHOT is the title at rest, $E2E_DIR/name.png.
e2e_wait_title() {  # name
  e2e_wait_shot "$1" "the loading picture" e2e_loading_shows
  e2e_wait_shot "$1" "the end of loading" e2e__past_loading
  e2e_wait_rest "$1" "the title menu"
}

# The pause: the screen is cleared to black (nothing of the pause menu stands at virtual
# (200, 40)) and the column of icons has slid in to virtual x 64 (the resume icon at (64, 300)).
e2e_pause_shows() {
  e2e_pixel_near "$1" 160 32 0 0 0 4 &&
    above "$(convert "$1" -crop 60x60+21+210 +repage -colorspace gray -format '%[fx:mean]' info:)" 0.02
}

# The banner at the end of a game: its two words rest centred at virtual (280, 264) and
# (520, 336), white at scale 2 (a 640 x 480 window).
e2e_banner_words() {
  above "$(white_share "$1" 140 60 154 181)" 0.03 && above "$(white_share "$1" 140 60 346 239)" 0.03
}
e2e__no_banner() { ! e2e_banner_words "$1"; }

# What compare says of two pictures a and b (its figure; the arguments after them are
# compare's own, the pictures among them). Pictures of other sizes fail the test, naming both:
# compare would search the larger for the smaller and report how well its best place matched.
# compare answers 0 (alike) or 1 (different); 2 is its own failure, which fails the test.
e2e__compare() {  # a b compare-arguments...
  local size_a size_b out
  size_a="$(e2e__size "$1")" && size_b="$(e2e__size "$2")" || exit 1  # failed, said why
  [ "$size_a" = "$size_b" ] ||
    e2e_fail "pictures of other sizes cannot be compared: $1 is $size_a, $2 is $size_b"
  out="$(compare "${@:3}" null: 2>&1)"
  [ $? -le 1 ] || e2e_fail "compare ${*:3} failed: $out"
  echo "$out"
}
e2e__size() {  # picture -> "WxH"
  local out
  out="$(identify -format '%wx%h' "$1" 2>&1)" || e2e_fail "the size of $1 could not be read: $out"
  [[ "$out" =~ ^[0-9]+x[0-9]+$ ]] || e2e_fail "the size of $1: no size (${out:-nothing})"
  echo "$out"
}

# True when two screenshots differ (root-mean-square, 0 equal .. 1) by more than a share.
e2e_differs() {  # file reference share
  above "$(e2e__compare "$1" "$2" -metric RMSE "$1" "$2" | sed -n 's/.*(\(.*\)).*/\1/p')" "$3"
}

# Asks the window to close the way a window manager's close button does (WM_DELETE_WINDOW).
e2e_close_window() {
  "$E2E_PY" - "$E2E_WID" <<'PY'
import sys
from Xlib import X, display, protocol
d = display.Display()
w = d.create_resource_object('window', int(sys.argv[1]))
protocols = d.intern_atom('WM_PROTOCOLS')
delete = d.intern_atom('WM_DELETE_WINDOW')
ev = protocol.event.ClientMessage(window=w, client_type=protocols,
                                  data=(32, [delete, X.CurrentTime, 0, 0, 0]))
w.send_event(ev, event_mask=X.NoEventMask)
d.sync()  # a round trip: the server has taken the event before this connection closes
PY
}

# A small window far from the game's takes the keyboard focus and keeps it until
# e2e_return_focus, which gives it back to the game.
e2e_steal_focus() {
  "$E2E_PY" - "$E2E_DIR/focus-ready" <<'PY' &
import sys, time
from Xlib import X, display
d = display.Display()
s = d.screen()
w = s.root.create_window(s.width_in_pixels - 16, s.height_in_pixels - 16, 8, 8, 0, s.root_depth)
w.map()
d.sync()
time.sleep(0.1)  # the new window becomes viewable before it can take the focus
w.set_input_focus(X.RevertToPointerRoot, X.CurrentTime)
d.sync()
open(sys.argv[1], 'w').close()
time.sleep(3600)  # holds the focus until e2e_return_focus ends it
PY
  E2E_FOCUS_PID=$!
  e2e_wait_for "another window to take the focus" test -e "$E2E_DIR/focus-ready"
}

e2e_return_focus() {
  e2e_focus
  if [ -n "${E2E_FOCUS_PID:-}" ]; then kill "$E2E_FOCUS_PID" 2>/dev/null; wait "$E2E_FOCUS_PID" 2>/dev/null; fi
  E2E_FOCUS_PID=""
  rm -f "$E2E_DIR/focus-ready"
}

# How many pixels two screenshots differ in, within an area (ImageMagick geometry WxH+X+Y,
# default the whole) and beyond a fuzz (a share such as 10%, default none). A compare that
# fails (a missing picture) and pictures of other sizes fail the test.
e2e_differing_pixels() {  # a.png b.png [area] [fuzz]
  local out
  out="$(e2e__compare "$1" "$2" -metric AE ${4:+-fuzz "$4"} "$1" "$2" ${3:+-crop "$3"})"
  awk '{print int($1)}' <<<"$(e2e__number "pixels differing between $1 and $2" "$out")"
}

# Waits for the game to end; sets E2E_STATUS (124 after the timeout, the game still running).
# A sanitizer's report in the game's error output fails the test, whatever the status.
e2e_wait_exit() {
  if e2e_poll "${1:-$E2E_WAIT}" e2e__not_running; then
    wait "$E2E_GPID"
    E2E_STATUS=$?
    E2E_GPID=""
    ! grep -qE 'runtime error:|ERROR: (Address|Leak|Undefined)Sanitizer' "$E2E_DIR/game.err" ||
      e2e_fail "the game's error output holds a sanitizer report"
  else
    E2E_STATUS=124
  fi
}
e2e__not_running() { ! e2e_running; }

# The loopback score server; it prints its port, and logs every request it read.
e2e_start_score_server() {
  E2E_SCORE_LOG="$E2E_DIR/requests.jsonl"
  python3 "$E2E_SRC/tests/fixtures/score_server.py" --log "$E2E_SCORE_LOG" "$@" \
    >"$E2E_DIR/server.out" 2>"$E2E_DIR/server.err" &
  E2E_SERVER_PID=$!
  e2e_wait_for "the score server to start" grep -q PORT "$E2E_DIR/server.out"
  E2E_SCORE_PORT="$(awk '/PORT/ {print $2}' "$E2E_DIR/server.out")"
  [ -n "$E2E_SCORE_PORT" ] || e2e_fail "the score server did not start"
  e2e_log "score server on port $E2E_SCORE_PORT"
}

e2e_requests() { [ -f "$E2E_SCORE_LOG" ] && wc -l <"$E2E_SCORE_LOG" || echo 0; }

e2e_wait_requests() {  # count [seconds]
  E2E_WAIT="${2:-$E2E_WAIT}" e2e_wait_for "$1 requests at the score server" e2e__requests_reach "$1"
}
e2e__requests_reach() {
  E2E_SEEN="$(e2e_requests) requests"
  [ "$(e2e_requests)" -ge "$1" ]
}

# A field of the last request as the server read it: text as it is, anything else as JSON.
e2e_last_request() {
  python3 - "$E2E_SCORE_LOG" "$1" <<'PY'
import json, sys
record = [json.loads(line) for line in open(sys.argv[1])][-1]
value = record.get(sys.argv[2])
print(value if isinstance(value, str) else json.dumps(value))
PY
}

# ---- Kept screenshots and picture measures, shared by the scripts ---------------------------

# Screenshots kept for a look in $E2E_BUILD/e2e-shots/NAME (emptied first).
e2e_keep_shots() {
  SHOTS="$E2E_BUILD/e2e-shots/$1"
  rm -rf "$SHOTS"
  mkdir -p "$SHOTS"
}

# A screenshot of the window, kept in $SHOTS; prints its path.
shot() {
  local f
  f="$(e2e_shot "$1")"
  cp "$f" "$SHOTS/"
  echo "$f"
}

# Fraction (0..1) of near-white pixels in a window rectangle: file w h x y.
white_share() {
  e2e_measure "the white share of $1" convert "$1" -crop "${2}x${3}+${4}+${5}" +repage \
    -colorspace gray -threshold 90% -format '%[fx:mean]' info:
}

# True when the number a is greater than b; anything but two numbers fails the test.
above() {
  e2e__number "a measure" "$1" >/dev/null && e2e__number "a bound" "$2" >/dev/null &&
    awk -v a="$1" -v b="$2" 'BEGIN { exit !(a + 0 > b + 0) }'
}
