#!/usr/bin/env python3
"""The largest circle of includes among the class layer's files, a header and its source counted
as one file: fails when it holds more than the limit, naming its files. (A circle such as form,
reader and the classes the reader makes means none of them can be built or read alone.)
  include_circles.py FOLDER LIMIT"""
import re
import sys
from pathlib import Path

folder, limit = Path(sys.argv[1]), int(sys.argv[2])
edges = {}
for path in list(folder.glob("*.h")) + list(folder.glob("*.cpp")):
    targets = edges.setdefault(path.stem, set())
    for name in re.findall(r'^#include "([^"/]+)\.h"', path.read_text(), re.M):
        if name != path.stem and (folder / f"{name}.h").exists():
            targets.add(name)

# Tarjan's strongly connected components.
index, low, stack, on_stack, circles = {}, {}, [], set(), []
def visit(unit):
    index[unit] = low[unit] = len(index)
    stack.append(unit)
    on_stack.add(unit)
    for target in sorted(edges.get(unit, ())):
        if target not in index:
            visit(target)
            low[unit] = min(low[unit], low[target])
        elif target in on_stack:
            low[unit] = min(low[unit], index[target])
    if low[unit] == index[unit]:
        circle = []
        while True:
            member = stack.pop()
            on_stack.discard(member)
            circle.append(member)
            if member == unit:
                break
        circles.append(sorted(circle))
for unit in sorted(edges):
    if unit not in index:
        visit(unit)

largest = max(circles, key=len)
print(f"largest circle of includes: {len(largest)} file(s): {', '.join(largest)}")
sys.exit(0 if len(largest) <= limit else 1)
