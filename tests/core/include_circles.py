#!/usr/bin/env python3
"""The largest circle of includes among the class layer's files, a header and its source counted
as one file: fails when it holds more than the limit, naming its files. (A circle such as form,
reader and the classes the reader makes means none of them can be built or read alone.) The layer
is FOLDER with its subfolders, but for those of the backends named after the limit; an include is
found beside the file that makes it, or from FOLDER's parent (as "platform/timers/Timer.h").
  include_circles.py FOLDER LIMIT [BACKEND_FOLDER...]"""
import re
import sys
from pathlib import Path

folder, limit = Path(sys.argv[1]).resolve(), int(sys.argv[2])
backends = [folder / name for name in sys.argv[3:]]
def in_layer(path):
    return path.is_relative_to(folder) and not any(path.is_relative_to(b) for b in backends)
def unit(path):
    return path.relative_to(folder).with_suffix("").as_posix()

edges = {}
for path in sorted(p for p in list(folder.rglob("*.h")) + list(folder.rglob("*.cpp")) if in_layer(p)):
    targets = edges.setdefault(unit(path), set())
    for name in re.findall(r'^#include "([^"]+\.h)"', path.read_text(), re.M):
        for found in (path.parent / name, folder.parent / name):
            if found.exists() and in_layer(found.resolve()):
                if unit(found.resolve()) != unit(path):
                    targets.add(unit(found.resolve()))
                break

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
