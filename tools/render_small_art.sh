#!/usr/bin/env bash
# Smaller renderings of the large art drawn at start-up (the splash, the logo, the window icon):
# every resource listed in LIST (art/small-sizes.txt) rendered again from its SVG at a half and a
# quarter of its width, as OUT_DIR/<name>.half.png and OUT_DIR/<name>.quarter.png. The renderer
# decodes the smallest one that is still as large as the picture is drawn, so a window a third of
# the canvas's size never decodes and scales down a full-size picture.
#
#   tools/render_small_art.sh SRC_DIR OUT_DIR LIST
#
# A file is rendered when it is missing or older than its SVG. A resource with a raster override
# under assets/ gets no smaller renderings: the override stands for it at every size.
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 SRC_DIR OUT_DIR LIST" >&2; exit 2; }
src=$1 out=$2 list=$3
command -v rsvg-convert >/dev/null || { echo "render_small_art: rsvg-convert not found" >&2; exit 1; }
status=0
while IFS= read -r res; do
    case $res in ''|'#'*) continue ;; esac
    svg=$src/$res.svg
    [ -f "$svg" ] || { echo "render_small_art: $svg is missing" >&2; status=1; continue; }
    if [ -f "$out/.overrides" ] && grep -q "^$res\.[A-Za-z]*$" "$out/.overrides"; then
        rm -f "$out/$res.half.png" "$out/$res.quarter.png"
        continue
    fi
    width=$(sed -n 's/.*<svg[^>]* width="\([0-9][0-9]*\)".*/\1/p' "$svg" | head -n 1)
    [ -n "$width" ] || { echo "render_small_art: $svg states no width" >&2; status=1; continue; }
    for variant in half:2 quarter:4; do
        png=$out/$res.${variant%:*}.png
        [ -f "$png" ] && [ "$png" -nt "$svg" ] && continue
        mkdir -p "$(dirname "$png")"
        tmp=$png.tmp.$$
        if rsvg-convert -f png -w $((width / ${variant#*:})) -o "$tmp" "$svg" && [ -s "$tmp" ]; then
            mv -f "$tmp" "$png"
        else
            rm -f "$tmp"
            echo "render_small_art: FAILED $svg at 1/${variant#*:}" >&2
            status=1
        fi
    done
done < "$list"
exit $status
