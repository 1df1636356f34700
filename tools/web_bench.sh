#!/usr/bin/env bash
# `make web-bench`: how fast the web build starts on a mid phone (web/test/bench.mjs): Debian's
# chromium with its CPU slowed 4× and its network held to 9 Mbit/s down with a 150 ms round
# trip, loading the app from tools/web_serve.py (the server of `make web-serve`) on this
# machine. First and repeat visits, against the targets; exit status 1 when one is missed.
#
#   tools/web_bench.sh [WEB_BUILD_DIR]        RUNS=N sets the number of runs (default 3)
#
# Installs nothing (`make web-test-deps` does). The figures also go to WEB_BUILD_DIR/bench.json.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
web=$(cd "${1:-$root/build-web}" && pwd)
[ -f "$web/fovea.js" ] || { echo "no web build in $web (make web builds it)" >&2; exit 2; }
modules=$(bash "$root/tools/web_test_deps.sh" --where)
[ -f "$modules/.installed" ] || { echo "the npm modules are not in $modules (make web-test-deps)" >&2; exit 2; }
log=$(mktemp)
python3 "$root/tools/web_serve.py" --quiet --port 0 "$web" >"$log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true; rm -f "$log"' EXIT
url=
for _ in $(seq 100); do
  url=$(sed -n 's/^Fovea at \(http[^ ]*\) .*/\1/p' "$log")
  [ -n "$url" ] && break
  sleep 0.1
done
[ -n "$url" ] || { echo "the server did not start:" >&2; cat "$log" >&2; exit 1; }
echo "serving $web at $url"
node "$root/web/test/bench.mjs" --url "$url" --npm "$modules" --runs "${RUNS:-3}" --out "$web/bench.json"
