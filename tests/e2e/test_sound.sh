#!/usr/bin/env bash
# The real program's sound: OpenAL Soft's wave writer records what the game plays. The loading
# sound (effect 96, started at loading step 5) must be heard near the start, after a moment of
# silence, and the title that follows must be quiet again. A second run lends the window's focus
# to another window for a second: the sound pauses and then plays on to its end. Every way of
# quitting (F4, closing the window, the title's Quit, SIGTERM) closes the device first, so the
# wave file ends with its header complete.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_x

out="$E2E_DIR/out.wav"
raw="$E2E_DIR/out.raw"
# 16-bit stereo at 22050 Hz keeps the recording simple to read.
cat >"$E2E_DIR/alsoft.conf" <<EOF
[general]
drivers = wave
channels = stereo
sample-type = int16
frequency = 22050
period_size = 256

[wave]
file = $out
EOF

# Seconds of sound the wave writer has written so far (16-bit stereo: 4 bytes a frame after a
# 44-byte header).
recorded() { echo $(( ($(stat -c %s "$out" 2>/dev/null || echo 44) - 44) / (4 * 22050) )); }
recorded_at_least() {
  E2E_SEEN="$(recorded) s"
  [ "$(recorded)" -ge "$1" ]
}

# True once the recording so far holds a clearly audible 10 ms stretch: the loading sound.
heard() {
  "$E2E_PY" - "$out" <<'PY'
import array, math, sys
data = open(sys.argv[1], 'rb').read()[44:]
samples = array.array('h', data[:len(data) // 4 * 4])
window = 441
for k in range(len(samples) // window):
    chunk = samples[k * window:(k + 1) * window]
    if math.sqrt(sum(v * v for v in chunk) / len(chunk)) / 32768 > 0.01:
        sys.exit(0)
sys.exit(1)
PY
}

# One run of the game until the wave writer has recorded six seconds (loading takes about a
# second, the loading sound a little over two), then a quit ($QUIT_BY: F4, close, title or term);
# leaves the samples in $raw. An argument names a function to run once the window is there.
record() {
  rm -f "$out" "$raw"
  e2e_start_game ALSOFT_DRIVERS=wave ALSOFT_CONF="$E2E_DIR/alsoft.conf"
  e2e_wait_window
  [ -n "${1:-}" ] && "$1"
  e2e_wait_for "six seconds of recording" recorded_at_least 6
  e2e_running || e2e_fail "the game ended by itself"
  case "${QUIT_BY:-F4}" in
    close) e2e_close_window ;;
    term) kill -TERM "$E2E_GPID" ;;
    title)
      e2e_wait_shot title "the end of loading" e2e__past_loading
      e2e_tap Down Down Down Down Down Return  # no wrap-around: the bottom row, Quit
      ;;
    *) e2e_key F4 ;;
  esac
  e2e_wait_exit
  [ "$E2E_STATUS" = 0 ] || e2e_fail "quitting by ${QUIT_BY:-F4} gave status $E2E_STATUS, wanted 0"
  [ -s "$out" ] || e2e_fail "the wave writer wrote nothing (no audio device opened?)"

  # The device was closed before the exit: the RIFF and data sizes count the whole file. Then
  # the samples after the "data" chunk header.
  "$E2E_PY" - "$out" "$raw" <<'PY' || e2e_fail "the recording is not a complete 16-bit stereo WAV"
import struct, sys
data = open(sys.argv[1], 'rb').read()
assert data[:4] == b'RIFF' and data[8:12] == b'WAVE', 'not RIFF WAVE'
pos, fmt = 12, None
while pos + 8 <= len(data):
    tag, size = data[pos:pos + 4], struct.unpack('<I', data[pos + 4:pos + 8])[0]
    if tag == b'fmt ':
        fmt = struct.unpack('<HHIIHH', data[pos + 8:pos + 24])
    if tag == b'data':
        break
    pos += 8 + size + (size & 1)
assert fmt is not None and fmt[1] == 2 and fmt[2] == 22050 and fmt[5] == 16, fmt
riff, size = struct.unpack('<I', data[4:8])[0], struct.unpack('<I', data[pos + 4:pos + 8])[0]
assert riff == len(data) - 8 and size == len(data) - pos - 8, \
    'header left unfinished: RIFF %d, data %d in a file of %d bytes' % (riff, size, len(data))
