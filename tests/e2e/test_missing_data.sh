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
e2e_wait_shot loading "the loading picture's sand (no picture is needed for it)" e2e_loading_shows
said_no_folder() {
  e2e_running || e2e_fail "the game ended without its data folder"
  grep -q "no data folder" "$E2E_DIR/game.err"
}
e2e_wait_for "a line on standard error about the missing data folder" said_no_folder
# Every file has been asked for once the sand of the loading picture has given way to the title.
e2e_wait_shot blank "the end of loading without a data folder" e2e__past_loading
e2e_key F4
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "F4 gave status $E2E_STATUS without a data folder"
grep '^crumbleguard: ' "$E2E_DIR/game.err" >"$E2E_DIR/lines"
[ "$(wc -l <"$E2E_DIR/lines")" = 1 ] || e2e_fail "wanted one line, got: $(cat "$E2E_DIR/lines")"
grep -q -F "no data folder at $E2E_DIR/no-such-folder" "$E2E_DIR/lines" ||
  e2e_fail "the line does not name the folder: $(cat "$E2E_DIR/lines")"
e2e_pass
