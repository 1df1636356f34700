#!/usr/bin/env bash
# The dark theme's control art: every file listed in THEME (art/dark-theme.tsv) rendered again
# from its SVG with the list's colours replaced, as OUT_DIR/<name>.dark.png.
#
#   tools/render_dark_art.sh SRC_DIR OUT_DIR THEME
#
# A file is rendered when its PNG is missing or older than its SVG or the list. A resource with a
# raster override under assets/ keeps that raster in both themes (no dark variant is made).
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 SRC_DIR OUT_DIR THEME" >&2; exit 2; }
src=$1 out=$2 theme=$3
command -v rsvg-convert >/dev/null || { echo "render_dark_art: rsvg-convert not found" >&2; exit 1; }

# One sed expression per colour, case-insensitive.
script=$(awk -F'\t' '$1 == "colour" { printf "s/%s/%s/gI;", $2, $3 }' "$theme")
[ -n "$script" ] || { echo "render_dark_art: no colours in $theme" >&2; exit 1; }
status=0
while IFS= read -r res; do
    svg=$src/$res.svg
    png=$out/$res.dark.png
    [ -f "$svg" ] || { echo "render_dark_art: $svg is missing" >&2; status=1; continue; }
    # An override raster in the output stands for the resource in both themes.
    if [ -f "$out/.overrides" ] && grep -q "^$res\.[A-Za-z]*$" "$out/.overrides"; then
        rm -f "$png"
        continue
    fi
    [ -f "$png" ] && [ "$png" -nt "$svg" ] && [ "$png" -nt "$theme" ] && continue
    mkdir -p "$(dirname "$png")"
    tmp=$png.tmp.$$
    if sed "$script" "$svg" | rsvg-convert -f png -o "$tmp" && [ -s "$tmp" ]; then
        mv -f "$tmp" "$png"
    else
        rm -f "$tmp"
        echo "render_dark_art: FAILED $svg" >&2
        status=1
    fi
done < <(awk -F'\t' '$1 == "file" { print $2 }' "$theme")
exit $status
