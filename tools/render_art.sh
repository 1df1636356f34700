#!/usr/bin/env bash
# Render every SVG source under SRC_DIR to OUT_DIR/<same relative path>.png
# with rsvg-convert, at the SVG's own width/height.
#
#   tools/render_art.sh SRC_DIR OUT_DIR [--overrides DIR]
#   tools/render_art.sh --overrides DIR OUT_DIR       (override step only)
#
# Render step: a PNG is (re)rendered only when it is missing or older than its
# SVG, so a run with nothing changed is fast.  Renders go to a temporary file
# first, so a failed render never leaves a half-written PNG behind.  The script
# exits non-zero when any render fails (after trying all of them).
#
# Override step (--overrides DIR): every raster (.png, .jpg, .jpeg) found under
# DIR sits at a resource path (its relative path without extension) and wins
# over the generated image: it is copied into OUT_DIR at the same relative
# path, the SVG of that resource is not rendered, and a generated PNG with a
# different extension is removed so only one file answers the resource path.
# When an override is later removed, the copied file is deleted again (the
# list lives in OUT_DIR/.overrides) so the SVG is rendered once more.  A later
# run without --overrides still skips the resources in that list.

set -u

usage() {
    echo "usage: $0 SRC_DIR OUT_DIR [--overrides DIR]" >&2
    echo "       $0 --overrides DIR OUT_DIR" >&2
    exit 2
}

src_dir=""
out_dir=""
ovr_dir=""
positional=()
while [ $# -gt 0 ]; do
    case "$1" in
        --overrides)
            [ $# -ge 2 ] || usage
            ovr_dir="$2"
            shift 2
            ;;
        -h|--help) usage ;;
        *)
            positional+=("$1")
            shift
            ;;
    esac
done

case ${#positional[@]} in
    2) src_dir="${positional[0]}"; out_dir="${positional[1]}" ;;
    1) [ -n "$ovr_dir" ] || usage; out_dir="${positional[0]}" ;;
    *) usage ;;
esac

command -v rsvg-convert >/dev/null 2>&1 || { echo "render_art: rsvg-convert not found" >&2; exit 1; }
if [ -n "$src_dir" ] && [ ! -d "$src_dir" ]; then
    echo "render_art: source directory '$src_dir' does not exist" >&2; exit 1
fi
if [ -n "$ovr_dir" ] && [ ! -d "$ovr_dir" ]; then
    echo "render_art: overrides directory '$ovr_dir' does not exist" >&2; exit 1
fi
mkdir -p "$out_dir" || exit 1

manifest="$out_dir/.overrides"

# Resource paths (relative, without extension) that have a raster override.
declare -A overridden=()
override_files=()
if [ -n "$ovr_dir" ]; then
    while IFS= read -r -d '' f; do
        rel="${f#"$ovr_dir"/}"
        override_files+=("$rel")
        overridden["${rel%.*}"]=1
    done < <(find "$ovr_dir" -type f \( -iname '*.png' -o -iname '*.jpg' -o -iname '*.jpeg' \) -print0 | sort -z)

    # Overrides that disappeared since the last run: drop their copies so the
    # generated image comes back.
    if [ -f "$manifest" ]; then
        while IFS= read -r rel; do
            [ -n "$rel" ] || continue
            if [ ! -f "$ovr_dir/$rel" ]; then
                rm -f -- "$out_dir/$rel"
            fi
        done < "$manifest"
    fi
elif [ -f "$manifest" ]; then
    # Render step alone: keep honouring the overrides copied by an earlier
    # run, so a .jpg override never gets a generated .png next to it.
    while IFS= read -r rel; do
        [ -n "$rel" ] && [ -f "$out_dir/$rel" ] && overridden["${rel%.*}"]=1
    done < "$manifest"
fi

status=0

# ---- render step ----------------------------------------------------------
if [ -n "$src_dir" ]; then
    todo=()
    while IFS= read -r -d '' svg; do
        rel="${svg#"$src_dir"/}"
        res="${rel%.svg}"
        [ -n "${overridden[$res]+x}" ] && continue
        png="$out_dir/$res.png"
        if [ ! -f "$png" ] || [ "$svg" -nt "$png" ]; then
            todo+=("$rel")
        fi
    done < <(find "$src_dir" -type f -name '*.svg' -print0 | sort -z)

    if [ ${#todo[@]} -gt 0 ]; then
        echo "render_art: rendering ${#todo[@]} SVG file(s) into $out_dir"
        jobs_n=$(nproc 2>/dev/null || echo 4)
        # One rsvg-convert per file, in parallel; xargs exits non-zero when
        # any of them fails.
        # shellcheck disable=SC2016  # the inner script expands its own $1..$3
        printf '%s\0' "${todo[@]}" | xargs -0 -n 1 -P "$jobs_n" sh -c '
            src=$1; out=$2; rel=$3
            res=${rel%.svg}
            png="$out/$res.png"
            mkdir -p "$(dirname "$png")" || exit 1
            tmp="$png.tmp.$$"
            if rsvg-convert -f png -o "$tmp" "$src/$rel" && [ -s "$tmp" ]; then
                mv -f "$tmp" "$png"
            else
                rm -f "$tmp"
                echo "render_art: FAILED $src/$rel" >&2
                exit 1
            fi
        ' render "$src_dir" "$out_dir" || status=1
    fi
fi

# ---- override step --------------------------------------------------------
if [ -n "$ovr_dir" ]; then
    : > "$manifest.tmp"
    for rel in ${override_files[@]+"${override_files[@]}"}; do
        dest="$out_dir/$rel"
        mkdir -p "$(dirname "$dest")" || { status=1; continue; }
        if ! cmp -s "$ovr_dir/$rel" "$dest"; then
            cp -f -- "$ovr_dir/$rel" "$dest" || { status=1; continue; }
            echo "render_art: override $rel"
        fi
        # Only one file per resource path: drop the generated PNG when the
        # override has another extension.
        res="${rel%.*}"
        if [ "$dest" != "$out_dir/$res.png" ]; then
            rm -f -- "$out_dir/$res.png"
        fi
        printf '%s\n' "$rel" >> "$manifest.tmp"
    done
    mv -f "$manifest.tmp" "$manifest"
fi

exit $status
