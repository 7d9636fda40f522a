#!/usr/bin/env python3
"""Writes src/platform/objects/CaseTables.inc, the tables of LowerCase (CaseMapping.cpp), from the Unicode
data of this Python's unicodedata module. Run it again after a Python with newer Unicode data; the
version goes into the file."""
import sys
import unicodedata

MAX = 0x110000


def chars():
    for cp in range(MAX):
        if 0xD800 <= cp <= 0xDFFF:
            continue
        yield cp, chr(cp)


def lower_runs():
    """Runs of code points that lower to one code point each: (first, last, delta, stride)."""
    pairs = []
    special = []
    for cp, c in chars():
        if cp == 0x03A3:  # capital sigma: its lower form depends on its place in the word
            continue
        low = c.lower()
        if low == c:
            continue
        if len(low) == 1:
            pairs.append((cp, ord(low) - cp))
        else:
            special.append((cp, [ord(x) for x in low]))
    runs = []
    i = 0
    while i < len(pairs):
        first, delta = pairs[i]
        best = (first, first, delta, 1)
        for stride in (1, 2):
            j = i
            last = first
            while j + 1 < len(pairs) and pairs[j + 1] == (last + stride, delta):
                j += 1
                last += stride
            if last > best[1]:
                best = (first, last, delta, stride)
        runs.append(best)
        # skip the pairs the run covers
        while i < len(pairs) and pairs[i][0] <= best[1] and (pairs[i][0] - first) % best[3] == 0 and pairs[i][1] == delta:
            i += 1
    return runs, special


def ranges(predicate):
    out = []
    start = None
    for cp in range(MAX + 1):
        inside = cp < MAX and not (0xD800 <= cp <= 0xDFFF) and predicate(chr(cp))
        if inside and start is None:
            start = cp
        elif not inside and start is not None:
            out.append((start, cp - 1))
            start = None
    return out


def cased(c):
    return c.islower() or c.isupper() or unicodedata.category(c) == 'Lt'


# Word_Break MidLetter, MidNumLet and Single_Quote, which unicodedata does not carry.
WORD_BREAK_IGNORABLE = {0x0027, 0x002E, 0x003A, 0x00B7, 0x0387, 0x055F, 0x05F4, 0x2018, 0x2019, 0x2024,
                        0x2027, 0xFE13, 0xFE52, 0xFE55, 0xFF07, 0xFF0E, 0xFF1A}


def case_ignorable(c):
    return unicodedata.category(c) in ('Mn', 'Me', 'Cf', 'Lm', 'Sk') or ord(c) in WORD_BREAK_IGNORABLE


def main():
    runs, special = lower_runs()
    assert special == [(0x130, [0x69, 0x307])], special
    # LowerCase finds a run by binary search: the runs must not overlap, and together give every
    # mapping but the two it makes itself.
    assert all(a[1] < b[0] for a, b in zip(runs, runs[1:]))
    lowered = {cp: cp + d for f, l, d, s in runs for cp in range(f, l + 1, s)}
    for cp, c in chars():
        if cp not in (0x130, 0x3A3):
            assert chr(lowered.get(cp, cp)) == c.lower(), hex(cp)
    out = [f'// Made by scripts/case_tables.py from Unicode {unicodedata.unidata_version}; do not edit.',
           '// Code points first to last, every stride-th, lower by adding delta.',
           'constexpr LowerRun kLowerRuns[] = {']
    out += [f'    {{0x{a:04X}, 0x{b:04X}, {d}, {s}}},' for a, b, d, s in runs]
    out += ['};', '// Letters with an upper and a lower form (Unicode\'s Cased).', 'constexpr CodeRange kCased[] = {']
    out += [f'    {{0x{a:04X}, 0x{b:04X}}},' for a, b in ranges(cased)]
    out += ['};', '// Marks, format characters and the like that a word may hold between its letters (Case_Ignorable).',
            'constexpr CodeRange kCaseIgnorable[] = {']
    out += [f'    {{0x{a:04X}, 0x{b:04X}}},' for a, b in ranges(case_ignorable)]
    out += ['};', '']
    sys.stdout.write('\n'.join(out))


main()
