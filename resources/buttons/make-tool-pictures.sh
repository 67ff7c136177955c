#!/bin/sh
# Draws the framework tools' icons and the tool buttons' option frame with
# ImageMagick; run in resources/buttons, the pictures are kept beside it.
# Icons are drawn without smoothing on white, the key colour that buttons
# draw their icons transparent with.
set -e
ink='#141414'
icon() {
  convert -size 18x18 xc:white +antialias -fill "$ink" -stroke "$ink" -strokewidth 1 "$@"
}
# Select: an arrow pointer.
icon -draw "polygon 5,2 5,14 8,11 10,16 12,15 10,10 14,10" PNG24:tool-select.png
# Size: a box with its lower right corner pulled out.
icon -fill none -draw "rectangle 2,2 10,10" -draw "line 10,10 15,15" \
  -fill "$ink" -draw "polygon 15,15 15,11 11,15" PNG24:tool-size.png
# Draw: a pencil, point down to the left.
icon -draw "polygon 3,15 4,11 12,3 15,6 7,14" -fill '#c8a040' -stroke none \
  -draw "polygon 5,11 12,4 14,6 7,13" PNG24:tool-draw.png
# Line: a slanted line between two handles.
icon -strokewidth 2 -draw "line 4,14 14,4" -strokewidth 1 \
  -draw "rectangle 2,12 5,15" -draw "rectangle 13,3 16,6" PNG24:tool-line.png
# The edit tools' icons, by bitmap number.
# Erase (19702): an eraser block, tilted, its rubber end light.
icon -draw "polygon 2,11 9,4 15,10 8,17" -fill '#e0e0e0' -draw "polygon 2,11 5,8 11,14 8,17" PNG24:icon-19702.png
# Glue (19703): a tube with a drop at its nozzle.
icon -draw "polygon 3,9 11,9 13,7 13,13 11,11 3,11" -draw "rectangle 14,9 15,10" -draw "circle 15,14 15,15" PNG24:icon-19703.png
# Mute (19727): an X over a small speaker.
icon -draw "polygon 2,7 5,7 9,3 9,15 5,11 2,11" -strokewidth 2 -draw "line 11,6 16,12" -draw "line 16,6 11,12" PNG24:icon-19727.png
# Split (19709): scissors.
icon -fill none -draw "circle 4,13 4,15" -draw "circle 10,14 10,16" -draw "line 5,11 14,2" -draw "line 9,12 6,2" PNG24:icon-19709.png
# Zoom (19704): a magnifying glass.
icon -fill none -strokewidth 2 -draw "circle 7,7 7,12" -draw "line 11,11 16,16" PNG24:icon-19704.png
# Scrub (19714): a speaker with a hand-drawn wave beside it.
icon -draw "polygon 2,7 5,7 8,4 8,14 5,11 2,11" -fill none -draw "polyline 10,9 11,6 12,12 13,5 14,13 15,9" PNG24:icon-19714.png
# Play (19726): a speaker with sound waves.
icon -draw "polygon 2,7 5,7 8,4 8,14 5,11 2,11" -fill none -draw "arc 7,6 12,12 -60,60" -draw "arc 7,3 16,15 -60,60" PNG24:icon-19726.png
# The tool buttons' option frame: the standard frame's four states with a
# small corner triangle in each that marks a menu behind the button.
convert frame.png +antialias -fill "$ink" -stroke none \
  -draw "polygon 27,24 23,24 27,20" -draw "polygon 27,52 23,52 27,48" \
  -draw "polygon 27,80 23,80 27,76" -draw "polygon 27,108 23,108 27,104" frame-tool.png
# The standard buttons' icons (icon-*.png) were drawn with transparency; they
# were put on the key colour once with:
#   convert icon.png -channel A -threshold 50% +channel -background white \
#     -alpha remove -alpha off PNG24:icon.png
# The alternative frame of the push buttons (momentary modes) holds two states, up and
# pressed; it was cut once from a four-state picture's first and last states with:
#   convert four-states.png \( -clone 0 -crop 30x28+0+0 \) \( -clone 0 -crop 30x28+0+84 \) \
#     -delete 0 -append +repage PNG24:frame-alternative.png
# The 9-pin machine panel's track switches: the standard frame's four states,
# each scaled to a 26 x 26 face, one above the other.
convert frame.png \( -clone 0 -crop 30x28+0+0 +repage -resize 26x26\! \) \
  \( -clone 0 -crop 30x28+0+28 +repage -resize 26x26\! \) \
  \( -clone 0 -crop 30x28+0+56 +repage -resize 26x26\! \) \
  \( -clone 0 -crop 30x28+0+84 +repage -resize 26x26\! \) \
  -delete 0 -append +repage PNG24:track-switch.png
# The nudge palette's button frame (bitmap 19795): the standard frame's up
# and pressed states, each scaled to a 20 x 20 face, one above the other.
convert frame.png \( -clone 0 -crop 30x28+0+0 +repage -resize 20x20\! \) \
  \( -clone 0 -crop 30x28+0+84 +repage -resize 20x20\! \) \
  -delete 0 -append +repage PNG24:nudge-frame.png
# The nudge palette's icons, 14 x 14: an arrow for a move, and for a trim an
# arrow beside the bar of the edge it moves.
nudge() {
  convert -size 14x14 xc:white +antialias -fill "$ink" -stroke "$ink" -strokewidth 1 "$@"
}
# Move Right (19110) and Move Left (19111).
nudge -draw "polygon 4,2 11,7 4,12" PNG24:icon-19110.png
nudge -draw "polygon 10,2 3,7 10,12" PNG24:icon-19111.png
# Trim Start Left (19114) and Right (19115): the start bar at the right half's left.
nudge -draw "line 8,1 8,12" -draw "line 8,1 12,1" -draw "polygon 6,3 1,7 6,11" PNG24:icon-19114.png
nudge -draw "line 4,1 4,12" -draw "line 4,1 8,1" -draw "polygon 7,3 12,7 7,11" PNG24:icon-19115.png
# Trim End Left (19116) and Right (19117): the end bar.
nudge -draw "line 9,1 9,12" -draw "line 5,1 9,1" -draw "polygon 6,3 1,7 6,11" PNG24:icon-19116.png
nudge -draw "line 5,1 5,12" -draw "line 1,1 5,1" -draw "polygon 7,3 12,7 7,11" PNG24:icon-19117.png
