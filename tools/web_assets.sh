#!/usr/bin/env bash
# The assets as the web build serves them (tools/web_packs.py then splits them into its parts):
#
#   tools/web_assets.sh ASSETS_DIR OUT_DIR
#
# A copy of ASSETS_DIR in which every opaque PNG of 16 KB or more (the clinical pictures, the
# splash's smaller renderings) becomes a JPEG at quality 90 without chroma subsampling, when
# that saves at least a third: a phone downloads them, the splash's before the first frame. The
# resource loader finds either extension. Files already up to date are left alone; files gone
# from ASSETS_DIR go.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 ASSETS_DIR OUT_DIR" >&2; exit 2; }
src=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
min_bytes=16384
command -v convert >/dev/null && command -v identify >/dev/null ||
  { echo "web_assets: ImageMagick (convert, identify) is needed" >&2; exit 1; }

declare -A wanted=()
while IFS= read -r -d '' file; do
  rel=${file#"$src"/}
  target=$out/$rel
  mkdir -p "$(dirname "$target")"
  if [[ $rel == *.png ]] && [ "$(stat -c %s "$file")" -ge $min_bytes ]; then
    jpg=$out/${rel%.png}.jpg
    if [ -f "$jpg" ] && [ "$jpg" -nt "$file" ]; then
      wanted[$jpg]=1
      continue
    fi
    if [ -f "$target" ] && [ "$target" -nt "$file" ] && [ "$target" -nt "$0" ]; then
      wanted[$target]=1  # judged before: stays a PNG
      continue
    fi
    if [ "$(identify -format '%[opaque]' "$file" | tr '[:upper:]' '[:lower:]')" = true ]; then
      convert "$file" -quality 90 -sampling-factor 1x1 -strip "jpg:$jpg.new"
      if [ $(( $(stat -c %s "$jpg.new") * 3 )) -le $(( $(stat -c %s "$file") * 2 )) ]; then
        mv "$jpg.new" "$jpg"
        rm -f "$target"
        wanted[$jpg]=1
        continue
      fi
      rm -f "$jpg.new"
    fi
  fi
  if [ ! -f "$target" ] || [ "$file" -nt "$target" ]; then cp "$file" "$target"; fi
  wanted[$target]=1
done < <(find "$src" -type f -print0)

# What the assets no longer have.
while IFS= read -r -d '' file; do
  [ -n "${wanted[$file]+x}" ] || rm -f "$file"
done < <(find "$out" -type f -print0)
find "$out" -mindepth 1 -type d -empty -delete
