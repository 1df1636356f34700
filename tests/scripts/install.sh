#!/usr/bin/env bash
# The installed app: `cmake --install` into a temporary prefix and the Debian package unpacked into
# a folder both run from another working directory without the build tree and open the credits
# and privacy pages installed with them (the build tree its own copies); the desktop entry, the
# AppStream metadata and the package pass their validators. Exit 77 (a skip) when a tool the
# README's commands install is missing.
set -euo pipefail
fovea=$1
build=$(cd "$(dirname "$fovea")" && pwd)
for tool in desktop-file-validate appstreamcli lintian dpkg-deb dpkg-shlibdeps cpack; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (make deps installs it)"; exit 77; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
id=$(sed -n 's/^FOVEA_APP_ID:STRING=//p' "$build/CMakeCache.txt")

# The credits and privacy pages the settings open: the copies in PAGES as file:// addresses, or
# the site's when one was configured at build time (a placeholder such as example.org is none).
site=$(sed -n 's/^FOVEA_SITE_URL:STRING=//p' "$build/CMakeCache.txt")
case $site in "" | *example.* | *.example | *.example/* | *.invalid | *.invalid/* | *.test | *.test/*) site= ;; esac
check_pages() {
    local bin=$1 pages=$2 what=$3 out page want
    mkdir -p "$tmp/elsewhere"
    out=$(cd "$tmp/elsewhere" && printf '%s\n' '{"cmd":"advance","seconds":3.5}' '{"cmd":"tap","target":"SettingsButton"}' \
          '{"cmd":"tap","target":"CreditsButton"}' '{"cmd":"tap","target":"PrivacyPolicyButton"}' '{"cmd":"links"}' \
          '{"cmd":"quit"}' | "$bin" --automation --prefs ":memory:" | sed -n 5p)
    for page in credits.html privacy-policy.html; do
        if [ -n "$site" ]; then
            want=${site%/}/p/$page
        else
            grep -q '<html lang="en">' "$pages/$page" 2>/dev/null || { echo "$what: no page $pages/$page"; exit 1; }
            want=$(python3 -c 'import sys, urllib.parse; print("file://" + urllib.parse.quote(sys.argv[1]))' "$pages/$page")
        fi
        grep -qF "\"$want\"" <<<"$out" || { echo "$what: the settings do not open $want: $out"; exit 1; }
    done
}
# Run from the build tree, the pages are its own copies.
check_pages "$build/$(basename "$fovea")" "$build/p" "build tree"

# Runs an installed binary from a folder of its own and checks it uses the data beside it.
check_tree() {
    local bin=$1 data=$2 what=$3
    mkdir -p "$tmp/elsewhere"
    (cd "$tmp/elsewhere" && "$bin" --help) | grep -qF -- "(default: $data)" ||
        { echo "$what: the binary does not use $data"; exit 1; }
    (cd "$tmp/elsewhere" && "$bin" --check-content) || { echo "$what: --check-content failed"; exit 1; }
    local out
    out=$(cd "$tmp/elsewhere" && printf '%s\n' '{"cmd":"advance","seconds":3.5}' '{"cmd":"get","target":"Basics/LessonButton"}' \
          '{"cmd":"tap","target":"Basics/LessonButton"}' '{"cmd":"get","target":"PopupBoxBasics/StartButton"}' '{"cmd":"quit"}' |
          "$bin" --automation --prefs ":memory:")
    [ "$(grep -c '"ok":true' <<<"$out")" -ge 4 ] || { echo "$what: the automation session failed: $out"; exit 1; }
    grep -q '"visible":true' <<<"$(sed -n 4p <<<"$out")" || { echo "$what: the pop-up box did not open: $out"; exit 1; }
    check_pages "$bin" "$data/p" "$what"
}

# 1. A prefix install, then moved: the tree finds its data wherever it is.
cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
mv "$tmp/prefix" "$tmp/moved"
check_tree "$tmp/moved/bin/fovea" "$tmp/moved/share/fovea" "prefix install"
# Where a private mount namespace can be had (as root), the build folder is covered by an empty
# one for a run, which shows the installed tree needs nothing from it.
if unshare -m true 2>/dev/null; then
    unshare -m bash -c 'mount -t tmpfs none "$1" && cd "$2" && "$3" --check-content && [ -z "$(ls -A "$1")" ]' \
        _ "$build" "$tmp" "$tmp/moved/bin/fovea" || { echo "prefix install: fails without the build folder"; exit 1; }
fi
for f in "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" "share/icons/hicolor/scalable/apps/$id.svg" \
         "share/icons/hicolor/48x48/apps/$id.png" "share/icons/hicolor/512x512/apps/$id.png" \
         share/fovea/fonts/LICENSE-NotoSans.txt share/doc/fovea/copyright; do
    [ -f "$tmp/moved/$f" ] || { echo "not installed: $f"; exit 1; }
done
# The art and sounds are in the tree already rendered.
[ -n "$(find "$tmp/moved/share/fovea" -name '*.png' -print -quit)" ] || { echo "no rendered art installed"; exit 1; }
[ -n "$(find "$tmp/moved/share/fovea" \( -name '*.wav' -o -name '*.ogg' \) -print -quit)" ] || { echo "no sounds installed"; exit 1; }
desktop-file-validate "$tmp/moved/share/applications/$id.desktop"
appstreamcli validate --no-net --explain "$tmp/moved/share/metainfo/$id.metainfo.xml" >"$tmp/appstream" 2>&1 ||
    { cat "$tmp/appstream"; echo "appstreamcli reports errors"; exit 1; }

# 2. The Debian package: lintian finds no error, and unpacked anywhere it runs.
(cd "$tmp" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/package" >/dev/null)
deb=$(ls "$tmp"/package/fovea_*.deb)
lintian --no-tag-display-limit "$deb" >"$tmp/lintian" 2>&1 || true
if grep -q '^E:' "$tmp/lintian"; then cat "$tmp/lintian"; echo "lintian reports errors"; exit 1; fi
dpkg-deb -f "$deb" Depends | grep -q libsdl2 || { echo "the package's dependencies were not computed"; exit 1; }
dpkg-deb -x "$deb" "$tmp/unpacked"
check_tree "$tmp/unpacked/usr/bin/fovea" "$tmp/unpacked/usr/share/fovea" "unpacked package"

# 3. The web app installs under the same id and name.
src=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
python3 - "$src/web/manifest.webmanifest" "$id" <<'PY' || exit 1
import json, sys
m = json.load(open(sys.argv[1]))
if m.get("id") != sys.argv[2] or m.get("name") != "Fovea":
    sys.exit(f"web manifest: id {m.get('id')!r} and name {m.get('name')!r}, expected {sys.argv[2]!r} and 'Fovea'")
PY
