"""Reads satovi's window over AT-SPI as a screen reader does, and checks what it finds.

Run by accessibility_test.sh with the session and accessibility buses up and satovi started. Prints
the tree as read, then one line per check; exits 1 at the first check that fails.
"""
import re
import sys
import time

import pyatspi
from gi.repository import GLib

STATUS = re.compile(r"^Broj satova u programu: (\d+), broj kontrola: (\d+)$")
NUMBER = re.compile(r"^-?\d+$")
# Tick labels' places on the form, in the order of their creation (the generator is never seeded).
FIRST_PLACES = [(0, 8), (445, 55), (141, 184)]
ANNOUNCEMENTS_PER_SECOND = 4


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def extents(acc):
    box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def find_form(deadline):
    """The frame Form1 of the application Satovi, once it has a few tick labels."""
    while time.time() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is None or app.name != "Satovi":
                continue
            for form in app:
                if form is not None and form.name == "Form1" and form.childCount >= 2 + len(FIRST_PLACES):
                    return form
        time.sleep(0.2)
    fail("no window Form1 with its controls in the tree of the application Satovi")


def text_matches_name(acc):
    """Whether the text a reader gets is the name it gets. The program changes captions ten times
    a second between the two requests, so a pair counts only when the name is the same after."""
    for _ in range(20):
        before = acc.name
        text = acc.queryText().getText(0, -1)
        if acc.name == before:
            return text == before
    fail(f"{acc.name!r} changed during each of 20 reads")


def children(form):
    found = []
    for i in range(form.childCount):
        child = form.getChildAtIndex(i)
        if child is not None:
            found.append(child)
    return found


def main():
    form = find_form(time.time() + 20)
    fx, fy, _, _ = extents(form)
    kids = children(form)
    print(f"{form.getRoleName()} {form.name!r} at {extents(form)}, {len(kids)} children:")
    for child in kids[:8]:
        print(f"  {child.getRoleName()} {child.name!r} at {extents(child)}")
    if len(kids) > 8:
        print(f"  ... and {len(kids) - 8} more")

    boxes = [k for k in kids if k.getRole() == pyatspi.ROLE_CHECK_BOX and k.name == "CheckBox1"]
    if len(boxes) != 1:
        fail("no check box CheckBox1 among the form's children")
    print("ok: check box CheckBox1")

    statuses = [k for k in kids if k.getRole() == pyatspi.ROLE_LABEL and STATUS.match(k.name)]
    if len(statuses) != 1:
        fail("no one label with the status text among the form's children")
    status = statuses[0]
    if not text_matches_name(status):
        fail("the status line's text is not its name")
    sx, sy, _, _ = extents(status)
    if (sx - fx, sy - fy) != (152, 320):
        fail(f"the status line is at {(sx - fx, sy - fy)} on the form, not (152, 320)")
    first_count = int(STATUS.match(status.name).group(1))
    print(f"ok: status line {status.name!r} at (152, 320)")

    numbers = [k for k in kids if k.getRole() == pyatspi.ROLE_LABEL and NUMBER.match(k.name)]
    if len(numbers) < len(FIRST_PLACES):
        fail(f"{len(numbers)} numeric labels in the tree")
    for label, place in zip(numbers, FIRST_PLACES):
        x, y, _, _ = extents(label)
        if (x - fx, y - fy) != place:
            fail(f"tick label {label.name!r} is at {(x - fx, y - fy)}, not {place}")
        if not text_matches_name(label):
            fail(f"tick label {label.name!r}: its text is not its name")
    print(f"ok: {len(numbers)} numeric labels, the first at {FIRST_PLACES}")

    # Announcements: name changes of the status line, a few a second; none of the tick labels.
    told = []
    def on_event(event):
        told.append((time.time(), event.type, event.source.name))
    pyatspi.Registry.registerEventListener(on_event, "object:property-change:accessible-name")
    seconds = 3.0
    GLib.timeout_add(int(seconds * 1000), pyatspi.Registry.stop)
    started = time.time()
    pyatspi.Registry.start()
    # The first half second lets the program learn that someone listens.
    counted = [name for at, _, name in told if at >= started + 0.5]
    window = seconds - 0.5
    from_status = [name for name in counted if STATUS.match(name)]
    others = [name for name in counted if not STATUS.match(name)]
    if others:
        fail(f"name changes of other objects were announced: {others[:5]}")
    if not 1 <= len(from_status) <= ANNOUNCEMENTS_PER_SECOND * window + 1:
        fail(f"{len(from_status)} name changes of the status line in {window} s")
    growing = [int(STATUS.match(name).group(1)) for name in from_status]
    if growing != sorted(growing) or growing[-1] <= first_count:
        fail(f"announced status counts do not grow: {growing}")
    print(f"ok: {len(from_status)} name changes of the status line in {window} s, counts {growing}")


main()
