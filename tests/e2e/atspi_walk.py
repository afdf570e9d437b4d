"""Reads the running program through AT-SPI, as a screen reader does. Run with Debian's python
(/usr/bin/python3, which has pyatspi) on the session bus the program uses.

    atspi_walk.py tree PID            the program's tree as JSON on one line
    atspi_walk.py events PID SECONDS  "ready", then one JSON line per text or state change"""

import json
import sys

import pyatspi
from gi.repository import GLib


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def node(acc):
    states = acc.getState()
    out = {
        "role": acc.getRoleName(),
        "name": acc.name,
        "description": acc.description,
        "states": sorted(pyatspi.stateToString(s) for s in states.getStates()),
        "children": [],
    }
    try:
        text = acc.queryText()
        out["text"] = text.getText(0, -1)
    except NotImplementedError:
        pass
    try:
        out["actions"] = [acc.queryAction().getName(i) for i in range(acc.queryAction().nActions)]
    except NotImplementedError:
        pass
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            out["children"].append(node(child))
    return out


def tree(pid):
    app = application(pid)
    print(json.dumps(node(app) if app is not None else None), flush=True)


def events(pid, seconds):
    def seen(event):
        try:
            if event.source.get_process_id() != pid:
                return
            entry = {"type": event.type, "name": event.source.name,
                     "detail1": event.detail1}
            try:
                entry["text"] = event.source.queryText().getText(0, -1)
            except NotImplementedError:
                pass
            print(json.dumps(entry), flush=True)
        except Exception as e:  # an object gone meanwhile
            print(json.dumps({"type": "error", "why": str(e)}), flush=True)

    for kind in ("object:text-changed", "object:state-changed:checked", "focus:"):
        pyatspi.Registry.registerEventListener(seen, kind)
    GLib.timeout_add(int(seconds * 1000), pyatspi.Registry.stop)
    GLib.timeout_add(300, lambda: print("ready", flush=True) and False)
    pyatspi.Registry.start()


if __name__ == "__main__":
    if sys.argv[1] == "tree":
        tree(int(sys.argv[2]))
    else:
        events(int(sys.argv[2]), float(sys.argv[3]))
