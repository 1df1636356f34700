#!/usr/bin/env bash
# Start-up time to the first presented frame and peak memory of Fovea, against a bare SDL2
# program that opens a window and presents one frame (tools/bare_sdl.c), on the same renderer.
#
#   tools/measure_startup.sh [BUILD_DIR] [RUNS]        (defaults: build, 20)
#
# Headless by default (SDL_VIDEODRIVER=offscreen); set SDL_VIDEODRIVER=x11 under Xvfb
# (xvfb-run -a tools/measure_startup.sh) to measure through an X server.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
runs=${2:-20}
fovea=$build/fovea
[ -x "$fovea" ] || { echo "measure_startup: $fovea not found (build first)" >&2; exit 1; }
command -v /usr/bin/time >/dev/null || { echo "measure_startup: /usr/bin/time missing (package time)" >&2; exit 1; }

bare=$build/bare_sdl
if [ ! -x "$bare" ] || [ "$here/tools/bare_sdl.c" -nt "$bare" ] || [ "$0" -nt "$bare" ]; then
    cc -O2 -o "$bare" "$here/tools/bare_sdl.c" $(pkg-config --cflags --libs sdl2)
fi

export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export SDL_RENDER_DRIVER=${SDL_RENDER_DRIVER:-software}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Median, over RUNS runs, of the milliseconds from just before the program starts to the moment it
# reports its first presented frame ("first frame presented <ns since the epoch>" on stderr).
median_ms() {
    local samples=()
    for _ in $(seq "$runs"); do
        local t0 line
        t0=$(date +%s%N)
        line=$(timeout 60 "$@" 2>&1 >/dev/null | grep -m1 '^first frame presented ') ||
            { echo "measure_startup: '$*' reported no presented frame (is this fovea built with SDL?)" >&2; exit 1; }
        samples+=($(( (${line##* } - t0) / 1000 )))
    done
    printf '%s\n' "${samples[@]}" | sort -n | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.1f", m/1000}'
}

peak_kb() {
    /usr/bin/time -f %M -o "$tmp/rss" timeout 60 "$@" >/dev/null 2>&1 || { echo "measure_startup: '$*' failed" >&2; exit 1; }
    tail -n 1 "$tmp/rss"
}

timeout 60 env FOVEA_EXIT_AFTER=first-frame "$fovea" --prefs "$tmp/prefs.sqlite3" >/dev/null 2>&1 || { echo "measure_startup: fovea did not present a frame (built without SDL?)" >&2; exit 1; }  # creates the preferences file, warms the file cache
"$bare" 2>/dev/null

bare_ms=$(median_ms "$bare")
fovea_ms=$(median_ms env FOVEA_EXIT_AFTER=first-frame "$fovea" --prefs "$tmp/prefs.sqlite3")
bare_kb=$(peak_kb "$bare")
first_kb=$(peak_kb env FOVEA_EXIT_AFTER=first-frame "$fovea" --prefs "$tmp/prefs.sqlite3")
content_kb=$(peak_kb env FOVEA_EXIT_AFTER=content "$fovea" --prefs "$tmp/prefs.sqlite3")

echo "video driver $SDL_VIDEODRIVER, renderer $SDL_RENDER_DRIVER, median of $runs runs"
awk -v b="$bare_ms" -v f="$fovea_ms" 'BEGIN {printf "start -> first presented frame: bare %.1f ms, fovea %.1f ms, ratio %.2f (limit 2.00, aim 1.50)\n", b, f, f / b}'
awk -v b="$bare_kb" -v f="$first_kb" -v c="$content_kb" 'BEGIN {
    printf "peak RSS: bare %.1f MB; fovea %.1f MB at the first frame (+%.1f MB), %.1f MB with the content read (+%.1f MB; limit +30 MB)\n",
        b / 1024, f / 1024, (f - b) / 1024, c / 1024, (c - b) / 1024 }'
