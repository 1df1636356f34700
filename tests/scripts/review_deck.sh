#!/usr/bin/env bash
# Round results, the round's review and the review deck through the driver: see review_deck.py.
set -euo pipefail
exec python3 "$(dirname "$0")/review_deck.py" "$1" "$2"
