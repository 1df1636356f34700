#!/usr/bin/env bash
# What the browser test of the web build needs (`make web-test-deps`; `make web` and
# `make web-test` run it too): Debian's chromium and firefox-esr with node and npm
# (tools/install_deps.sh web), and the test's npm modules (web/test/package.json and its lock
# file), installed once per machine into
# $FOVEA_CACHE/web-test/<hash of the two files and node's major version>/ (FOVEA_CACHE defaults to
# ~/.cache/fovea). Does nothing when everything is there.
#
#   tools/web_test_deps.sh           installs what is missing
#   tools/web_test_deps.sh --where   prints the folder holding node_modules/ (installs nothing)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${FOVEA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/fovea}

modules_dir() {
  local node_major
  node_major=$(node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo none)
  echo "$cache/web-test/$({ cat "$root/web/test/package.json" "$root/web/test/package-lock.json"; echo "node $node_major"; } |
    sha256sum | cut -c1-16)"
}

if [ "${1:-}" = "--where" ]; then
  modules_dir
  exit 0
fi

bash "$root/tools/install_deps.sh" web

dir=$(modules_dir)
[ -f "$dir/.installed" ] && exit 0
mkdir -p "$dir"
(
  flock 9
  [ -f "$dir/.installed" ] && exit 0
  echo "Installing the browser test's npm modules into $dir"
  cp "$root/web/test/package.json" "$root/web/test/package-lock.json" "$dir/"
  rm -rf "$dir/node_modules"
  # puppeteer-core drives the browsers installed above: it downloads none of its own.
  (cd "$dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
  touch "$dir/.installed"
) 9>"$dir.lock"
