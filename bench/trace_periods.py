#!/usr/bin/env python3
"""Reads a tick trace of `satovi_bench ours S --trace FILE` and prints one line per 100 ms of the
loop: the ticks delivered, the handlers' share of the wall clock, the spawned handlers' median
nanoseconds per name comparison, the share of them that ran slow, and the ticks lost in it (a timer
whose next tick came more than 150 ms after its last one lost the tick that was due 100 ms after
that one).

A tick runs slow when it costs over 1.4 times the run's cheapest period's median per comparison:
the same scan, only on a slower core. A period is slow when a tenth of its ticks or more run slow.
The last line counts the ticks lost with no slow period in the 200 ms before them.

usage: bench/trace_periods.py TRACE S
"""

import statistics
import sys


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 64
    ticks = [tuple(map(int, line.split())) for line in open(sys.argv[1], encoding="ascii")]
    comparisons = 2 * int(sys.argv[2]) + 3
    start = ticks[0][0]
    period_ns = 100_000_000

    def period(ns: int) -> int:
        return (ns - start) // period_ns

    count, busy, cost, lost = {}, {}, {}, {}
    last = {}
    for begin, end, tag in ticks:
        p = period(begin)
        count[p] = count.get(p, 0) + 1
        busy[p] = busy.get(p, 0) + end - begin
        if tag > 1:
            cost.setdefault(p, []).append((end - begin) / comparisons)
        if tag in last and begin - last[tag] > 150 * 1_000_000:
            missed = period(last[tag] + period_ns)
            lost[missed] = lost.get(missed, 0) + 1
        last[tag] = begin
    periods = sorted(cost)[:-1]  # the last one ends with the close request
    medians = {p: statistics.median(cost[p]) for p in periods}
    slow_at = 1.4 * min(medians.values())
    slow_share = {p: sum(c > slow_at for c in cost[p]) / len(cost[p]) for p in periods}
    slow = {p for p in periods if slow_share[p] >= 0.1}
    print("period_s ticks handlers_share ns_per_comparison slow_share lost state")
    totals = {"fast": [0, 0, []], "slow": [0, 0, []]}
    for p in periods:
        state = "slow" if p in slow else "fast"
        totals[state][0] += 1
        totals[state][1] += lost.get(p, 0)
        totals[state][2].append(busy[p] / period_ns)
        print(f"{p / 10:.1f} {count[p]} {busy[p] / period_ns:.2f} {medians[p]:.3f} {slow_share[p]:.2f} {lost.get(p, 0)} {state}")
    for state, (n, lost_ticks, shares) in totals.items():
        if n:
            print(f"# {state}: {n} periods, handlers {statistics.median(shares):.2f} of the wall clock, "
                  f"{lost_ticks} ticks lost")
    unexplained = sum(n for p, n in lost.items() if p in medians and not slow & {p, p - 1, p - 2})
    print(f"# lost with no slow period in the 200 ms before: {unexplained}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
