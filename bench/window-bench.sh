#!/usr/bin/env bash
# The game in its window on Mesa's software GL at 540 x 960, pinned to two cores: the start-up
# time to the first frame, frame times and allocations per drawn frame in a stage-30 race, the
# CPU the idle title takes and the peak memory. Builds RelWithDebInfo into build/ (as play.sh).
# On a shared machine hold the benchmark lock so that two measurements never overlap:
#   flock /tmp/korvane-bench.lock bash bench/window-bench.sh
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KORVANE_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_TESTS=OFF >/dev/null
jobs="$(nproc)"; [ "$jobs" -gt 6 ] && jobs=6
cmake --build "$build" -j "$jobs" --target korvane >/dev/null
game="$build/korvane"
work="$(mktemp -d)"
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT

# An X server of our own, on the display number it picks.
exec 3<> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")" XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=dummy
pin=(taskset -c 0,1)
measure=(/usr/bin/time -f "%e %U %S %M" -o "$work/time")

# 1. The start-up, KORVANE_START_RUNS times (11 unless told; a loaded machine scatters it):
# process start to the first frame drawn, the title as complete as in later frames.
runs="${KORVANE_START_RUNS:-11}"
printf 'korvane-replay 1\nseed 1\nsize 540 960\nprefs {}\n1 end\n' > "$work/start.replay"
starts=()
for _ in $(seq "$runs"); do
  rm -rf "$work/data"
  "${pin[@]}" "$game" --replay "$work/start.replay" --frame-stats "$work/start.json"
  starts+=("$(grep -o '"first_frame_ms": [0-9.]*' "$work/start.json" | cut -d' ' -f2)")
done
printf '%s\n' "${starts[@]}" | sort -n | awk '{v[NR] = $1}
  END {m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
       printf "start to first frame: median %.1f ms, min %.1f, max %.1f (%d runs)\n", m, v[1], v[NR], NR}'

# 2. The idle title, in real time: a replay that taps through the app-start screen and waits 10 s.
printf 'korvane-replay 1\nseed 1\nsize 540 960\nprefs {}\n30 key Enter\n630 end\n' > "$work/title.replay"
"${pin[@]}" "${measure[@]}" "$game" --replay "$work/title.replay" --frame-stats "$work/title.json"
read -r wall user sys peak < "$work/time"
echo "idle title: $(awk -v u="$user" -v s="$sys" -v w="$wall" 'BEGIN{printf "%.2f", (u+s)/w}') cores over ${wall} s, peak ${peak} KB"
echo "  start to first frame: $(grep -o '"first_frame_ms": [0-9.]*' "$work/title.json" | cut -d' ' -f2) ms"

# 3. A stage-30 race, one game frame per drawn frame, as fast as the machine draws.
printf '{"version":1,"values":{"WaveNumber":{"int":29}}}\n' > "$work/prefs.json"
{
  echo "0.5 key Enter"
  echo "+1.5 key Enter"
  for i in $(seq 40); do echo "+1 key $(( (i % 3) + 1 ))"; echo "+0.5 key Space"; done
  echo "+0 wait Result 200"
  echo "+1 close"
} > "$work/race.txt"
"${pin[@]}" "${measure[@]}" "$game" --prefs "$work/prefs.json" --script "$work/race.txt" --frame-stats "$work/race.json" >/dev/null
read -r wall user sys peak < "$work/time"
echo "stage-30 race: peak ${peak} KB, ${wall} s"
alloc_mean="$(grep -o '"race_allocations_per_frame_mean": [0-9.e-]*' "$work/race.json" | cut -d' ' -f2)"
alloc_max="$(grep -o '"race_allocations_per_frame_max": [0-9]*' "$work/race.json" | cut -d' ' -f2)"
echo "  allocations per drawn frame in the race: mean ${alloc_mean:-not counted}, max ${alloc_max:-not counted}"
cat "$work/race.json"
