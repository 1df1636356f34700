#!/usr/bin/env bash
# Fills the build's assets folder: the files under assets/ copied, art rendered from art/*.svg (a raster
# placed under assets/ at a resource path wins over the generated one), the dark theme's variants of the
# control art, and the sounds synthesised.
set -euo pipefail
src=$1
out=$2
# The files under assets/ copied over only when they differ, each through a temporary name: the
# build runs again during the tests (the package test installs from this build), and an app
# reading its content meanwhile must find each file whole, old or new.
(cd "$src/assets" && find . -type f) | while IFS= read -r f; do
    if ! cmp -s "$src/assets/$f" "$out/$f"; then
        mkdir -p "$(dirname "$out/$f")"
        cp -p "$src/assets/$f" "$out/$f.tmp.$$"
        mv -f "$out/$f.tmp.$$" "$out/$f"
    fi
done
bash "$src/tools/render_art.sh" "$src/art" "$out" --overrides "$src/assets"
bash "$src/tools/render_dark_art.sh" "$src/art" "$out" "$src/art/dark-theme.tsv"
bash "$src/tools/render_small_art.sh" "$src/art" "$out" "$src/art/small-sizes.txt"
bash "$src/tools/make_sounds.sh" "$out"
