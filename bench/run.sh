#!/usr/bin/env bash
# Builds the benchmark programs in Release and runs each one with the
# settings the figures in bench/README.md were taken with: ten repetitions,
# the console showing their mean, median, deviation and variation, and each
# program's summary built from the medians.
# Usage: bench/run.sh [build-dir] [extra benchmark flags...]
#   (build-dir defaults to build-bench at the top of the tree)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
shift || true

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DARV_BUILD_TESTS=OFF
# Every program an area declares with arv_bench, so a new area needs no edit here.
programs=($(sed -n 's/^ *arv_bench( *\(bench_[a-z0-9_]*\).*/\1/p' "$root"/bench/*.cmake))
cmake --build "$build" --target "${programs[@]}"

for program in "${programs[@]}"; do
  echo "=== $program"
  "$build/bench/$program" --benchmark_repetitions=10 --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.1 "$@"
done
