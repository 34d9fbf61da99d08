#!/usr/bin/env bash
# A damaged install: the real program on a copy of the data folder with some files deleted and
# others cut short, and no audio device. It shows the loading picture, reaches the title and
# keeps running; the broken slots just stay empty, and standard error names each broken file once.
# Then no data folder at all: the game runs on a blank screen, and one line names the folder.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_x

src="${CRUMBLEGUARD_DATA:-$(dirname "$E2E_GAME")/data}"
data="$E2E_DIR/data"
cp -r "$src" "$data" || e2e_fail "no data folder at $src"
rm -f "$data/530/gfx.png" "$data/530/sfx/002.wav" "$data/common/098.wav"
head -c 60 "$src/common/circle.png" >"$data/common/circle.png"  # a picture cut short
head -c 30 "$src/common/099.wav" >"$data/common/099.wav"        # a sound cut short

# And no audio device at all: the game runs silent.
e2e_start_game CRUMBLEGUARD_DATA="$data" ALSOFT_DRIVERS=no-such-output
e2e_wait_window

# The loading picture: the sand background behind the falling logo.
e2e_wait_pixel 4 4 180 160 120 12 3
cp "$E2E_DIR/matched.png" "$E2E_DIR/loading.png"

# The title: loading has ended and its background is gone.
sleep 3
e2e_running || e2e_fail "the game ended while loading a damaged data folder"
title="$(e2e_shot title)"
if e2e_pixel_near "$title" 4 4 180 160 120 12 || e2e_pixel_near "$title" 635 475 180 160 120 12; then
  e2e_fail "still the loading picture after 3 seconds"
fi

# The title stays up: the menu's images, sounds and text play from the broken slots.
sleep 3
e2e_running || e2e_fail "the game ended on the title with a damaged data folder"

e2e_key F4
e2e_wait_exit 10
[ "$E2E_STATUS" = 0 ] || e2e_fail "F4 gave status $E2E_STATUS, wanted 0"

# One line for each file the game could not use, naming it and what is wrong.
lines_naming() { grep -c -F "crumbleguard: $data/$1 $2" "$E2E_DIR/game.err"; }
for want in "530/gfx.png|is missing" "530/sfx/002.wav|is missing" "common/098.wav|is missing" \
            "common/circle.png|cannot be read as a PNG picture" \
            "common/099.wav|cannot be read as a PCM WAV sound"; do
  n="$(lines_naming "${want%%|*}" "${want#*|}")"
  [ "$n" = 1 ] || e2e_fail "standard error named '${want%%|*} ${want#*|}' $n times"
done
e2e_log "standard error: $(grep -c '^crumbleguard: ' "$E2E_DIR/game.err") lines about the data"

# No data folder: a single line, however many files the loading asks for.
e2e_start_game CRUMBLEGUARD_DATA="$E2E_DIR/no-such-folder"
e2e_wait_window
e2e_wait_pixel 4 4 180 160 120 12 5  # the loading picture's sand: no picture needed for it
end=$((SECONDS + 20))
until grep -q "no data folder" "$E2E_DIR/game.err"; do
  [ $SECONDS -le $end ] || e2e_fail "nothing on standard error about the missing data folder"
  e2e_running || e2e_fail "the game ended without its data folder"
  sleep 0.2
done
# Every file has been asked for once the sand of the loading picture has given way to the title.
end=$((SECONDS + 20))
while e2e_pixel_near "$(e2e_shot blank)" 4 4 180 160 120 12; do
  [ $SECONDS -le $end ] || e2e_fail "still loading after 20 s without a data folder"
done
e2e_key F4
e2e_wait_exit 10
[ "$E2E_STATUS" = 0 ] || e2e_fail "F4 gave status $E2E_STATUS without a data folder"
grep '^crumbleguard: ' "$E2E_DIR/game.err" >"$E2E_DIR/lines"
[ "$(wc -l <"$E2E_DIR/lines")" = 1 ] || e2e_fail "wanted one line, got: $(cat "$E2E_DIR/lines")"
grep -q -F "no data folder at $E2E_DIR/no-such-folder" "$E2E_DIR/lines" ||
  e2e_fail "the line does not name the folder: $(cat "$E2E_DIR/lines")"
e2e_pass
