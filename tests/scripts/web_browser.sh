#!/usr/bin/env bash
# The web build in a real browser (web/test/browser_test.mjs): Debian's chromium driven by
# playwright-core, at phone size, with real touch and mouse taps.
#
#   tests/scripts/web_browser.sh FOVEA_BINARY ASSETS_DIR [WEB_BUILD_DIR]
#
# The desktop binary gives the question bank (the test knows the right answers from it). The
# web build is WEB_BUILD_DIR, else $FOVEA_WEB_BUILD, else build-web/ in the checkout. Without
# one, or without chromium, node or playwright-core, the test is skipped (exit 77): `make web`
# builds it and installs them. Screenshots and figures go to WEB_BUILD_DIR/test-output/.
set -euo pipefail
fovea=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
web=${3:-${FOVEA_WEB_BUILD:-$root/build-web}}
if [ ! -f "$web/fovea.js" ] || [ ! -f "$web/index.html" ] || [ ! -f "$web/sw.js" ]; then
  echo "skipped: no web build in $web (make web builds it)"
  exit 77
fi
web=$(cd "$web" && pwd)
# One run at a time per web build (several build folders' ctest may point here).
exec 9>"$web/.browser-test.lock"
flock 9

missing=()
command -v chromium >/dev/null || missing+=(chromium)
command -v node >/dev/null || missing+=(node)
npm_dir=$web/npm
version=$(sed -n 's/.*"playwright-core": *"\([^"]*\)".*/\1/p' "$root/web/test/package.json")
[ "$(cat "$npm_dir/.installed" 2>/dev/null)" = "$version" ] || missing+=("playwright-core $version in $npm_dir")
if [ ${#missing[@]} -gt 0 ]; then
  echo "skipped: missing ${missing[*]} (make web installs them)"
  exit 77
fi

out=$web/test-output
rm -rf "$out"
mkdir -p "$out"
"$fovea" --dump-bank >"$out/bank.jsonl" 2>/dev/null
timeout 540 node "$root/web/test/browser_test.mjs" --site "$web" --bank "$out/bank.jsonl" --npm "$npm_dir" --out "$out"
