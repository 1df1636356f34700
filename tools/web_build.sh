#!/usr/bin/env bash
# `make web`: Fovea for the browser, in BUILD_DIR (default build-web/):
#
#   tools/web_build.sh [BUILD_DIR]
#
# Installs what is missing (tools/install_deps.sh web: the desktop build's tools, Debian's
# emscripten, and the browsers, node and npm modules of the browser test), builds the C
# libraries for wasm once (tools/web_deps.sh), then the app. The result, ready to serve:
# index.html, fovea.js, fovea.wasm, fovea.data, files/, manifest.webmanifest, sw.js, icons/ and
# p/ (the credits and privacy pages), with precompressed copies (.gz, .br) of the files that
# compress.
#
# The libraries take minutes to build and do not depend on the checkout, only on the scripts
# that build them and on the compiler: they are kept outside it, in
# $FOVEA_CACHE/web-deps/<hash of those and our patches> (FOVEA_CACHE defaults to ~/.cache/fovea), so every
# clone on this machine, CI's fresh one included, builds them once.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=${1:-build-web}
mkdir -p "$out"
out=$(cd "$out" && pwd)
jobs=${JOBS:-$(nproc)}

bash tools/install_deps.sh web

# The browser test's npm modules too, once per machine (tools/web_test_deps.sh): a build
# folder is what makes `make test` run that test.
bash tools/web_test_deps.sh

export NODE_PATH=/usr/share/nodejs
cache=${FOVEA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/fovea}
key=$({ cat tools/web_deps.sh tools/web_toolchain.cmake tools/web_*.patch; emcc --version | sed -n 1p; } | sha256sum | cut -c1-16)
deps=$cache/web-deps/$key
mkdir -p "$deps"
# Two builds on this machine at once (two clones, or CI beside a developer) share the folder:
# one builds, the other waits and then finds the libraries ready.
(
  flock 9
  JOBS=$jobs bash tools/web_deps.sh "$deps"
) 9>"$deps/.lock"

# A build folder configured against other libraries (the scripts or the compiler changed) is
# configured again: its cached package paths point into the old folder.
configured=$(sed -n 's/^FOVEA_WEB_PREFIX:[A-Z]*=//p' "$out/CMakeCache.txt" 2>/dev/null || true)
if [ -f "$out/CMakeCache.txt" ] && [ "$configured" != "$deps/prefix" ]; then
  rm -rf "$out/CMakeCache.txt" "$out/CMakeFiles"
fi
if [ ! -f "$out/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=Release \
    "-DCMAKE_TOOLCHAIN_FILE=$root/tools/web_toolchain.cmake" "-DFOVEA_WEB_PREFIX=$deps/prefix"
fi
cmake --build "$out" -j"$jobs"
# The data file is packed when fovea.js links; newer boot files than it mean packing again.
if [ -n "$(find "$out/web-boot" -newer "$out/fovea.data" -print -quit)" ]; then
  rm -f "$out/fovea.js"
  cmake --build "$out" -j"$jobs"
fi
echo "Fovea for the web is in $out (serve that folder: make web-serve)"
