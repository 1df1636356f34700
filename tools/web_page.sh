#!/usr/bin/env bash
# Lays out the web page beside the built fovea.js/.wasm/.data and files/:
#
#   tools/web_page.sh SOURCE_DIR BUILD_DIR
#
# index.html as it is in web/ with the splash's art written into it (the page paints the splash
# before the code arrives), the web manifest and the credits and privacy pages (p/) as they are
# in web/, the icons rendered from the app icon's SVG, and the service worker with the app's
# asset files written into its list of files and its cache named after a hash of every file on
# that list (a new build therefore replaces the cache on the phone; an unchanged one keeps it).
# Then a gzip and a brotli copy beside each file that compresses (F.gz, F.br), for servers
# that send them to the browsers that accept them.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 SOURCE_DIR BUILD_DIR" >&2; exit 2; }
src=$1
out=$2
icon=$src/art/UI/AppIcon.svg
# The icon's own blue: fills the corners where a launcher masks the icon to its own shape.
fill='#0B6E99'

for f in fovea.js fovea.wasm fovea.data web-boot/listing.txt; do
  [ -f "$out/$f" ] || { echo "web_page: $out/$f is missing" >&2; exit 1; }
done
cp "$src/web/manifest.webmanifest" "$out/"
# The credits and privacy pages, at the same p/ paths as on the desktop.
mkdir -p "$out/p"
cp "$src/web/p/credits.html" "$src/web/p/privacy-policy.html" "$out/p/"

# The splash's background stretched over its box as the app stretches it, the logo placed by
# the page's script.
awk -v background="$src/art/UI/SplashBackground.svg" -v logo="$src/art/UI/Logo.svg" '
  function put(file, id, extra,   line, first) {
    first = 1
    while ((getline line < file) > 0) {
      if (first && line ~ /<svg /) { sub(/<svg /, "<svg id=\"" id "\" " extra, line); first = 0 }
      print line
    }
    close(file)
  }
  /@FOVEA_SPLASH_BACKGROUND@/ { put(background, "splash-background", "preserveAspectRatio=\"none\" "); next }
  /@FOVEA_SPLASH_LOGO@/ { put(logo, "splash-logo", ""); next }
  { print }' "$src/web/index.html" >"$out/index.html.new"
grep -q 'id="splash-background"' "$out/index.html.new" && grep -q 'id="splash-logo"' "$out/index.html.new" ||
  { echo "web_page: the splash art did not go into index.html" >&2; exit 1; }
mv "$out/index.html.new" "$out/index.html"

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

# The service worker's list: the pictures (the listing's plain files) where its marker is, as
# the page asks for them (each part of the path URL-encoded).
pictures=$(awk -F '\t' '$1 == "file" { print $2 }' "$out/web-boot/listing.txt" |
  /usr/bin/python3 -c 'import sys, urllib.parse
for line in sys.stdin:
    print("  %s," % repr("files/" + urllib.parse.quote(line.rstrip("\n"), safe="/")))')
PICTURES=$pictures awk '/@FOVEA_ASSET_FILES@/ { print ENVIRON["PICTURES"]; next } { print }' "$src/web/sw.js" >"$out/sw.js.new"
# Every file on that one list, read back from it, makes the version.
mapfile -t files < <(sed -n '/^const FILES = \[/,/^\];/p' "$out/sw.js.new" | grep -o "'[^']*'" | tr -d "'" |
  grep -v '^\./$' | /usr/bin/python3 -c 'import sys, urllib.parse
for line in sys.stdin: print(urllib.parse.unquote(line.rstrip("\n")))')
for f in "${files[@]}"; do
  [ -f "$out/$f" ] || { echo "web_page: $f is on the service worker's list but not in $out" >&2; exit 1; }
done
version=$(cd "$out" && cat "${files[@]}" | sha256sum | cut -c1-16)
sed -i "s/@FOVEA_CACHE_VERSION@/$version/" "$out/sw.js.new"
mv "$out/sw.js.new" "$out/sw.js"

# Precompressed copies of what compresses (not the JPEG and PNG pictures), made again when the
# file is newer.
compress() {
  local f=$1
  if [ ! -f "$f.gz" ] || [ "$f" -nt "$f.gz" ]; then gzip -9 -n -c "$f" >"$f.gz.new" && mv "$f.gz.new" "$f.gz"; fi
  if command -v brotli >/dev/null && { [ ! -f "$f.br" ] || [ "$f" -nt "$f.br" ]; }; then
    brotli -q 11 -c "$f" >"$f.br.new" && mv "$f.br.new" "$f.br"
  fi
}
for f in index.html fovea.js fovea.wasm fovea.data files/app.pack manifest.webmanifest sw.js p/credits.html p/privacy-policy.html; do
  compress "$out/$f"
done
