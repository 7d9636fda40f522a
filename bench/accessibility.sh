#!/usr/bin/env bash
# The real form with accessibility off beside the same with it on and a screen reader reading the
# tree once (satovi_bench ours S --accessible), in alternating runs on one core; with --baseline,
# also the benchmark of another build (one without the accessibility code), run the same way. Prints
# a Markdown table of the medians over the rounds. Run through scripts/bench.sh --accessibility.
#   bench/accessibility.sh BENCH_BINARY [--reps N] [--window S] [--sizes a,b,...] [--baseline BINARY]
set -euo pipefail
binary="$1"
shift
reps=3
window=3
sizes=1000,4000,6000
baseline=""
while [ $# -gt 0 ]; do
  case "$1" in
    --reps) reps="$2"; shift 2 ;;
    --window) window="$2"; shift 2 ;;
    --sizes) sizes="$2"; shift 2 ;;
    --baseline) baseline="$2"; shift 2 ;;
    *) echo "usage: $0 BENCH_BINARY [--reps N] [--window S] [--sizes a,b,...] [--baseline BINARY]" >&2; exit 64 ;;
  esac
done

runs="$(mktemp)"
trap 'rm -f "$runs"' EXIT
for s in ${sizes//,/ }; do
  for ((rep = 1; rep <= reps; rep++)); do
    for mode in ${baseline:+absent} off on; do
      run=("$binary" ours "$s" --warm 1 --window "$window")
      [ "$mode" = absent ] && run[0]="$baseline"
      [ "$mode" = on ] && run+=(--accessible)
      echo "  s=$s accessibility $mode, round $rep" >&2
      line="$("${run[@]}" | grep '^result ')"
      echo "$s $mode ${line#result }" >>"$runs"
    done
  done
done

# One row per s and mode: the median of each figure over the rounds, with the range for the main ones.
awk '
  function sorted(key, v, n, i, j, t) {
    n = split(all[key], v, " ")
    for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
    return n
  }
  function median(key, v, n) { n = sorted(key, v); return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2 }
  function spread(key, format, v, n) {
    n = sorted(key, v)
    return sprintf(format " (" format "–" format ")", median(key), v[1], v[n])
  }
  {
    row = $1 " " $2
    if (!(row in seen)) { seen[row] = 1; order[++rows] = row }
    for (i = 3; i <= NF; i++) { split($i, kv, "="); all[row SUBSEP kv[1]] = all[row SUBSEP kv[1]] " " kv[2] }
  }
  END {
    print "| s | accessibility | min Hz per timer | median Hz | CPU s/s | in handlers | painting | bytes per timer+label | close to loop end ms | announced per s | tree read ms (children) | bytes per child after the read |"
    print "|---|---|---|---|---|---|---|---|---|---|---|---|"
    for (r = 1; r <= rows; r++) {
      row = order[r]; split(row, p, " ")
      tree = p[2] == "on" ? sprintf("%.0f | %s (%d) | %.0f", median(row SUBSEP "announced_per_s"), spread(row SUBSEP "tree_read_ms", "%.1f"),
                                   median(row SUBSEP "tree_children"), median(row SUBSEP "tree_bytes_per_child")) : "- | - | -"
      printf "| %s | %s | %s | %.2f | %s | %.3f | %.3f | %.0f | %.1f | %s |\n", p[1], p[2],
        spread(row SUBSEP "min_hz", "%.2f"), median(row SUBSEP "median_hz"), spread(row SUBSEP "cpu", "%.3f"),
        median(row SUBSEP "handler_share"), median(row SUBSEP "paint_share"), median(row SUBSEP "bytes_per_timer"),
        median(row SUBSEP "close_loop_ms"), tree
    }
  }' "$runs"
