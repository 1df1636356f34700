#!/usr/bin/env bash
# The shipped content passes the same validation that start-up runs, and the bank dump holds
# every record.
set -euo pipefail
fovea=$1
assets=$2
"$fovea" --check-content --assets "$assets"
count=$("$fovea" --dump-bank --assets "$assets" | wc -l)
[ "$count" -eq 570 ] || { echo "dump-bank printed $count records, expected 570"; exit 1; }
