"""Reads satovi's window over AT-SPI as a screen reader does, and checks what it finds.

Run by accessibility_test.sh with the session and accessibility buses up, the desktop's switch off
and satovi started. Prints the tree as read, then one line per check; exits 1 at the first check
that fails.
"""
import pathlib
import re
import sys
import time

import pyatspi
from gi.repository import Gio, GLib

# The status line's one home, which every test reads: its format, each %d a count.
STATUS_FORMAT = (pathlib.Path(__file__).parent.parent / "support" / "status_text.txt").read_text().splitlines()[0]
STATUS = re.compile("^" + r"(\d+)".join(map(re.escape, STATUS_FORMAT.split("%d"))) + "$")
PANEL = re.compile(r"^Labels: ([\d,]+) numbers?(, all \d+|: .*)$")
LANGUAGE = "sr-Latn"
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
                counted = PANEL.match(panel.name) if panel is not None else None
                if counted and int(counted.group(1).replace(",", "")) >= len(FIRST_PLACES):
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


def language(acc):
    """The language of the first run of the object's text, as a reader picks its voice from it."""
    attributes, _, _ = acc.queryText().getAttributeRun(0)
    return dict(a.split(":", 1) for a in attributes).get("language")


def same(a, b):
    """Whether two references are to one object of the program."""
    return a is not None and b is not None and (a.get_process_id(), a.path) == (b.get_process_id(), b.path)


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
    """The name changes and children changed that the program sends in the given time."""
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

    if language(status) != LANGUAGE:
        fail(f"the status bar's text is in {language(status)!r}, not {LANGUAGE!r}")
    if not box.description.startswith("While ticked, the numbers stand still"):
        fail(f"the check box is described as {box.description!r}")
    print(f"ok: the status bar's text in {LANGUAGE}, the check box described: {box.description!r}")

    # The panel is one object that says how many numbers it holds and what they show, over the
    # part of the form where they are; it lists no children.
    px, py, pw, ph = extents(panel)
    if not PANEL.match(panel.name) or panel.childCount != 0 or not panel.description:
        fail(f"the panel is {panel.name!r} ({panel.description!r}) with {panel.childCount} children")
    if not (fx <= px and fy <= py and px + pw <= fx + extents(form)[2] and py + ph <= fy + extents(form)[3]):
        fail(f"the panel at {(px, py, pw, ph)} is not inside the form at {extents(form)}")
    print(f"ok: panel {panel.name!r}, {panel.description!r}, no children to walk")
    # The tree agrees with itself: each child names its parent and its index there, and what a hit
    # test finds is such a child. Over a number that is the panel, which holds nothing to find.
    for i, child in enumerate(kids):
        if child.getIndexInParent() != i or not same(child.parent, form):
            fail(f"child {i} ({child.getRoleName()}) says it is child {child.getIndexInParent()} of {child.parent}")
    component = form.queryComponent()
    for place in FIRST_PLACES:
        x, y = fx + place[0] + 3, fy + place[1] + 6
        hit = component.getAccessibleAtPoint(x, y, pyatspi.DESKTOP_COORDS)
        if hit is None or not same(hit, panel) or not same(form.getChildAtIndex(hit.getIndexInParent()), hit):
            fail(f"the hit test at the number at {place} found {hit and (hit.getRoleName(), hit.name, hit.getIndexInParent())}")
        inside = panel.queryComponent().getAccessibleAtPoint(x, y, pyatspi.DESKTOP_COORDS)
        if inside is not None:
            fail(f"the hit test in the panel at {place} found {(inside.getRoleName(), inside.name)}, which it does not list")
    hit = component.getAccessibleAtPoint(sx + 3, sy + 6, pyatspi.DESKTOP_COORDS)
    if hit is None or not same(hit, status):
        fail(f"the hit test on the status bar found {hit and (hit.getRoleName(), hit.name)}")
    print(f"ok: each child at its index; hit tests at the numbers at {FIRST_PLACES} find the panel, and none in it")

    # Switch off: nothing is announced, although this reader listens.
    told = listen(1.5)
    if told:
        fail(f"announced while the desktop's switch is off: {[(t, n) for _, t, n, _, _, _ in told[:5]]}")
    print("ok: nothing announced while the desktop's switch is off")

    # Switched on, as a screen reader starting switches it: the status bar's name and the panel's,
    # which counts the labels, change a few times a second; no label's name is told.
    set_desktop_switch(True)
    seconds = 4.0
    started = time.time()
    told = listen(seconds)
    # The first half second lets the program learn of the switch.
    counted = [t for t in told if t[0] >= started + 0.5]
    window = seconds - 0.5
    names = [t for t in counted if t[1].startswith("object:property-change") and STATUS.match(t[2])]
    panels = [t for t in counted if t[1].startswith("object:property-change") and PANEL.match(t[2])]
    others = [t for t in counted if t not in names and t not in panels]
    if others:
        fail(f"other events: {[(t[1], t[2]) for t in others[:5]]}")
    if not 1 <= len(names) <= ANNOUNCEMENTS_PER_SECOND * window + 1:
        fail(f"{len(names)} name changes of the status bar in {window} s")
    growing = [int(STATUS.match(t[2]).group(1)) for t in names]
    if growing != sorted(growing) or growing[-1] <= first_count:
        fail(f"announced status counts do not grow: {growing}")
    print(f"ok: {len(names)} name changes of the status bar in {window} s, counts {growing}")
    if not 1 <= len(panels) <= ANNOUNCEMENTS_PER_SECOND * window + 1:
        fail(f"{len(panels)} name changes of the panel in {window} s")
    numbers = [int(PANEL.match(t[2]).group(1).replace(",", "")) for t in panels]
    if numbers != sorted(numbers):
        fail(f"the panel's announced counts do not grow: {numbers}")
    print(f"ok: {len(panels)} name changes of the panel in {window} s, counting {numbers[0]} .. {numbers[-1]} numbers")

    # Switched off again, as when the screen reader has gone: the program stops telling.
    set_desktop_switch(False)
    started = time.time()
    told = [t for t in listen(2.0) if t[0] >= started + 0.5]
    if told:
        fail(f"announced after the desktop's switch went off: {[(t[1], t[2]) for t in told[:5]]}")
    print("ok: nothing announced once the desktop's switch is off again")


main()
