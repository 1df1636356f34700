#!/usr/bin/env bash
# The shipped content passes the same validation that start-up runs, the bank dump holds every
# record, and every question's picture is found.
set -euo pipefail
fovea=$1
assets=$2
"$fovea" --check-content --assets "$assets"
dump=$("$fovea" --dump-bank --assets "$assets")
count=$(printf '%s\n' "$dump" | wc -l)
[ "$count" -eq 570 ] || { echo "dump-bank printed $count records, expected 570"; exit 1; }
loaded=$(printf '%s\n' "$dump" | grep -c '"imageLoaded":true' || true)
missing=$(printf '%s\n' "$dump" | grep '"imageLoaded":false' || true)
[ -z "$missing" ] || { echo "pictures not found:"; printf '%s\n' "$missing" | cut -c1-160; exit 1; }
[ "$loaded" -eq 48 ] || { echo "$loaded questions carry a picture, expected 48"; exit 1; }
