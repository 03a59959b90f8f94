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
programs=(bench_events bench_common_tree bench_common_alloc bench_server bench_entities bench_ui_script)
cmake --build "$build" --target "${programs[@]}"

for program in "${programs[@]}"; do
  echo "=== $program"
  "$build/bench/$program" --benchmark_repetitions=10 --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.1 "$@"
done
