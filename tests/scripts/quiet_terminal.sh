#!/usr/bin/env bash
# What a user's terminal shows by default and with --verbose: see quiet_terminal.py.
set -euo pipefail
exec python3 "$(dirname "$0")/quiet_terminal.py" "$1" "$2"
