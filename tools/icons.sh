#!/usr/bin/env bash
# Renders the program's icon (resources/kyvwendrake.svg) into the PNG sizes that the
# desktop's icon theme uses, resources/icons/kyvwendrake-SIZE.png. Run it after changing
# the SVG and commit the PNGs.
set -euo pipefail
cd "$(dirname "$0")/.."
for size in 48 128 256; do
    # Drawn at four times the size and scaled down, for smooth edges at 48 px.
    convert -background none -density $((96 * 4 * size / 256)) resources/kyvwendrake.svg \
            -resize "${size}x$size" -depth 8 -strip "resources/icons/kyvwendrake-$size.png"
done
