#!/usr/bin/env bash
# `make web`: Fovea for the browser, in BUILD_DIR (default build-web/):
#
#   tools/web_build.sh [BUILD_DIR]
#
# Installs what is missing (Debian's emscripten and the tools of the desktop build), builds the
# C libraries for wasm once (tools/web_deps.sh, cached in BUILD_DIR/deps), then the app. The
# result, ready to serve: index.html, fovea.js, fovea.wasm, fovea.data, manifest.webmanifest,
# sw.js and icons/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=${1:-build-web}
mkdir -p "$out"
out=$(cd "$out" && pwd)
jobs=${JOBS:-$(nproc)}

bash tools/install_deps.sh
missing=()
for p in emscripten dpkg-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

export NODE_PATH=/usr/share/nodejs
JOBS=$jobs bash tools/web_deps.sh "$out/deps"

if [ ! -f "$out/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=Release \
    "-DCMAKE_TOOLCHAIN_FILE=$root/tools/web_toolchain.cmake" "-DFOVEA_WEB_PREFIX=$out/deps/prefix"
fi
cmake --build "$out" -j"$jobs"
# The data file is packed when fovea.js links; newer assets than it mean packing again.
if [ -n "$(find "$out/web-assets" -newer "$out/fovea.data" -print -quit)" ]; then
  rm -f "$out/fovea.js"
  cmake --build "$out" -j"$jobs"
fi
echo "Fovea for the web is in $out (serve that folder: make web-serve)"
