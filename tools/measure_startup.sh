#!/usr/bin/env bash
# Start-up time to the first presented frame and peak memory of Fovea, against a bare SDL2
# program that opens a window and presents one frame (tools/bare_sdl.c), on the same renderer.
#
#   tools/measure_startup.sh [BUILD_DIR] [RUNS]        (defaults: build, 20)
#
# Four settings, each measured as RUNS pairs (bare, fovea, bare, fovea ...) so that a machine
# whose speed drifts moves both alike; the ratio is the median of the pairs' ratios:
#   - SDL's offscreen driver, and an X window under Xvfb (when Xvfb is installed);
#   - each with SDL loading GL as usual, and with SDL_FRAMEBUFFER_ACCELERATION=0 (no GL at all,
#     where the app's own start-up costs stand out).
# Limits: 1.2x with GL loaded, 3x without; peak RSS at the first frame with the content read at
# most the bare program's + 25 MB. The exit status is 1 when a figure is over its limit.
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

export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export SDL_RENDER_DRIVER=${SDL_RENDER_DRIVER:-software}
tmp=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT

prefs=$tmp/prefs.sqlite3
fovea_cmd=(env FOVEA_EXIT_AFTER=first-frame "$fovea" --prefs "$prefs")

# Microseconds from just before the program starts to the moment it reports its first presented
# frame ("first frame presented <ns since the epoch>" on stderr).
start_us() {
    local t0 line
    t0=$(date +%s%N)
    line=$(timeout 60 "$@" 2>&1 >/dev/null | grep -m1 '^first frame presented ') ||
        { echo "measure_startup: '$*' reported no presented frame (is this fovea built with SDL?)" >&2; exit 1; }
    echo $(( (${line##* } - t0) / 1000 ))
}

median() { sort -g | awk '{a[NR]=$1} END {if (NR%2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }

peak_kb() {
    /usr/bin/time -f %M -o "$tmp/rss" timeout 60 "$@" >/dev/null 2>&1 || { echo "measure_startup: '$*' failed" >&2; exit 1; }
    tail -n 1 "$tmp/rss"
}

over=0
# measure LABEL LIMIT: one setting, the environment already set.
measure() {
    local label=$1 limit=$2 b f
    # Creates the preferences file and warms the file cache; not counted.
    timeout 60 "${fovea_cmd[@]}" >/dev/null 2>&1 || { echo "measure_startup: fovea did not present a frame ($label)" >&2; exit 1; }
    "$bare" 2>/dev/null
    : > "$tmp/bare" ; : > "$tmp/fovea"; : > "$tmp/ratio"
    for _ in $(seq "$runs"); do
        b=$(start_us "$bare") && f=$(start_us "${fovea_cmd[@]}") || exit 1
        echo "$b" >> "$tmp/bare"
        echo "$f" >> "$tmp/fovea"
        awk -v b="$b" -v f="$f" 'BEGIN {printf "%.4f\n", f / b}' >> "$tmp/ratio"
    done
    local bare_ms fovea_ms ratio
    bare_ms=$(median < "$tmp/bare")
    fovea_ms=$(median < "$tmp/fovea")
    ratio=$(median < "$tmp/ratio")
    local bare_kb content_kb first_kb
    bare_kb=$(for _ in 1 2 3; do peak_kb "$bare"; done | median)
    first_kb=$(for _ in 1 2 3; do peak_kb "${fovea_cmd[@]}"; done | median)
    content_kb=$(for _ in 1 2 3; do peak_kb env FOVEA_EXIT_AFTER=content "$fovea" --prefs "$prefs"; done | median)
    awk -v l="$label" -v b="$bare_ms" -v f="$fovea_ms" -v r="$ratio" -v lim="$limit" \
        -v bk="$bare_kb" -v fk="$first_kb" -v ck="$content_kb" 'BEGIN {
        printf "%-42s bare %6.1f ms  fovea %6.1f ms  ratio %.2f (limit %.1f) %s\n", l, b / 1000, f / 1000, r, lim,
            r <= lim ? "ok" : "OVER"
        printf "%-42s peak RSS bare %.1f MB, fovea %.1f MB at the first frame, %.1f MB with the content read (+%.1f MB; limit +25) %s\n",
            "", bk / 1024, fk / 1024, ck / 1024, (ck - bk) / 1024, (ck - bk) / 1024 <= 25 ? "ok" : "OVER"
        exit !(r <= lim && (ck - bk) / 1024 <= 25) }' || return 1
}

both_accelerations() {
    local where=$1
    (unset SDL_FRAMEBUFFER_ACCELERATION; measure "$where, GL loaded" 1.2) || over=1
    (SDL_FRAMEBUFFER_ACCELERATION=0 measure "$where, SDL_FRAMEBUFFER_ACCELERATION=0" 3.0) || over=1
}

echo "start -> first presented frame, median of $runs interleaved pairs; renderer $SDL_RENDER_DRIVER"
SDL_VIDEODRIVER=offscreen both_accelerations offscreen

if command -v Xvfb >/dev/null; then
    # A screen of a common desktop's size; Xvfb picks a free display number and writes it to fd 3.
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
    if [ -s "$tmp/display" ]; then
        DISPLAY=:$(head -n 1 "$tmp/display") SDL_VIDEODRIVER=x11 both_accelerations Xvfb
    else
        echo "Xvfb did not start: the X window settings are not measured"
    fi
else
    echo "Xvfb not installed (package xvfb): the X window settings are not measured"
fi
exit $over
