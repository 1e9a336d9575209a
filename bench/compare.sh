#!/usr/bin/env bash
# The reading benchmarks of two bench builds run in turn, three times each, so that the
# before and after figures come from one stretch of time on a noisy machine. Run from a
# scratch folder (the files are written there once):
#     bench/compare.sh /path/to/before/build/bench /path/to/build/bench > figures.txt
set -euo pipefail
before=$1
after=$2
for round in 1 2 3; do
  for build in "$before" "$after"; do
    echo "== $build round $round"
    "$build/bench/kovra_reading_bench" --benchmark_enable_random_interleaving=true
  done
done
