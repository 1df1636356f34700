#!/usr/bin/env bash
# The built sound effects are soft enough for full volume in a quiet room: each peaks near
# -14 dBFS and swells in without a hard attack (measured by tools/make_sounds.sh --measure).
set -euo pipefail
command -v sox >/dev/null 2>&1 || { echo "sox not installed: cannot measure the sounds"; exit 77; }
exec bash "$(dirname "$0")/../../tools/make_sounds.sh" --measure "$2"
