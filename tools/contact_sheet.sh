#!/usr/bin/env bash
# Lay every PNG under ASSET_DIR (recursively) on one contact sheet, each tile
# labelled with its resource path (relative path without ".png"), so a
# reviewer can judge all images at a glance.
#
#   tools/contact_sheet.sh ASSET_DIR OUT.png
#
# Tiles are 240 px; images keep their proportions and are never enlarged.
# The tile background is a mid-light grey so white buttons and cards as well
# as dark glyphs on transparency stay visible.

set -eu

[ $# -eq 2 ] || { echo "usage: $0 ASSET_DIR OUT.png" >&2; exit 2; }
asset_dir="${1%/}"
out="$2"
[ -d "$asset_dir" ] || { echo "contact_sheet: '$asset_dir' is not a directory" >&2; exit 1; }
command -v montage >/dev/null 2>&1 || { echo "contact_sheet: ImageMagick montage not found" >&2; exit 1; }

here="$(cd "$(dirname "$0")" && pwd)"
font="$here/../assets/fonts/NotoSans-Regular.ttf"
font_args=()
[ -f "$font" ] && font_args=(-font "$font")

args=()
count=0
while IFS= read -r -d '' f; do
    rel="${f#"$asset_dir"/}"
    res="${rel%.png}"
    # Two-line label: folder on the first line, name on the second, so long
    # clinical paths fit under a 240 px tile.  Escape ImageMagick's % and \.
    case "$res" in
        */*) label="${res%/*}/"$'\n'"${res##*/}" ;;
        *)   label="$res" ;;
    esac
    label="${label//\\/\\\\}"
    label="${label//%/%%}"
    args+=(-label "$label" "$f")
    count=$((count + 1))
done < <(find "$asset_dir" -type f -name '*.png' -print0 | sort -z)

[ "$count" -gt 0 ] || { echo "contact_sheet: no PNG under $asset_dir" >&2; exit 1; }

mkdir -p "$(dirname "$out")"
montage ${font_args[@]+"${font_args[@]}"} -pointsize 13 -fill '#17212B' \
    -background '#C9D3DD' -bordercolor '#F3F6F9' \
    -geometry '240x240>+10+10' -tile 8x \
    "${args[@]}" "$out"
echo "contact_sheet: $count image(s) -> $out"
