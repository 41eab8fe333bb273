#!/usr/bin/env bash
# A soak, not run by CI: thousands of headless races in one process of the sanitizer build
# (AddressSanitizer, UndefinedBehaviorSanitizer, leak check at exit), its resident memory sampled
# while it runs. Each race plays the next stage, so the run goes round all 30 stages again and
# again; the events are streamed to their file. The sanitizer keeps freed memory aside for a while
# to catch late uses; that quarantine is kept small here so that it fills in the first races and
# what grows after is the game's.
#   bash scripts/soak.sh [RACES] [SEED]
# Writes into $KORVANE_SOAK_DIR (default build-test/soak): rss.csv (seconds, races done, resident
# kB), events.jsonl, races.txt (a line a race and the summary), and prints the figures. Exits
# non-zero when the run fails, a sanitizer reports, or an error line is logged.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
races="${1:-3000}"
seed="${2:-1}"
build="${KORVANE_TEST_BUILD_DIR:-$root/build-test}"
out="${KORVANE_SOAK_DIR:-$build/soak}"
interval="${KORVANE_SOAK_INTERVAL:-5}"

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=ON -DKORVANE_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target korvane

mkdir -p "$out"
rm -f "$out/rss.csv" "$out/events.jsonl" "$out/races.txt" "$out/prefs.json"
export XDG_DATA_HOME="$out/data"
mkdir -p "$XDG_DATA_HOME"

start=$(date +%s)
ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:quarantine_size_mb=16" \
  "$build/korvane" --headless --stage 1 --stages-in-turn --races "$races" --seed "$seed" \
  --prefs "$out/prefs.json" --events "$out/events.jsonl" >"$out/races.txt" 2>"$out/stderr.txt" &
pid=$!
echo "seconds,races,rss_kb" >"$out/rss.csv"
while kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  [ -n "$rss" ] && echo "$(($(date +%s) - start)),$(grep -c '^race ' "$out/races.txt" || true),$rss" >>"$out/rss.csv"
  sleep "$interval"
done
status=0
wait "$pid" || status=$?
seconds=$(($(date +%s) - start))

echo "exit status: $status after ${seconds} s"
tail -n 1 "$out/races.txt"
echo "stages played: $(grep -o '"event":"race_start"[^}]*"stage":[0-9]*' "$out/events.jsonl" | grep -o '[0-9]*$' | sort -un | wc -l) of 30"
echo "event log: $(wc -l <"$out/events.jsonl") lines, $(du -h "$out/events.jsonl" | cut -f1)"
# Resident memory: after the first tenth of the run (the start-up and the sanitizers' own
# quarantine settling), then at the end, and the highest seen.
awk -F, 'NR > 1 { n++; rss[n] = $3; races[n] = $2 }
  END {
    if (n == 0) { print "no memory samples"; exit }
    w = int(n / 10) + 1; max = 0
    for (i = 1; i <= n; i++) if (rss[i] > max) max = rss[i]
    printf "resident memory: %d kB at race %d, %d kB at race %d (end), highest %d kB; %d samples\n",
      rss[w], races[w], rss[n], races[n], max, n
  }' "$out/rss.csv"
if [ -s "$out/stderr.txt" ]; then
  echo "stderr:"
  tail -n 20 "$out/stderr.txt"
fi
errors=$(tail -n 1 "$out/races.txt" | grep -o '[0-9]* error lines' | grep -o '^[0-9]*' || echo "?")
if [ "$status" -ne 0 ] || [ "$errors" != 0 ]; then exit 1; fi
