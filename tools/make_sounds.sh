#!/usr/bin/env bash
# Synthesise the three sound effects with sox:
#
#   tools/make_sounds.sh OUT_DIR
#
#   OUT_DIR/Audio/correct.wav  rising two-note chime          (0.55 s)
#   OUT_DIR/Audio/wrong2.wav   soft low descending two-tone   (0.55 s)
#   OUT_DIR/Audio/tada.wav     short bright arpeggio fanfare  (1.40 s)
#
# All are 44.1 kHz, 16-bit, mono.  They are played at full volume on every start (the
# volume is not kept), often in a quiet ward or library: each note swells in over 25 ms
# or more (no click, no harsh attack) and decays, and each clip's peak is set to
# -14 dBFS.  A clip is only regenerated when it is missing or older than this script.
#
#   tools/make_sounds.sh --measure DIR   prints each clip's peak and the level of its
#                                        first 5 ms, and fails when a peak is not within
#                                        1 dB of -14 dBFS or an onset is within 12 dB of it

set -eu

command -v sox >/dev/null 2>&1 || { echo "make_sounds: sox not found" >&2; exit 1; }

peak_db=-14

# measure DIR: the peak of every clip, and how loud its first 5 ms are (the attack).
measure() {
    local dir=$1/Audio bad=0 f peak onset
    for f in correct wrong2 tada; do
        [ -f "$dir/$f.wav" ] || { echo "make_sounds: $dir/$f.wav missing" >&2; return 1; }
        peak=$(sox "$dir/$f.wav" -n stats 2>&1 | awk '/^Pk lev dB/{print $4}')
        onset=$(sox "$dir/$f.wav" -n trim 0 0.005 stats 2>&1 | awk '/^Pk lev dB/{print $4}')
        echo "make_sounds: $f.wav peak $peak dBFS, first 5 ms $onset dBFS"
        awk -v p="$peak" -v t="$peak_db" 'BEGIN{exit !(p >= t - 1 && p <= t + 1)}' ||
            { echo "make_sounds: $f.wav peaks at $peak dBFS, not near $peak_db" >&2; bad=1; }
        awk -v o="$onset" -v p="$peak" 'BEGIN{exit !(o == "-inf" || o <= p - 12)}' ||
            { echo "make_sounds: $f.wav starts too hard ($onset dBFS in its first 5 ms)" >&2; bad=1; }
    done
    return $bad
}

if [ "${1:-}" = "--measure" ]; then
    [ $# -eq 2 ] || { echo "usage: $0 --measure DIR" >&2; exit 2; }
    measure "$2"
    exit
fi
[ $# -eq 1 ] || { echo "usage: $0 OUT_DIR" >&2; exit 2; }

out="$1/Audio"
mkdir -p "$out"
script="$0"

rate=44100
fmt=(-r "$rate" -b 16 -c 1)

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

needs() { [ ! -f "$1" ] || [ "$script" -nt "$1" ]; }

# note FILE FREQ LENGTH DELAY [PARTIAL_GAIN_DB] [ATTACK]
# A bell-like note: fundamental plus a quieter octave and twelfth partial,
# a short attack and a logarithmic (decaying) release, delayed by DELAY s.
note() {
    local file=$1 f=$2 len=$3 delay=$4 pg=${5:--14} att=${6:-0.03}
    local f2 f3
    f2=$(awk -v f="$f" 'BEGIN{printf "%.3f", 2*f}')
    f3=$(awk -v f="$f" 'BEGIN{printf "%.3f", 3*f}')
    sox -n "${fmt[@]}" "$tmp/p1.wav" synth "$len" sine "$f"
    sox -n "${fmt[@]}" "$tmp/p2.wav" synth "$len" sine "$f2" gain "$pg"
    sox -n "${fmt[@]}" "$tmp/p3.wav" synth "$len" sine "$f3" gain $((pg - 8))
    sox -m "$tmp/p1.wav" "$tmp/p2.wav" "$tmp/p3.wav" "${fmt[@]}" "$file" \
        fade q "$att" "$len" "$(awk -v l="$len" 'BEGIN{printf "%.3f", l*0.85}')" \
        fade l 0 "$len" "$(awk -v l="$len" 'BEGIN{printf "%.3f", l*0.85}')" \
        pad "$delay" 0
}

# finish OUT_FILE TOTAL_LENGTH NOTE_FILES...
# Mix the notes over a silent bed of the exact total length, add a final short
# fade and set the peak to -14 dBFS.
finish() {
    local dst=$1 total=$2
    shift 2
    sox -n "${fmt[@]}" "$tmp/bed.wav" trim 0 "$total"
    sox -m "$tmp/bed.wav" "$@" "${fmt[@]}" "$tmp/mix.wav" \
        trim 0 "$total" fade q 0.002 "$total" 0.02
    sox "$tmp/mix.wav" "${fmt[@]}" "$tmp/out.wav" gain -n "$peak_db"
    mv -f "$tmp/out.wav" "$dst"
    echo "make_sounds: wrote $dst"
}

# correct: E5 then A5, a rising perfect fourth, bright and short.
if needs "$out/correct.wav"; then
    note "$tmp/c1.wav" 659.255 0.30 0.00 -12
    note "$tmp/c2.wav" 880.000 0.43 0.11 -12
    finish "$out/correct.wav" 0.55 "$tmp/c1.wav" "$tmp/c2.wav"
fi

# wrong2: A4 then F4 (a soft falling major third, low and rounded: weak
# partials and a gentler attack so it never sounds harsh).
if needs "$out/wrong2.wav"; then
    note "$tmp/w1.wav" 440.000 0.28 0.00 -20 0.04
    note "$tmp/w2.wav" 349.228 0.38 0.17 -20 0.04
    finish "$out/wrong2.wav" 0.55 "$tmp/w1.wav" "$tmp/w2.wav"
fi

# tada: C5 E5 G5 arpeggio landing on a held C6 with the G5 and E5 under it.
if needs "$out/tada.wav"; then
    note "$tmp/t1.wav" 523.251 0.40 0.00 -12
    note "$tmp/t2.wav" 659.255 0.40 0.09 -12
    note "$tmp/t3.wav" 783.991 0.45 0.18 -12
    note "$tmp/t4.wav" 1046.502 1.10 0.28 -12
    note "$tmp/t5.wav" 783.991 1.05 0.30 -16
    note "$tmp/t6.wav" 659.255 1.05 0.30 -16
    finish "$out/tada.wav" 1.40 "$tmp/t1.wav" "$tmp/t2.wav" "$tmp/t3.wav" \
        "$tmp/t4.wav" "$tmp/t5.wav" "$tmp/t6.wav"
fi
