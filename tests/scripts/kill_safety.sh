#!/usr/bin/env bash
# Progress survives SIGKILL at any moment: see kill_safety.py. FOVEA_KILL_TRIALS sets the number
# of trials (default 50), FOVEA_KILL_JOBS how many run at once, FOVEA_KILL_SEED the first seed.
set -euo pipefail
exec python3 "$(dirname "$0")/kill_safety.py" "$1" "$2"
