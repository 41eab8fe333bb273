#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them, printing Google Benchmark's table
# (bytes_per_second / items_per_second columns). Extra arguments go to the benchmark binary,
# e.g. scripts/bench.sh --benchmark_filter=ParseTabDelimited
# KORVANE_BENCH_BUILD_DIR moves the build directory (default: build-bench/ in the repo).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
build="${KORVANE_BENCH_BUILD_DIR:-$root/build-bench}"
jobs="$(nproc)"
if [ "$jobs" -gt 4 ]; then
  jobs=4
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANE_BENCH=ON -DKORVANE_TESTS=OFF >/dev/null
cmake --build "$build" --target korvane_bench -j "$jobs"
"$build/bench/korvane_bench" "$@"
