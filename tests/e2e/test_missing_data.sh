#!/usr/bin/env bash
# A damaged install: the real program on a copy of the data folder with some files deleted and
# others cut short, and no audio device. It shows the loading picture, reaches the title and
# keeps running; the broken slots just stay empty.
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
e2e_pass
