#!/usr/bin/env bash
# take_icon_sheet.sh — the game's icon as the desktop shows it: every size at 1:1 on a dark and
# on a light background, then the 32 and 48 pixel icons enlarged 8 and 6 times (each pixel a
# block) on both.
#
#   bash docs/art/take_icon_sheet.sh build docs/art/icon.png
set -euo pipefail
icons="$1/data/icons"
out="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for bg in 15131c f2f0ea; do
  row=()
  for n in 32 48 64 128 256; do
    convert -size "${n}x$n" "xc:#$bg" "$icons/${n}x$n.png" -composite \
      -bordercolor "#$bg" -border 8 "$work/$n-$bg.png"
    row+=("$work/$n-$bg.png")
  done
  convert "${row[@]}" -background "#$bg" -gravity south +append "$work/row-$bg.png"
  for zoom in 32:8 48:6; do
    n="${zoom%:*}"
    convert -size "${n}x$n" "xc:#$bg" "$icons/${n}x$n.png" -composite \
      -filter point -resize "$((n * ${zoom#*:}))x" -bordercolor "#$bg" -border 8 "$work/zoom$n-$bg.png"
  done
  convert "$work/zoom32-$bg.png" "$work/zoom48-$bg.png" -background "#$bg" -gravity south +append \
    "$work/zoom-$bg.png"
done
convert "$work/row-15131c.png" "$work/row-f2f0ea.png" "$work/zoom-15131c.png" "$work/zoom-f2f0ea.png" \
  -background gray50 -gravity west -append +repage -depth 8 "$out"
echo "$out"
