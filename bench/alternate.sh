#!/usr/bin/env bash
# Runs two builds of one benchmark program alternately, so that both see the
# same machine load: before/after comparisons on a shared host.
# Usage: bench/alternate.sh OLD-PROGRAM NEW-PROGRAM [rounds] [benchmark flags...]
#   e.g. bench/alternate.sh build-bench/base/bench/bench_entities \
#          build-bench/bench/bench_entities 5 --benchmark_filter=queued
set -euo pipefail
old=$1
new=$2
rounds=${3:-5}
shift 3 || shift $#
for ((round = 1; round <= rounds; ++round)); do
  for program in "$old" "$new"; do
    echo "=== round $round: $program (load $(cut -d' ' -f1 /proc/loadavg))"
    "$program" --benchmark_min_time=0.2 "$@" 2>&1 | grep -E "_(median|cv) " || true
  done
done
