#!/bin/sh
# Draws the program's own cursors with ImageMagick; run in resources/cursors.
# A cursor is a PNG with alpha whose hot spot ImageMagick keeps as its
# "hotspot" text. The time fields' step cursors: the arrow with a plus sign
# (resource 1020, over the upper quarter) and with a minus sign (1019, over
# the lower quarter); the hot spot is the arrow's point.
set -e
arrow() {
  convert -size 20x22 xc:none +antialias -fill black -stroke white -strokewidth 1 \
    -draw "polygon 1,1 1,15 4,12 7,18 9,17 6,11 11,11" "$@"
}
arrow -draw "rectangle 12,15 19,17" -draw "rectangle 14,13 17,19" -set hotspot 1,1 png32:step-up.png
arrow -draw "rectangle 12,15 19,17" -set hotspot 1,1 png32:step-down.png
