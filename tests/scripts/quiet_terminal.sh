#!/usr/bin/env bash
# What a user's terminal shows by default and with --verbose: see quiet_terminal.py.
set -euo pipefail
# This test reads the terminal itself, so in the sanitizer build a leak report from the window's
# graphics libraries (loaded by SDL, allocations with no module LeakSanitizer can name) would be
# taken for the app's output; leaks are checked by every other test of that build.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
exec python3 "$(dirname "$0")/quiet_terminal.py" "$1" "$2"
