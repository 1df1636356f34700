#!/usr/bin/env bash
# Lays out the web page beside the built fovea.js/.wasm/.data:
#
#   tools/web_page.sh SOURCE_DIR BUILD_DIR
#
# index.html, the web manifest and the credits and privacy pages (p/) as they are in web/, the
# icons rendered from the app icon's SVG, and the service worker with its cache named after a
# hash of every file it serves (a new build therefore replaces the cache on the phone; an
# unchanged one keeps it).
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 SOURCE_DIR BUILD_DIR" >&2; exit 2; }
src=$1
out=$2
icon=$src/art/UI/AppIcon.svg
# The icon's own blue: fills the corners where a launcher masks the icon to its own shape.
fill='#0B6E99'

for f in fovea.js fovea.wasm fovea.data; do
  [ -f "$out/$f" ] || { echo "web_page: $out/$f is missing" >&2; exit 1; }
done
cp "$src/web/index.html" "$src/web/manifest.webmanifest" "$out/"
# The credits and privacy pages, at the same p/ paths as on the desktop.
mkdir -p "$out/p"
cp "$src/web/p/credits.html" "$src/web/p/privacy-policy.html" "$out/p/"

mkdir -p "$out/icons"
render() {  # size, file, extra rsvg-convert options
  local size=$1 file=$out/icons/$2
  shift 2
  if [ ! -f "$file" ] || [ "$icon" -nt "$file" ] || [ "$0" -nt "$file" ]; then
    rsvg-convert -w "$size" -h "$size" "$@" -o "$file" "$icon"
  fi
}
render 192 icon-192.png
render 512 icon-512.png
render 180 icon-180.png --background-color="$fill"   # iOS shows transparency as black
render 512 maskable-512.png --background-color="$fill"

files=(index.html fovea.js fovea.wasm fovea.data manifest.webmanifest
       icons/icon-180.png icons/icon-192.png icons/icon-512.png icons/maskable-512.png
       p/credits.html p/privacy-policy.html)
version=$(cd "$out" && cat "${files[@]}" | sha256sum | cut -c1-16)
sed "s/@FOVEA_CACHE_VERSION@/$version/" "$src/web/sw.js" >"$out/sw.js.new"
mv "$out/sw.js.new" "$out/sw.js"
