"""The program's start-up and shut-down, seen from outside: port trace, settings file, window."""

import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import Desktop, Wavedeck, tuning, wait_for, word_writes  # noqa: E402

WORD_101_1 = 0xA01178




class ShellTest(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)

    def start(self, **kw):
        w = Wavedeck(self.desktop, **kw)
        w.wait_window()
        return w

    def menu_pick_from_bottom(self, w, ups):
        """Opens the pop-up menu with a right click and picks the item `ups` from the bottom."""
        w.click(300, 40, button=3)
        time.sleep(0.3)
        for _ in range(ups):
            self.desktop.xdotool("key", "Up")
        self.desktop.xdotool("key", "Return")

    def test_first_start_and_exit(self):
        w = self.start()
        x, y, width, height = w.geometry()
        self.assertEqual((x, y, width, height), (10, 10, 770, 67))
        self.assertEqual(w.trace_lines(), ["out 0x30C 0x00"] + tuning(WORD_101_1))
        self.assertIn("simulated card at port 0x30C", w.stderr_text())
        # The first pass after the start-up records the floating state.
        wait_for(lambda: w.settings() == {"Dock": "Float", "X": 10, "Y": 10},
                 what="the dock state written by the first pass")
        self.menu_pick_from_bottom(w, 1)  # "E&xit"
        self.assertEqual(w.wait_exit(), 0)
        s = w.settings()
        self.assertEqual(s["LastFreq"], "101.100")
        self.assertEqual(s["Addr"], "780")
        self.assertEqual(s["Color"], "16711680")
        self.assertEqual((s["X"], s["Y"]), (10, 10))
        # Exit leaves the card playing: the last byte is the tuning's rest value.
        self.assertEqual(w.trace_lines()[-1], "out 0x30C 0xE8")

    def test_turn_off_and_exit_ends_with_power_off(self):
        w = self.start()
        self.menu_pick_from_bottom(w, 2)  # "&Turn Off and Exit"
        self.assertEqual(w.wait_exit(), 0)
        self.assertEqual(w.trace_lines()[-1], "out 0x30C 0x00")
        self.assertEqual(w.settings()["LastFreq"], "101.100")

    def test_termination_signal_closes_the_ordinary_way(self):
        w = self.start()
        w.proc.terminate()
        self.assertEqual(w.wait_exit(), 0)
        self.assertEqual(w.settings()["LastFreq"], "101.100")
        self.assertEqual(w.trace_lines()[-1], "out 0x30C 0xE8")

    def test_stored_address_and_frequency(self):
        cases = [
            ({"Addr": "524"}, "0x20C", WORD_101_1, "0xFF"),
            ({"Addr": 524}, "0x20C", WORD_101_1, "0xFF"),
            ({"Addr": "848"}, "0x350", WORD_101_1, "0xFF"),
            ({"LastFreq": " 88.700"}, "0x30C", 0xA00F6C + 28, "0xFF"),
        ]
        for settings, port, word, status in cases:
            with self.subTest(settings=settings):
                w = self.start(settings=settings)
                # The power-off byte always goes to 780 first; the tuning to the stored port.
                self.assertEqual(w.trace_lines(), ["out 0x30C 0x00"] + tuning(word, port, status))
                self.assertEqual(w.close_window(), 0)
                self.assertEqual(w.settings()["Addr"], str(int(port, 16)))

    def test_second_copy_brings_the_first_forward_and_does_nothing_else(self):
        w = self.start()
        wait_for(lambda: w.settings().get("Dock") == "Float", what="the first pass")
        self.desktop.xdotool("windowminimize", "--sync", w.window)
        before_trace = w.trace_lines()
        with open(w.settings_path(), "rb") as f:
            before_settings = f.read()
        before_mtime = os.stat(w.settings_path()).st_mtime_ns
        second = subprocess.run([w.proc.args[0]], env=w.env, capture_output=True, timeout=20)
        self.assertEqual(second.returncode, 0)
        wait_for(lambda: "IsViewable" in self.desktop.run(["xwininfo", "-id", w.window]),
                 what="the first copy's window to be restored")
        self.assertEqual(w.trace_lines(), before_trace)
        with open(w.settings_path(), "rb") as f:
            self.assertEqual(f.read(), before_settings)
        self.assertEqual(os.stat(w.settings_path()).st_mtime_ns, before_mtime)
        self.assertEqual(w.close_window(), 0)


if __name__ == "__main__":
    unittest.main()
