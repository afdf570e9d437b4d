"""The running program as a screen reader sees it: its tree read through AT-SPI on a private
session bus, with Debian's pyatspi (atspi_walk.py)."""

import json
import os
import queue
import subprocess
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import Desktop, Wavedeck, wait_for  # noqa: E402

WALKER = os.path.join(os.path.dirname(__file__), "atspi_walk.py")
DEBIAN_PYTHON = "/usr/bin/python3"


def have_pyatspi():
    return os.path.exists(DEBIAN_PYTHON) and subprocess.run(
        [DEBIAN_PYTHON, "-c", "import pyatspi"], capture_output=True).returncode == 0


def flatten(node, out=None):
    out = [] if out is None else out
    out.append(node)
    for c in node["children"]:
        flatten(c, out)
    return out


class AccessibilityTest(unittest.TestCase):
    ENV = {}

    def setUp(self):
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)
        # The bus that at-spi-bus-launcher is started on, as a desktop session has it.
        self.bus = self.desktop._read_line_from(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address={fd}"],
            "the session bus", group=True)
        self.env = dict(self.desktop.env, DBUS_SESSION_BUS_ADDRESS=self.bus)
        settings = {"LastFreq": "103.500", "Preset5": " 95.800", "Preset12": "104.200"}
        self.w = Wavedeck(self.desktop, settings=settings,
                          env=dict({"DBUS_SESSION_BUS_ADDRESS": self.bus,
                                    "QT_ACCESSIBILITY": "1",
                                    "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}, **self.ENV))
        self.w.wait_window()

    def tree(self):
        def read():
            r = subprocess.run([DEBIAN_PYTHON, WALKER, "tree", str(self.w.proc.pid)],
                               env=self.env, capture_output=True, text=True, timeout=60)
            out = json.loads(r.stdout) if r.stdout.strip() else None
            # The registry knows the program a moment after its window shows.
            return out if out and out["children"] else None
        return flatten(wait_for(read, timeout=30, what="the program in the AT-SPI tree"))

    def find(self, nodes, role, name):
        found = [n for n in nodes if n["role"] == role and n["name"] == name]
        self.assertEqual(len(found), 1, f"{role} {name!r}: {len(found)} found")
        return found[0]

    def test_every_control_has_its_role_and_name(self):
        nodes = self.tree()
        acting = [("push button", f"Preset {n}") for n in range(1, 17)] + [
            ("spin button", "Tune"), ("spin button", "Scan"), ("spin button", "Volume"),
            ("push button", "Mute"), ("push button", "Turn off"), ("push button", "Alarm clock")]
        for role, name in acting:
            with self.subTest(name=name):
                n = self.find(nodes, role, name)
                self.assertIn("focusable", n["states"])
        arrows = ["Tune up", "Tune down", "Scan up", "Scan down", "Volume up", "Volume down"]
        for name in arrows:
            with self.subTest(name=name):
                self.assertEqual(self.find(nodes, "push button", name)["actions"], ["Press"])
        # The stored presets describe their station; the lamps are out at the start.
        self.assertEqual(self.find(nodes, "push button", "Preset 5")["description"], "95.800")
        self.assertEqual(self.find(nodes, "push button", "Preset 12")["description"], "104.200")
        for n in range(1, 17):
            self.assertNotIn("checked", self.find(nodes, "push button", f"Preset {n}")["states"])
        # The read-outs give their text.
        self.assertEqual(self.find(nodes, "label", "Frequency")["text"], "103.500")
        self.assertEqual(self.find(nodes, "label", "Tuning step")["text"], "0.100")
        # The two that act on a click are Tab stops, so that moving to them reads them.
        for name in ("Frequency", "Tuning step"):
            self.assertIn("focusable", self.find(nodes, "label", name)["states"])
        self.assertRegex(self.find(nodes, "label", "Clock")["text"], r"^\d\d:\d\d [AP]M$")
        # The lamps say what their colours show: no station at 103.5 MHz, no scan.
        self.assertEqual(self.find(nodes, "label", "Stereo")["description"], "Mono")
        self.assertEqual(self.find(nodes, "label", "Scan lamp")["description"], "Idle")
        # Nothing the user meets is left anonymous.
        unnamed = [n["role"] for n in nodes
                   if not n["name"] and n["role"] not in ("filler", "frame")]
        self.assertEqual(unnamed, [])
        self.find(nodes, "frame", "WAVEDECK")

    def test_a_tuning_changes_the_read_out_and_says_so(self):
        watcher = subprocess.Popen([DEBIAN_PYTHON, WALKER, "events", str(self.w.proc.pid), "60"],
                                   env=self.env, stdout=subprocess.PIPE, text=True)
        self.addCleanup(watcher.stdout.close)
        self.addCleanup(watcher.wait)
        self.addCleanup(watcher.kill)
        lines = queue.Queue()
        threading.Thread(target=lambda: [lines.put(l) for l in watcher.stdout],
                         daemon=True).start()
        # Listening from "ready" on; the clock may change before it.
        while lines.get(timeout=30).strip() != "ready":
            pass
        # The toolkit learns of a new listener from the registry a moment later, and sends
        # nothing before: under load the first tuning can pass unheard, so each try tunes on.
        events = []
        for tuned in ("104.500", "105.500", "106.500"):
            self.w.key("Right")  # tune up by 1 MHz
            deadline = time.monotonic() + 5
            while time.monotonic() < deadline:
                try:
                    e = json.loads(lines.get(timeout=max(0.05, deadline - time.monotonic())))
                except queue.Empty:
                    break
                events.append(e)
                if e.get("name") == "Frequency" and e.get("text") == tuned:
                    break
            if events and events[-1].get("name") == "Frequency" and \
                    events[-1].get("text") == tuned:
                break
        changes = [e for e in events if e["name"] == "Frequency"]
        self.assertTrue(changes and changes[-1]["type"].startswith("object:text-changed"),
                        events)
        self.assertEqual(self.find(self.tree(), "label", "Frequency")["text"],
                         changes[-1]["text"])

    def test_a_recalled_preset_shows_its_lamp_as_checked(self):
        self.w.key("5")  # recall preset 5 by its number
        wait_for(lambda: self.find(self.tree(), "label", "Frequency")["text"] == "95.800",
                 what="the recall's tuning")
        nodes = self.tree()
        self.assertIn("checked", self.find(nodes, "push button", "Preset 5")["states"])
        self.assertNotIn("checked", self.find(nodes, "push button", "Preset 12")["states"])
        # 95.8 MHz is one of the simulated card's stations, received in stereo.
        self.assertEqual(self.find(nodes, "label", "Stereo")["description"], "Stereo Detected")


class GermanTest(AccessibilityTest):
    """The system's language chooses the translation the program loads."""
    ENV = {"LANG": "de_DE.UTF-8", "LC_ALL": None, "LC_MESSAGES": None, "LANGUAGE": None}

    def test_every_control_has_its_role_and_name(self):
        nodes = self.tree()
        for role, name in [("push button", "Speicher 5"), ("spin button", "Abstimmen"),
                           ("push button", "Höher abstimmen"), ("push button", "Lauter"),
                           ("push button", "Stumm"), ("push button", "Ausschalten"),
                           ("label", "Frequenz"), ("push button", "Wecker")]:
            with self.subTest(name=name):
                self.find(nodes, role, name)
        # The frequency's text form is stored data: a decimal point in every language.
        self.assertEqual(self.find(nodes, "label", "Frequenz")["text"], "103.500")

    test_a_tuning_changes_the_read_out_and_says_so = None
    test_a_recalled_preset_shows_its_lamp_as_checked = None


if __name__ == "__main__":
    if not have_pyatspi():
        print("SKIP: Debian's python3-pyatspi is not installed")
        sys.exit(0)
    unittest.main()
