#!/usr/bin/env bash
# Fills the build's assets folder: art rendered from art/*.svg (a raster placed under assets/
# at a resource path wins over the generated one), the dark theme's variants of the control art,
# and the sounds synthesised.
set -euo pipefail
src=$1
out=$2
bash "$src/tools/render_art.sh" "$src/art" "$out" --overrides "$src/assets"
bash "$src/tools/render_dark_art.sh" "$src/art" "$out" "$src/art/dark-theme.tsv"
bash "$src/tools/render_small_art.sh" "$src/art" "$out" "$src/art/small-sizes.txt"
bash "$src/tools/make_sounds.sh" "$out"
