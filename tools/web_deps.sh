#!/usr/bin/env bash
# Builds the C libraries of the web build for WebAssembly from Debian's own source packages:
#
#   tools/web_deps.sh DEPS_DIR
#
# DEPS_DIR/prefix receives SDL2 2.26.5, freetype, SDL2_ttf, SDL2_image (its built-in stb
# decoders), SDL2_mixer (WAV only) and nlohmann-json, each as a static library with its CMake
# package files. Emscripten's own SDL "ports" are never used: they download code at build time.
# Fixes of our own to a library go in tools/web_<library>_*.patch (web_sdl2_highdpi.patch: the
# software renderer at the canvas's device-pixel size).
#
# The sources come through apt-get with a private state under DEPS_DIR/apt: its deb-src entries
# are made from the machine's own Debian sources at every run, and the system's apt state is not
# touched. Downloads and builds are kept in DEPS_DIR; a package is rebuilt only when its stamp is
# missing.
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: $0 DEPS_DIR" >&2; exit 2; }
deps=$(mkdir -p "$1" && cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
prefix=$deps/prefix
jobs=${JOBS:-$(nproc)}
export NODE_PATH=/usr/share/nodejs

for tool in emcc emcmake apt-get dpkg-source cmake; do
  command -v "$tool" >/dev/null || { echo "web_deps: $tool not found (make web installs it)" >&2; exit 1; }
done

# name of the source package, upstream version we build against
packages=(
  "libsdl2 2.26.5"
  "freetype 2.12.1"
  "libsdl2-ttf 2.20.1"
  "libsdl2-image 2.6.3"
  "libsdl2-mixer 2.6.2"
  "nlohmann-json3 3.11.2"
)

all_built() {
  for entry in "${packages[@]}"; do
    set -- $entry
    [ -f "$prefix/.stamp-$1-$2" ] || return 1
  done
}
if all_built; then exit 0; fi

# ---- sources -----------------------------------------------------------------------------
apt_dir=$deps/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts" "$deps/src"

# deb-src twins of the machine's enabled Debian entries (one-line and deb822 formats).
write_sources() {
  local out=$apt_dir/parts/fovea-web-src.sources
  : >"$out"
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    # deb [options] URI suite components...
    awk '$1 == "deb" {
           i = 2; opts = "";
           if ($2 ~ /^\[/) { while ($i !~ /\]$/) { opts = opts " " $i; i++ } opts = opts " " $i; i++ }
           uri = $i; suite = $(i + 1); comps = "";
           for (j = i + 2; j <= NF; j++) comps = comps " " $j;
           if (uri !~ /debian/) next;
           signed = "";
           if (match(opts, /signed-by=[^] ]+/)) signed = substr(opts, RSTART + 10, RLENGTH - 10);
           print "Types: deb-src"; print "URIs: " uri; print "Suites: " suite;
           print "Components:" comps;
           if (signed != "") print "Signed-By: " signed;
           print "" }' "$f" >>"$out"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # Stanzas are separated by blank lines; keep the Debian ones, as deb-src.
    awk 'function flush() {
           if (n > 0 && isdeb && uri ~ /debian/ && enabled) { for (k = 1; k <= n; k++) print lines[k]; print "" }
           n = 0; isdeb = 0; uri = ""; enabled = 1 }
         BEGIN { n = 0; enabled = 1 }
         /^[ \t]*#/ { next }
         /^[ \t]*$/ { flush(); next }
         /^Types:/ { if ($0 ~ /(^|[ \t])deb([ \t]|$)/) isdeb = 1; lines[++n] = "Types: deb-src"; next }
         /^URIs:/ { uri = $0 }
         /^Enabled:[ \t]*no/ { enabled = 0 }
         { lines[++n] = $0 }
         END { flush() }' "$f" >>"$out"
  done
  if ! grep -q '^Types: deb-src' "$out"; then
    echo "web_deps: no Debian entry in the machine's apt sources to take deb-src from" >&2
    exit 1
  fi
}

apt_opts=(
  -o "Dir::Etc::SourceList=/dev/null"
  -o "Dir::Etc::SourceParts=$apt_dir/parts"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
  -o "APT::Sandbox::User=root"
  -o "Debug::NoLocking=1"
)

