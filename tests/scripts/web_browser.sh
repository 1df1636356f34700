#!/usr/bin/env bash
# The web build in real browser engines (web/test/browser_test.mjs): Debian's chromium and
# firefox-esr, driven by puppeteer-core, at phone size and device pixel ratios 1 to 3, with
# real touch and mouse taps. Each engine runs the whole test on its own way of drawing without a
# GPU (Chromium: WebGL; headless Firefox: a 2D canvas) and the drawing checks on the other
# (Chromium with WebGL switched off; Firefox with a display, under xvfb-run, through WebGL). The
# runs go side by side, each on its own server and profile.
#
#   tests/scripts/web_browser.sh FOVEA_BINARY ASSETS_DIR [WEB_BUILD_DIR]
#
# The desktop binary gives the question bank (the test knows the right answers from it). The
# web build is WEB_BUILD_DIR, else $FOVEA_WEB_BUILD, else build-web/ in the checkout.
# FOVEA_BROWSERS picks the engines (default: "chromium firefox").
#
# Installs nothing (`make web-test-deps` does). Exits 77, skipped, when it cannot run: no web
# build, no npm modules, or an engine that is not installed. Screenshots and figures go to
# WEB_BUILD_DIR/test-output/<engine>-<drawing>/.
set -euo pipefail
fovea=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
web=${3:-${FOVEA_WEB_BUILD:-$root/build-web}}
skip() {
  echo "skipped: $*"
  exit 77
}
if [ ! -f "$web/fovea.js" ] || [ ! -f "$web/index.html" ] || [ ! -f "$web/sw.js" ]; then
  skip "no web build in $web (make web builds it)"
fi
web=$(cd "$web" && pwd)
command -v node >/dev/null || skip "node is not installed (make web-test-deps installs it)"
modules=$(bash "$root/tools/web_test_deps.sh" --where)
[ -f "$modules/.installed" ] || skip "the test's npm modules are not in $modules (make web-test-deps installs them)"
engines=(${FOVEA_BROWSERS:-chromium firefox})
for engine in "${engines[@]}"; do
  case $engine in
    chromium) command -v chromium >/dev/null || skip "chromium is not installed (make web-test-deps installs it)" ;;
    firefox)
      command -v firefox-esr >/dev/null || skip "firefox-esr is not installed (make web-test-deps installs it)"
      command -v xvfb-run >/dev/null || skip "xvfb-run is not installed (make deps installs it)" ;;
    *) echo "unknown engine in FOVEA_BROWSERS: $engine" >&2; exit 2 ;;
  esac
done

# One run at a time per web build (several build folders' ctest may point here).
exec 9>"$web/.browser-test.lock"
flock 9

out=$web/test-output
rm -rf "$out"
mkdir -p "$out"
"$fovea" --dump-bank >"$out/bank.jsonl" 2>/dev/null
runs=()
for engine in "${engines[@]}"; do
  case $engine in
    chromium) runs+=("chromium webgl full" "chromium software drawing") ;;
    firefox) runs+=("firefox software full" "firefox webgl drawing") ;;
  esac
done
pids=()
names=()
for run in "${runs[@]}"; do
  set -- $run
  name=$1-$2
  names+=("$name")
  mkdir -p "$out/$name"
  display=()
  [ "$1" = firefox ] && [ "$2" = webgl ] && display=(xvfb-run -a -s "-screen 0 1280x1024x24")
  timeout 540 "${display[@]}" node "$root/web/test/browser_test.mjs" --browser "$1" --drawing "$2" --pass "$3" \
    --site "$web" --bank "$out/bank.jsonl" --npm "$modules" --out "$out/$name" >"$out/$name/log.txt" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!names[@]}"; do
  code=0
  wait "${pids[$i]}" || code=$?
  echo "---- ${names[$i]} (exit $code) ----"
  grep -v '^screenshot: ' "$out/${names[$i]}/log.txt" || true
  [ "$code" -eq 0 ] || status=1
done
# Every run's checks in one closing line.
for name in "${names[@]}"; do grep -E '^[a-z]+-[a-z]+: [0-9]+ passed, [0-9]+ failed$' "$out/$name/log.txt" || echo "$name: 0 passed, 1 failed"; done |
  awk '$2 ~ /^[0-9]+$/ && $3 == "passed," { p += $2; f += $4 } END { printf "browsers: %d passed, %d failed\n", p, f }'
exit $status
