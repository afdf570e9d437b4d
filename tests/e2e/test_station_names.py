"""Station names from the simulated card's RDS on the running program: the window's title and
the read-out's hint while a named station plays, a preset stored on it keeping the name across a
restart. Hints are read as the desktop's accessibility tree gives them (run in a session bus of
its own: dbus-run-session, with Debian's python for pyatspi)."""

import json
import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import Desktop, Wavedeck, wait_for  # noqa: E402

import pyatspi  # noqa: E402

CLIENT = (4, 22)
PRESET_3 = (2 * 22 + 11, 2 + 8)
TUNE_RIGHT = (400 + 28 + 80, 2 + 8)
STATIONS = "95.8:ALPHA:Alpha's own text,101.1:BETA"
FREQUENCY = re.compile(r"^[ \d]?\d\d\.\d{3}")


def at(point):
    return CLIENT[0] + point[0], CLIENT[1] + point[1]


def title(w):
    out = w.desktop.run(["xprop", "-id", w.window, "_NET_WM_NAME"], check=False)
    return out.partition("=")[2].strip().strip('"')


WALKER = os.path.join(os.path.dirname(__file__), "atspi_walk.py")


def hints(w):
    """The tool tips of the program's widgets as a screen reader reads them, in the window's
    order of its children. Each read is a fresh walk in a process of its own, as the
    accessibility test does: a long-lived connection's cache of the registry can miss a
    program that came or went while the machine was busy."""
    r = subprocess.run(["/usr/bin/python3", WALKER, "tree", str(w.proc.pid)],
                       capture_output=True, text=True, timeout=60)
    tree = json.loads(r.stdout) if r.stdout.strip() else None
    found = []

    def walk(node):
        if node.get("description"):
            found.append(node["description"])
        for child in node["children"]:
            walk(child)

    if tree:
        walk(tree)
    return found


def preset_hints(w):
    """The sixteen preset buttons' hints as a screen reader hears them (the first sixteen
    frequency texts in the tree, without the hint's leading blank)."""
    return [h for h in hints(w) if FREQUENCY.match(h) and "MHz" not in h][:16]


def readout_hint(w):
    return next((h for h in hints(w) if "MHz" in h), "")


class StationNamesTest(unittest.TestCase):
    def setUp(self):
        # The accessibility bus and its registry first: the program's bridge finds them at its
        # start.
        pyatspi.Registry.getDesktop(0).childCount
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)

    def start(self, config=None, settings=None):
        for attempt in range(3):
            w = Wavedeck(self.desktop, config=config, settings=settings,
                         env={"WAVEDECK_SIM_STATIONS": STATIONS, "QT_ACCESSIBILITY": "1",
                              "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
            w.wait_window()
            try:
                wait_for(lambda: len(preset_hints(w)) == 16, timeout=20,
                         what="the program in the accessibility tree")
                return w
            except AssertionError:
                # On a loaded machine the bridge's registration is now and then lost; that is
                # the session bus's doing, not the program's: once more.
                if attempt == 2:
                    raise
                self.assertEqual(w.close_window(), 0)
        return w

    def test_named_station_shown_and_kept_with_a_preset_across_a_restart(self):
        w = self.start(settings={"LastFreq": " 95.800"})
        # The name needs two rounds of its groups on air: about a second.
        wait_for(lambda: title(w) == "WAVEDECK — ALPHA", timeout=5, what="the station's name")
        # The text's sixteen segments come at the pace of the air, a few seconds, and each
        # reading of the tree is a walk of its own: on a busy machine that takes a while.
        wait_for(lambda: readout_hint(w) == "95.800 MHz — ALPHA — Alpha's own text", timeout=40,
                 what="the read-out's hint")
        # Unnamed presets show their frequency text as ever.
        self.assertEqual(preset_hints(w), ["101.100"] * 16)

        x, y = at(PRESET_3)
        self.desktop.xdotool("mousemove", "--window", w.window, x, y)
        self.desktop.xdotool("mousedown", 1)
        wait_for(lambda: w.settings().get("PresetName3") == "ALPHA", timeout=5,
                 what="PresetName3 to be stored")
        self.desktop.xdotool("mouseup", 1)
        self.assertEqual(w.settings().get("Preset3"), " 95.800")
        wait_for(lambda: preset_hints(w)[2] == "95.800 — ALPHA", timeout=5,
                 what="the preset's hint")

        # One MHz up is between stations: nothing named, and the old name is gone at once.
        w.click(*at(TUNE_RIGHT))
        wait_for(lambda: title(w) == "WAVEDECK", timeout=5, what="the name to go")
        self.assertEqual(readout_hint(w), "")
        self.assertEqual(w.close_window(), 0)

        again = self.start(config=w.config)
        self.assertEqual(preset_hints(again)[2], "95.800 — ALPHA")
        self.assertEqual(preset_hints(again)[:2] + preset_hints(again)[3:], ["101.100"] * 15)
        self.desktop.screenshot(os.path.join(self.desktop.tmp, "restarted.png"))


if __name__ == "__main__":
    unittest.main()
