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
e2e_wait_shot loading "the loading picture" e2e_loading_shows

# The title: loading has ended and its background is gone; the menu comes to rest.
e2e_wait_shot title "the end of loading with a damaged data folder" e2e__past_loading
e2e_wait_rest title "the title menu with a damaged data folder"

# The title stays up: the menu's images, sounds and text play from the broken slots. The sleep
# is the stretch of time watched.
sleep 3
e2e_running || e2e_fail "the game ended on the title with a damaged data folder"

e2e_key F4
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "F4 gave status $E2E_STATUS, wanted 0"
e2e_pass