body = data[pos + 8:]
open(sys.argv[2], 'wb').write(body[:len(body) // 4 * 4])
PY
  seconds="$(sound_stat '^Length')"
  e2e_log "recorded ${seconds}s"
  awk -v s="$seconds" 'BEGIN { exit !(s >= 3) }' || e2e_fail "only ${seconds}s recorded"
}

# One figure of sox's statistics of the recording, whole or a stretch of it (start and length
# in seconds): the line that matches the pattern. A sox that fails, or no such figure, fails the
# test: silence must never be read from a recording that could not be measured.
sound_stat() {  # pattern [start length]
  local out
  out="$(sox -t raw -r 22050 -e signed -b 16 -c 2 "$raw" -n ${2:+trim "$2" "$3"} stat 2>&1)" ||
    e2e_fail "sox could not measure the recording: $out"
  e2e__number "'$1' of the recording" "$(awk -v p="$1" '$0 ~ p {print $NF; exit}' <<<"$out")"
}

# RMS of a stretch of the recording (start and length in seconds), 0..1.
rms() { sound_stat '^RMS +amplitude' "$1" "$2"; }

# The start of the first 10 ms stretch that is clearly audible: the loading sound's start.
find_onset() {
  onset=""
  local i t level
  for i in $(seq 0 300); do
    t="$(awk -v i="$i" 'BEGIN { printf "%.2f", i * 0.01 }')"
    level="$(rms "$t" 0.01)"
    if awk -v v="$level" 'BEGIN { exit !(v > 0.01) }'; then onset="$t"; return; fi
  done
}

# The device opens at loading step 1 and the sound starts at step 5, four updates (67 ms) later,
# so the recording begins with silence. A heavily loaded machine can starve OpenAL's mixer
# thread until the sound has started, and it then writes the missed stretch with the sound in
# it: such a run is repeated, up to three runs.
for attempt in 1 2 3; do
  record
  find_onset
  [ -n "$onset" ] || e2e_fail "nothing audible in the first 3 seconds"
  e2e_log "run $attempt: the loading sound starts at ${onset}s"
  awk -v t="$onset" 'BEGIN { exit !(t >= 0.03) }' && break
  [ "$attempt" = 3 ] && e2e_fail "sound from the very first moment in three runs"
done

# Before it: near silence. The 10 ms just before the onset may hold the strike's first rise,
# which stays under the onset's level, so the quiet stretch ends there.
quiet_end="$(awk -v t="$onset" 'BEGIN { printf "%.2f", t - 0.01 }')"
before="$(rms 0 "$quiet_end")"
awk -v v="$before" 'BEGIN { exit !(v < 0.002) }' || e2e_fail "not silent before the loading sound: RMS $before"
# The sound itself: clearly audible over its first second.
during="$(rms "$onset" 1)"
e2e_log "RMS before ${before}, during ${during}"
awk -v v="$during" 'BEGIN { exit !(v > 0.02) }' || e2e_fail "the loading sound is too quiet: RMS $during"
# After it: the title is quiet while nobody touches anything.
data="${CRUMBLEGUARD_DATA:-$(dirname "$E2E_GAME")/data}"
length="$(soxi -D "$data/common/096.wav")" || e2e_fail "no loading sound in $data"
after_start="$(awk -v t="$onset" -v l="$length" 'BEGIN { printf "%.2f", t + l + 0.3 }')"
after="$(rms "$after_start" 0.5)"
e2e_log "RMS after ${after} (from ${after_start}s)"
awk -v v="$after" 'BEGIN { exit !(v < 0.002) }' || e2e_fail "not quiet after the loading sound: RMS $after"

# ---- The focus: a loss pauses the loading sound, the return plays it on -------------------------

# Gives the game the focus, waits for the loading sound to be heard, then lends the focus to
# another window for a second (the stretch the sound pauses), then gives it back.
lend_focus() {
  e2e_focus
  e2e_wait_for "the loading sound to start" heard
  "$E2E_PY" - <<'PY'
import time
from Xlib import X, display
d = display.Display()
s = d.screen()
w = s.root.create_window(0, 0, 64, 64, 0, s.root_depth)
w.map()
d.sync()
time.sleep(0.1)  # the new window becomes viewable before it can take the focus
w.set_input_focus(X.RevertToPointerRoot, X.CurrentTime)
d.sync()
time.sleep(1.0)  # the second the focus is away: what the test is about
PY
  e2e_focus
}

# The audible stretches of the recording's first six seconds, one "start end" line each (10 ms
# windows above RMS 0.01; gaps under 50 ms do not split a stretch).
stretches() {
  "$E2E_PY" - "$raw" <<'PY'
import array, math, sys
samples = array.array('h', open(sys.argv[1], 'rb').read())
window = 441  # 10 ms of stereo frames at 22050 Hz, two samples each
loud = []
for k in range(min(600, len(samples) // window)):
    chunk = samples[k * window:(k + 1) * window]
    loud.append(math.sqrt(sum(v * v for v in chunk) / len(chunk)) / 32768 > 0.01)
runs, start, quiet = [], None, 0
for k, on in enumerate(loud + [False] * 6):
    if on:
        start = k if start is None else start
        quiet = 0
    elif start is not None:
        quiet += 1
        if quiet > 5:
            runs.append((start, k - quiet + 1))
            start = None
for a, b in runs:
    print('%.2f %.2f' % (a / 100, b / 100))
PY
}

record lend_focus
mapfile -t runs < <(stretches)
e2e_log "audible with the focus lent away: ${runs[*]}"
[ "${#runs[@]}" -ge 2 ] || e2e_fail "the loading sound did not pause while the focus was away"
read -r first_start first_end <<<"${runs[0]}"
read -r second_start second_end <<<"${runs[1]}"
awk -v a="$first_end" -v b="$second_start" 'BEGIN { exit !(b - a >= 0.5) }' ||
  e2e_fail "the pause lasted only from ${first_end}s to ${second_start}s"
# Played on from where it paused: both stretches together are the sound's length, not more.
awk -v a="$first_start" -v b="$first_end" -v c="$second_start" -v d="$second_end" -v l="$length" \
  'BEGIN { t = (b - a) + (d - c); exit !(t > l - 0.4 && t < l + 0.2) }' ||
  e2e_fail "heard ${first_start}-${first_end}s and ${second_start}-${second_end}s of a ${length}s sound"

# ---- The other ways of quitting close the device too -------------------------------------------
for QUIT_BY in close title term; do
  record
  e2e_log "quit by $QUIT_BY: the wave header is complete"
done

e2e_pass
