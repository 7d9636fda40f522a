"""Reads satovi's window over AT-SPI as a screen reader does, and checks what it finds.

Run by accessibility_test.sh with the session and accessibility buses up, the desktop's switch off
and satovi started. Prints the tree as read, then one line per check; exits 1 at the first check
that fails.
"""
import re
import sys
import time

import pyatspi
from gi.repository import Gio, GLib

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
    """The frame Form1 of the application Satovi, once its panel of labels has a few."""
    while time.time() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is None or app.name != "Satovi":
                continue
            for form in app:
                if form is None or form.name != "Form1" or form.childCount != 3:
                    continue
                panel = form.getChildAtIndex(1)
                if panel is not None and panel.childCount >= len(FIRST_PLACES):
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


def children(acc):
    found = []
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            found.append(child)
    return found


def set_desktop_switch(on):
    """Sets the accessibility bus's IsEnabled, as a screen reader does when it starts."""
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", on))),
                  None, Gio.DBusCallFlags.NONE, 5000, None)


def listen(seconds):
    """The name changes and children added that the program sends in the given time."""
    told = []
    def on_event(event):
        try:
            child = event.any_data if event.type.startswith("object:children-changed") else None
            told.append((time.time(), event.type, event.source.name, event.detail1,
                         child.name if child is not None else None, child))
        except Exception as error:  # a reader meets dead objects; this one must not
            told.append((time.time(), event.type, f"error: {error}", -1, None, None))
    types = ["object:property-change:accessible-name", "object:children-changed"]
    pyatspi.Registry.registerEventListener(on_event, *types)
    GLib.timeout_add(int(seconds * 1000), pyatspi.Registry.stop)
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(on_event, *types)
    return told


def main():
    # The desktop's switch is off: the program is in the tree all the same, since a screen reader
    # started later must find it.
    form = find_form(time.time() + 20)
    fx, fy, _, _ = extents(form)
    kids = children(form)
    print(f"{form.getRoleName()} {form.name!r} at {extents(form)}, {len(kids)} children:")
    for child in kids:
        print(f"  {child.getRoleName()} {child.name!r} at {extents(child)}, {child.childCount} children")
    roles = [k.getRole() for k in kids]
    if roles != [pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_PANEL, pyatspi.ROLE_STATUS_BAR]:
        fail(f"the form's children are {[k.getRoleName() for k in kids]}, not check box, panel, status bar")
    box, panel, status = kids
    if box.name != "CheckBox1":
        fail(f"the check box is {box.name!r}")
    print("ok: check box CheckBox1, panel, status bar")

    if not STATUS.match(status.name):
        fail(f"the status bar says {status.name!r}")
    if not text_matches_name(status):
        fail("the status bar's text is not its name")
    sx, sy, _, _ = extents(status)
    if (sx - fx, sy - fy) != (152, 320):
        fail(f"the status bar is at {(sx - fx, sy - fy)} on the form, not (152, 320)")
    first_count = int(STATUS.match(status.name).group(1))
    print(f"ok: status bar {status.name!r} at (152, 320)")

    if panel.name != "Labels" or extents(panel) != extents(form):
        fail(f"the panel is {panel.name!r} at {extents(panel)}, not 'Labels' over the form at {extents(form)}")
    numbers = children(panel)
    if len(numbers) < len(FIRST_PLACES) or not all(k.getRole() == pyatspi.ROLE_LABEL and NUMBER.match(k.name) for k in numbers):
        fail(f"the panel holds {[(k.getRoleName(), k.name) for k in numbers[:8]]}")
    component = form.queryComponent()
    for label, place in zip(numbers, FIRST_PLACES):
        x, y, w, h = extents(label)
        if (x - fx, y - fy) != place:
            fail(f"tick label {label.name!r} is at {(x - fx, y - fy)}, not {place}")
        if not text_matches_name(label):
            fail(f"tick label {label.name!r}: its text is not its name")
        hit = component.getAccessibleAtPoint(x + w // 2, y + h // 2, pyatspi.DESKTOP_COORDS)
        if hit is None or extents(hit) != (x, y, w, h) or hit.getRole() != pyatspi.ROLE_LABEL:
            fail(f"the hit test at tick label {label.name!r} found {hit and (hit.getRoleName(), extents(hit))}")
    print(f"ok: {len(numbers)} numeric labels in the panel, the first at {FIRST_PLACES}, hit tests find them")

    # Switch off: nothing is announced, although this reader listens.
    told = listen(1.5)
    if told:
        fail(f"announced while the desktop's switch is off: {[(t, n) for _, t, n, _, _, _ in told[:5]]}")
    print("ok: nothing announced while the desktop's switch is off")

    # Switched on, as a screen reader starting switches it: the status bar's name changes a few
    # times a second, and each new label is a child added to the panel; no label's name is told.
    set_desktop_switch(True)
    seconds = 4.0
    started = time.time()
    told = listen(seconds)
    # The first half second lets the program learn of the switch.
    counted = [t for t in told if t[0] >= started + 0.5]
    window = seconds - 0.5
    names = [t for t in counted if t[1].startswith("object:property-change")]
    added = [t for t in counted if t[1].startswith("object:children-changed:add")]
    others = [t for t in counted if t not in names and t not in added]
    if others:
        fail(f"other events: {[(t[1], t[2]) for t in others[:5]]}")
    if any(not STATUS.match(t[2]) for t in names):
        fail(f"name changes of other objects: {[t[2] for t in names if not STATUS.match(t[2])][:5]}")
    if not 1 <= len(names) <= ANNOUNCEMENTS_PER_SECOND * window + 1:
        fail(f"{len(names)} name changes of the status bar in {window} s")
    growing = [int(STATUS.match(t[2]).group(1)) for t in names]
    if growing != sorted(growing) or growing[-1] <= first_count:
        fail(f"announced status counts do not grow: {growing}")
    print(f"ok: {len(names)} name changes of the status bar in {window} s, counts {growing}")
    # One label every 100 ms while the machine keeps up; fewer on a loaded one, never more.
    if not 1 <= len(added) <= 10 * window + 3:
        fail(f"{len(added)} children added in {window} s")
    for _, _, source, _, name, child in added:
        if source != "Labels" or name is None or not NUMBER.match(name) or child.getRole() != pyatspi.ROLE_LABEL:
            fail(f"child {name!r} added to {source!r}")
    # Qt's bridge gives the panel's number of children as the place of each child added.
    counts = [t[3] for t in added]
    if counts != sorted(counts) or counts[-1] - counts[0] > len(added):
        fail(f"children added with the counts {counts}")
    print(f"ok: {len(added)} children added to the panel in {window} s, the panel growing {counts[0]} .. {counts[-1]}")

    # Switched off again, as when the screen reader has gone: the program stops telling.
    set_desktop_switch(False)
    started = time.time()
    told = [t for t in listen(2.0) if t[0] >= started + 0.5]
    if told:
        fail(f"announced after the desktop's switch went off: {[(t[1], t[2]) for t in told[:5]]}")
    print("ok: nothing announced once the desktop's switch is off again")


main()
