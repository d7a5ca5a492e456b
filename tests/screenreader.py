#!/usr/bin/python3
"""Reads an application as a screen reader does, through the accessibility bus (AT-SPI).

    screenreader.py tree PID    prints, as one JSON list, every object of the application
                                on show, in the order a screen reader reads them: depth,
                                role, name, description and extents
    screenreader.py listen PID  prints "ready" once it hears the application's objects come
                                into view, then one JSON object a line for each that does
                                (role, name); runs until it is stopped

Run it under the same D-Bus session as the application (dbus-run-session), with the
accessibility bus that at-spi2-core starts there.
"""
import json
import sys
import time

import pyatspi


def application(pid, seconds=120):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                pass
        time.sleep(0.1)
    sys.exit(f"no application with process {pid} on the accessibility bus")


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def walk(node, depth, out):
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is None or not showing(child):
            continue
        extents = child.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        out.append({"depth": depth, "role": child.getRoleName(), "name": child.name,
                    "description": child.description, "x": extents.x, "y": extents.y,
                    "width": extents.width, "height": extents.height})
        walk(child, depth + 1, out)


def tree(pid):
    out = []
    walk(application(pid), 0, out)
    print(json.dumps(out))


def listen(pid):
    def heard(event):
        if event.detail1:
            source = event.source
            print(json.dumps({"role": source.getRoleName(), "name": source.name}), flush=True)

    pyatspi.Registry.registerEventListener(heard, "object:state-changed:showing")
    # A call to the application after the registry has told it of the listener: by its
    # answer the application sends what this listens for.
    application(pid).childCount
    print("ready", flush=True)
    pyatspi.Registry.start()


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("tree", "listen"):
        sys.exit(__doc__)
    {"tree": tree, "listen": listen}[sys.argv[1]](int(sys.argv[2]))
