#!/usr/bin/env bash
# Builds and runs the benchmark pinned to one core, writes bench/results/ (tables, data, plot).
# BENCH_CORE picks the core (default: the last one) and BENCH_X_CORE the one for the virtual
# display of the real-window runs (default: the one before); further arguments go to the suite,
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
core="${BENCH_CORE:-$(( $(nproc) - 1 ))}"
if [ "${1:-}" = "--accessibility" ]; then
  shift
  exec taskset -c "$core" "$root/bench/accessibility.sh" "$build/bench/satovi_bench" "$@"
fi
x_core="${BENCH_X_CORE:-$(( core > 0 ? core - 1 : 0 ))}"
echo "Running on core $core (the virtual display on core $x_core); this takes several minutes."
BENCH_X_CORE="$x_core" taskset -c "$core" "$build/bench/satovi_bench" suite --out "$out" "$@"
gnuplot -e "data='$out/results.tsv'; out='$out/plot.png'" "$root/bench/plot.gp"
echo "Wrote $out/results.md and $out/plot.png"
