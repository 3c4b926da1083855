#!/bin/sh
# Redraws the program icon (an open book with a quill on the catalogue list's green)
# at 16, 32, 64 and 128 pixels. The drawing is made at 256 pixels and scaled down; the
# 16-pixel image uses heavier strokes so that the book still reads.
# Needs ImageMagick's convert. The PNGs are committed; run this only to change
# the design.
set -eu
cd "$(dirname "$0")"

book() { # stroke width, then output file
  convert -size 256x256 xc:none \
    -fill '#2b5a0c' -draw "roundrectangle 0,0 255,255 48,48" \
    -fill '#68b725' -draw "roundrectangle 16,16 239,239 36,36" \
    -fill white -stroke '#2b5a0c' -strokewidth "$1" \
    -draw "path 'M 128,84 C 100,64 62,60 34,66 L 34,204 C 62,198 100,202 128,222 Z'" \
    -draw "path 'M 128,84 C 156,64 194,60 222,66 L 222,204 C 194,198 156,202 128,222 Z'" \
    -stroke '#9cc97a' -strokewidth "$1" \
    -draw "line 58,104 106,110" -draw "line 58,136 106,142" -draw "line 58,168 106,174" \
    -stroke none -fill '#c0392b' \
    -draw "path 'M 244,12 C 200,40 150,100 136,190 L 160,192 C 180,120 214,64 244,12 Z'" \
    "$2"
}

book 8 /tmp/quillmere-icon-32.png
for size in 32 64 128; do
  convert /tmp/quillmere-icon-32.png -resize ${size}x${size} -strip quillmere-$size.png
done
book 16 /tmp/quillmere-icon-16.png
convert /tmp/quillmere-icon-16.png -resize 16x16 -strip quillmere-16.png
rm -f /tmp/quillmere-icon-32.png /tmp/quillmere-icon-16.png