fetched_index=0
fetch_source() {  # $1 source package, $2 upstream version; prints the unpacked directory
  local pkg=$1 version=$2 dir
  for dir in "$deps/src"/*/; do
    [ -f "$dir.fovea-$pkg" ] && { echo "${dir%/}"; return; }
  done
  if [ $fetched_index -eq 0 ]; then
    write_sources
    echo "web_deps: reading Debian's source index" >&2
    apt-get "${apt_opts[@]}" -qq update >&2
    fetched_index=1
  fi
  echo "web_deps: fetching the source of $pkg" >&2
  local work
  work=$(mktemp -d "$deps/src/.fetch-XXXXXX")
  (cd "$work" && apt-get "${apt_opts[@]}" -qq source "$pkg" >&2)
  dir=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n1)
  [ -n "$dir" ] || { echo "web_deps: apt-get source $pkg unpacked nothing" >&2; exit 1; }
  case "$(basename "$dir")" in
    *-"$version"*) ;;
    *) echo "web_deps: $pkg is $(basename "$dir") in Debian's index, expected upstream $version" >&2; exit 1 ;;
  esac
  local final=$deps/src/$(basename "$dir")
  rm -rf "$final"
  mv "$dir" "$final"
  touch "$final/.fovea-$pkg"
  rm -rf "$work"
  echo "$final"
}

# ---- builds ------------------------------------------------------------------------------
toolchain=$here/web_toolchain.cmake
common=(-G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release "-DCMAKE_TOOLCHAIN_FILE=$toolchain"
        "-DFOVEA_WEB_PREFIX=$prefix" "-DCMAKE_INSTALL_PREFIX=$prefix"
        -DBUILD_SHARED_LIBS=OFF "-DCMAKE_C_FLAGS=-O2 -fexceptions" "-DCMAKE_CXX_FLAGS=-O2 -fexceptions")

build_one() {  # $1 package, $2 version, $3 source dir, rest: cmake options
  local pkg=$1 version=$2 src=$3
  shift 3
  local out=$deps/build/$pkg
  rm -rf "$out"
  echo "web_deps: building $pkg $version for wasm" >&2
  cmake -S "$src" -B "$out" "${common[@]}" "$@" >"$deps/build-$pkg.log" 2>&1 ||
    { tail -n 40 "$deps/build-$pkg.log" >&2; exit 1; }
  { cmake --build "$out" -j"$jobs" && cmake --install "$out"; } >>"$deps/build-$pkg.log" 2>&1 ||
    { tail -n 40 "$deps/build-$pkg.log" >&2; exit 1; }
  touch "$prefix/.stamp-$pkg-$version"
}

mkdir -p "$prefix" "$deps/build"
for entry in "${packages[@]}"; do
  set -- $entry
  pkg=$1 version=$2
  [ -f "$prefix/.stamp-$pkg-$version" ] && continue
  src=$(fetch_source "$pkg" "$version")
  # Our fixes to a library's source (tools/web_<name>_*.patch), applied once to the unpacked copy.
  for fix in "$here"/web_"${pkg#lib}"_*.patch; do
    [ -f "$fix" ] || continue
    if ! patch -d "$src" -p1 -R --dry-run -s -f <"$fix" >/dev/null 2>&1; then
      echo "web_deps: applying $(basename "$fix")" >&2
      patch -d "$src" -p1 -N -s <"$fix" >&2
    fi
  done
  case "$pkg" in
    libsdl2)
      # No threads: the page runs on one thread, as the app does.
      build_one "$pkg" "$version" "$src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
        -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF ;;
    freetype)
      build_one "$pkg" "$version" "$src" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON ;;
    libsdl2-ttf)
      build_one "$pkg" "$version" "$src" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
        -DSDL2TTF_INSTALL=ON ;;
    libsdl2-image)
      build_one "$pkg" "$version" "$src" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
        -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
        -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
        -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_INSTALL=ON ;;
    libsdl2-mixer)
      # The sounds are WAV: every decoder library stays out.
      build_one "$pkg" "$version" "$src" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_INSTALL=ON \
        -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
        -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON ;;
    nlohmann-json3)
      build_one "$pkg" "$version" "$src" -DJSON_BuildTests=OFF -DJSON_Install=ON ;;
  esac
done
echo "web_deps: libraries ready in $prefix" >&2
