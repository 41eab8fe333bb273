#!/usr/bin/env bash
# Installs what is missing and builds and tests the game twice, warnings as errors both times:
#   1. GCC, a debug build: every test;
#   2. clang, as phones build, with AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer's
#      coverage: every test again but the long plays (below), then each fuzz target replays its
#      seed corpus and fuzzes for a few seconds.
# The sanitizers are in one build, not both: the tests run under them once, and the fuzz
# targets need them. The clang build serves both the tests and the fuzz targets, so nothing is
# compiled twice. (The sanitized GCC build of build-test/, as the soak uses it, is
# `cmake -B build-test -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=ON`.)
#
#   KORVANE_CLANG=0        leave the clang build out (GCC only)
#   KORVANE_GCC_BUILD_DIR, KORVANE_CLANG_BUILD_DIR   where the builds go (build-gcc, build-clang)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"

jobs="$(nproc)"
started=$SECONDS
stage() { echo "== $1 ($(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s in)"; }

# Tests never touch the player's real data folder. Further arguments go to ctest.
run_tests() {
  export XDG_DATA_HOME="$1/test-data"
  mkdir -p "$XDG_DATA_HOME"
  ctest --test-dir "$1" --output-on-failure -j "$jobs" "${@:2}"
}

# Under the sanitizers, unoptimised, these run five times slower than in the GCC build and would
# take half of CI: they play many whole races or careers (every offered form across every stage,
# every stage at the top upgrade levels, the bots' sweeps, the simulator, kills at every moment of
# a claim, a run of the meta loop). The GCC build runs them; the sanitized build runs every other
# test, one whole race of every stage (the stage sweep) among them, and scripts/soak.sh plays
# thousands of races under the sanitizers.
long_play='^(ShippedStages/TrackCrossing\.|TopLevels/|HeadlessBots\.|SimCommand\.|RewardKill\.|HeadlessLoop\.)'


stage "GCC build"
build="${KORVANE_GCC_BUILD_DIR:-$root/build-gcc}"
# A development build without debug information: a fifth of the compile time, and nothing here
# reads it (the sanitizers' stack traces come from the clang build).
CC=gcc CXX=g++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="" \
  -DKORVANE_SANITIZE=OFF -DKORVANE_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs"
stage "GCC tests"
run_tests "$build"

if [ "${KORVANE_CLANG:-1}" != 0 ]; then
  stage "clang build"
  clang_build="${KORVANE_CLANG_BUILD_DIR:-$root/build-clang}"
  # A development build (the developer panel is in the scene, as the tests expect), not optimised:
  # optimising takes twice as long as the rest of the compile, more than the tests and the brief
  # fuzzing win back. Line tables are enough for the sanitizers' reports.
  CC=clang CXX=clang++ cmake -S "$root" -B "$clang_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-gline-tables-only" -DKORVANE_SANITIZE=ON -DKORVANE_FUZZ=ON -DKORVANE_WERROR=ON >/dev/null
  cmake --build "$clang_build" -j "$jobs"
  stage "clang tests"
  run_tests "$clang_build" -E "$long_play"
  # The readers of outside input under libFuzzer. Long runs: scripts/fuzz.sh TARGET SECONDS.
  stage "fuzzing"
  KORVANE_FUZZ_BUILD_DIR="$clang_build" KORVANE_FUZZ_JOBS="$jobs" bash "$root/scripts/fuzz.sh" --ci 3
fi
stage "done"
