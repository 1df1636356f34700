#!/usr/bin/env bash
# Installs the Debian 12 packages Fovea needs that are missing; does nothing when all are there.
#
#   tools/install_deps.sh          the desktop build, its tests and tools
#   tools/install_deps.sh web      those and the web build with its browser test (make web)
set -euo pipefail
packages=(cmake g++ make pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libsqlite3-dev sqlite3 libcurl4-openssl-dev nlohmann-json3-dev fonts-noto-core
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth librsvg2-bin imagemagick sox python3
  dpkg-dev lintian desktop-file-utils appstream)  # the install and package checks
case "${1:-}" in
  "") ;;
  web)
    # python3-fonttools cuts the fonts down, brotli precompresses what is served.
    packages+=(emscripten dpkg-dev chromium firefox-esr python3-fonttools brotli)
    # Node and npm may come from elsewhere than Debian (a nodejs build that carries its npm).
    command -v node >/dev/null || packages+=(nodejs)
    command -v npm >/dev/null || packages+=(npm)
    ;;
  *) echo "usage: $0 [web]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo_cmd=()
elif command -v sudo >/dev/null; then
  sudo_cmd=(sudo)
else
  echo "These packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
