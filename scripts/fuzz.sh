#!/usr/bin/env bash
# Fuzzes the readers of outside input with libFuzzer (clang, AddressSanitizer, UBSan).
#
#   scripts/fuzz.sh TARGET SECONDS   one target for that long (fuzz_replay, or just replay); new inputs
#                                    are kept in build-fuzz/corpus/TARGET, crashes in build-fuzz/findings/TARGET
#   scripts/fuzz.sh --ci [SECONDS]   every target: replay its seed corpus, then fuzz it briefly
#                                    (3 s each by default)
#   scripts/fuzz.sh --list           the targets
#
# A crash leaves its input in the findings folder; `build-fuzz/fuzz/TARGET FILE` runs it again.
# Add a fixed crash's input to fuzz/corpus/TARGET, with a test of the fix.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KORVANE_FUZZ_BUILD_DIR:-$root/build-fuzz}"
targets=(fuzz_tab_delimited fuzz_json_records fuzz_validate fuzz_segment fuzz_prefs fuzz_settings fuzz_replay)

usage() {
  sed -n '2,12p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
  exit 2
}

build_targets() {
  # Several runs may start at once: one builds, the others wait for it.
  mkdir -p "$build"
  exec 9>"$build/.build-lock"
  flock 9
  if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_FUZZ=ON \
      -DKORVANE_SANITIZE=ON -DKORVANE_TESTS=OFF -DKORVANE_VALIDATE_TABLES=OFF >/dev/null
  fi
  cmake --build "$build" --target fuzz_all -j "${KORVANE_FUZZ_JOBS:-$(nproc)}"
  flock -u 9
}

# Bounded inputs and memory: a target that needs more than this for any input is a finding.
fuzz_flags=(-max_len=65536 -rss_limit_mb=2048 -timeout=20 -print_final_stats=1)

run_target() {
  local target="$1" seconds="$2"
  local corpus="$build/corpus/$target" findings="$build/findings/$target"
  mkdir -p "$corpus" "$findings"
  (cd "$findings" && "$build/fuzz/$target" "${fuzz_flags[@]}" -max_total_time="$seconds" \
    -artifact_prefix="$findings/" "$corpus" "$root/fuzz/corpus/$target")
}

case "${1:-}" in
  --list)
    printf '%s\n' "${targets[@]}"
    ;;
  --ci)
    seconds="${2:-3}"
    build_targets
    for target in "${targets[@]}"; do
      echo "== $target: seed corpus, then ${seconds} s"
      rm -rf "$build/findings/$target"
      mkdir -p "$build/findings/$target"
      if ! "$build/fuzz/$target" "${fuzz_flags[@]}" -runs=0 -artifact_prefix="$build/findings/$target/" "$root/fuzz/corpus/$target" >"$build/findings/$target/seeds.log" 2>&1; then
        tail -n 40 "$build/findings/$target/seeds.log"
        echo "fuzz: $target fails on its seed corpus (fuzz/corpus/$target)"
        exit 1
      fi
      tail -n 3 "$build/findings/$target/seeds.log"
      run_target "$target" "$seconds" 2>&1 | grep -E "^(Done|stat::number_of_executed_units|==[0-9]+==ERROR|SUMMARY)" || true
      # A crash ends libFuzzer with a non-zero status; grep above keeps only its summary.
      if compgen -G "$build/findings/$target/crash-*" >/dev/null || compgen -G "$build/findings/$target/leak-*" >/dev/null ||
         compgen -G "$build/findings/$target/oom-*" >/dev/null || compgen -G "$build/findings/$target/timeout-*" >/dev/null; then
        echo "fuzz: $target found a failing input:" "$build/findings/$target"/*
        exit 1
      fi
    done
    ;;
  -h|--help|"")
    usage
    ;;
  *)
    target="fuzz_${1#fuzz_}"  # "replay" or "fuzz_replay"
    seconds="${2:-60}"
    printf '%s\n' "${targets[@]}" | grep -qx "$target" || { echo "fuzz: unknown target $target (see --list)" >&2; exit 2; }
    build_targets
    run_target "$target" "$seconds"
    ;;
esac
