#!/usr/bin/env bash
# Random-input stress: FOVEA_MONKEY_EVENTS events in all (default 50000), shared over
# FOVEA_MONKEY_SEEDS seeds (default 5, starting at FOVEA_MONKEY_FIRST_SEED, default 1), several
# seeds at once. A failing seed prints its event number; rerun it alone with
# `fovea --monkey EVENTS --seed S`.
set -euo pipefail
fovea=$1
assets=$2
events=${FOVEA_MONKEY_EVENTS:-50000}
seeds=${FOVEA_MONKEY_SEEDS:-5}
first=${FOVEA_MONKEY_FIRST_SEED:-1}
jobs=${FOVEA_MONKEY_JOBS:-$(nproc)}
per=$(( (events + seeds - 1) / seeds ))
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export fovea assets per out
status=0
seq "$first" $((first + seeds - 1)) | xargs -P "$jobs" -I{} sh -c \
  '"$fovea" --monkey "$per" --seed {} --assets "$assets" >"$out/{}.out" 2>"$out/{}.err" || echo {} >>"$out/failed"' \
  || status=1
if [ -s "$out/failed" ]; then
  for s in $(sort -n "$out/failed"); do
    echo "monkey: seed $s failed:"
    tail -n 40 "$out/$s.err"
  done
  exit 1
fi
[ "$status" -eq 0 ] || { echo "monkey: the runner itself failed"; exit 1; }
ok=$(cat "$out"/*.out | grep -c ': ok (' || true)
[ "$ok" -eq "$seeds" ] || { echo "monkey: $ok of $seeds seeds reported ok"; cat "$out"/*.out "$out"/*.err; exit 1; }
echo "monkey: $((per * seeds)) events over $seeds seeds (from $first): 0 failures"
