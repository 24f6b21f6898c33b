#!/usr/bin/env bash
# Draws the application icon (app.ico next to this script) with ImageMagick:
# a mouse on a dark tile with an upward arrow, the sign of an update.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

convert -size 256x256 xc:none \
  -fill '#1c2530' -draw 'roundrectangle 8,8 247,247 44,44' \
  -fill '#26323f' -draw 'roundrectangle 8,8 247,128 44,44' \
  -fill '#1c2530' -draw 'rectangle 8,100 247,140' \
  -fill '#e8edf2' -draw 'roundrectangle 64,40 162,214 48,48' \
  -stroke '#1c2530' -strokewidth 6 -draw 'line 113,44 113,108' -draw 'line 66,108 160,108' \
  -stroke none -fill '#1c2530' -draw 'roundrectangle 106,62 120,90 7,7' \
  -fill '#19b3a6' -draw 'circle 178,176 178,120' \
  -fill '#ffffff' -draw 'polygon 178,136 206,170 190,170 190,206 166,206 166,170 150,170' \
  "$work/icon-256.png"

# The small layers as bitmaps, the large ones as PNG (a fraction of the bytes).
small=()
for size in 16 24 32; do
  convert "$work/icon-256.png" -resize "${size}x${size}" "$work/icon-$size.png"
  small+=("$work/icon-$size.png")
done
convert "${small[@]}" "$work/small.ico"
large=()
for size in 48 64 128 256; do
  convert "$work/icon-256.png" -resize "${size}x${size}" -strip -depth 8 -define png:compression-level=9 "PNG32:$work/icon-$size.png"
  large+=("$work/icon-$size.png")
done
python3 pack_icon.py app.ico "$work/small.ico" "${large[@]}"
