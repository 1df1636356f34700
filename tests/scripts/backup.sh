#!/usr/bin/env bash
# Backup and restore through the driver and the command line: see backup.py.
set -euo pipefail
exec python3 "$(dirname "$0")/backup.py" "$1" "$2"
