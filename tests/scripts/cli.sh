#!/usr/bin/env bash
# The command line: help, version, bad options, and a damaged content folder that stops start-up.
set -euo pipefail
fovea=$1
assets=$2
"$fovea" --help | grep -q -- "--automation"
# Every key the window answers is listed.
for key in "Tab, Shift+Tab" "Return, Space" "1, 2, 3" "Esc" "+ and -" "arrow keys" "Page Up" "F11"; do
    "$fovea" --help | grep -qF -- "$key" || { echo "--help does not list $key"; exit 1; }
done
"$fovea" --version | grep -q "^fovea "
if "$fovea" --frobnicate 2>/dev/null; then echo "unknown option accepted"; exit 1; fi
if "$fovea" --seed abc 2>/dev/null; then echo "bad seed accepted"; exit 1; fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp -r "$assets/content" "$tmp/"
printf '{ "category": "Basics", ' > "$tmp/content/Basics.json"
if "$fovea" --check-content --assets "$tmp" 2>"$tmp/err"; then echo "broken content accepted"; exit 1; fi
grep -q "Basics.json" "$tmp/err"
