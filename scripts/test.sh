#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# (warnings are errors) and runs every test.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"

build="${KORVANE_TEST_BUILD_DIR:-$root/build-test}"
jobs="$(nproc)"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=ON -DKORVANE_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs"

# Tests never touch the player's real data folder.
export XDG_DATA_HOME="$build/test-data"
mkdir -p "$XDG_DATA_HOME"
ctest --test-dir "$build" --output-on-failure -j "$jobs"

# The readers of outside input under libFuzzer (a clang build of its own): each target replays
# its seed corpus, then fuzzes for a few seconds. Long runs: scripts/fuzz.sh TARGET SECONDS.
KORVANE_FUZZ_JOBS="$jobs" bash "$root/scripts/fuzz.sh" --ci 3
