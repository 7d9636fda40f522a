#!/usr/bin/env bash
# Builds and runs the benchmark pinned to one core, writes bench/results/ (tables, data, plot).
# BENCH_CORE picks the core (default: the last one this process may run on) and BENCH_X_CORE the
# one for the virtual display of the real-window runs (default: the allowed one before it, or the
# same where only one is allowed); further arguments go to the suite,
# e.g. scripts/bench.sh --reps 1 --window 2 for a quick look.
# With --accessibility first, it compares the real form offscreen with accessibility off and on
# instead (bench/accessibility.sh, about three minutes).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" gnuplot-nox
build="$root/build-bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSATOVI_BENCH=ON -DSATOVI_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(( $(nproc) < 6 ? $(nproc) : 6 ))" --target satovi_bench
out="$root/bench/results"
# The cores this process may run on (taskset, a container's cpuset), from its own affinity list.
allowed=()
for range in $(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status | tr ',' ' '); do
  for ((cpu = ${range%-*}; cpu <= ${range#*-}; cpu++)); do allowed+=("$cpu"); done
done
[ ${#allowed[@]} -gt 0 ] || allowed=(0)
core="${BENCH_CORE:-${allowed[-1]}}"
if [ "${1:-}" = "--accessibility" ]; then
  shift
  exec taskset -c "$core" "$root/bench/accessibility.sh" "$build/bench/satovi_bench" "$@"
fi
x_core="${BENCH_X_CORE:-}"
if [ -z "$x_core" ]; then
  x_core="$core"
  for cpu in "${allowed[@]}"; do [ "$cpu" -lt "$core" ] && x_core="$cpu"; done
fi
echo "Running on core $core (the virtual display on core $x_core); this takes several minutes."
BENCH_X_CORE="$x_core" taskset -c "$core" "$build/bench/satovi_bench" suite --out "$out" "$@"
gnuplot -c "$root/bench/plot.gp" "$out/results.tsv" "$out/plot.png"
echo "Wrote $out/results.md and $out/plot.png"
