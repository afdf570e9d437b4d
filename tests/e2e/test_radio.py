"""The radio worked from outside: real clicks and keys on the running program, checked through
the port trace and the settings file."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import Desktop, Wavedeck, wait_for  # noqa: E402

# Window-relative points: the client area starts at (4, 22) inside the window.
CLIENT = (4, 22)
PRESET_3 = (2 * 22 + 11, 2 + 8)          # top row, third button, 23 x 17
SEEK_RIGHT = (400 + 28 + 80, 23 + 8)     # btnSeek's next arrow, 107 x 16
FREQ_READOUT = (179 + 3 + 20, 20 + 8)    # LEDFreq in the display panel


def at(point):
    return CLIENT[0] + point[0], CLIENT[1] + point[1]


def tunings(lines):
    """The frequencies (MHz, three decimals) of the words clocked in, in order."""
    out = []
    bits = []
    for line in lines:
        parts = line.split()
        if parts[0] != "out":
            continue
        value = int(parts[2], 16)
        if value in (0x01, 0x03, 0x05, 0x07):
            bits.append(value)
            continue
        if value == 0x00 and len(bits) == 96:
            word = sum(1 << k for k in range(24) if bits[4 * k] == 0x05)
            out.append(f"{(word - 10486188) / 40:.3f}")
        bits = []
    return out


class RadioTest(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)

    def wait_tunings(self, w, count, timeout=10, what="a tuning"):
        return wait_for(lambda: len(tunings(w.trace_lines())) >= count and
                        tunings(w.trace_lines()), timeout=timeout, what=what)

    def test_enter_hold_a_preset_scan_and_keys(self):
        w = Wavedeck(self.desktop)
        w.wait_window()
        self.assertEqual(tunings(w.trace_lines()), ["101.100"])

        # Direct entry: click the read-out, type over its text, Enter.
        w.click(*at(FREQ_READOUT))
        w.key("ctrl+a", "1", "0", "2", "period", "1", "Return")
        self.assertEqual(self.wait_tunings(w, 2), ["101.100", "102.100"])

        # Holding a preset button through two ticks stores what is tuned; the store and the
        # release each tune it again.
        x, y = at(PRESET_3)
        self.desktop.xdotool("mousemove", "--window", w.window, x, y)
        self.desktop.xdotool("mousedown", 1)
        wait_for(lambda: w.settings().get("Preset3") == "102.100", timeout=5,
                 what="Preset3 to be stored")
        self.assertEqual(self.wait_tunings(w, 3)[2:], ["102.100"])
        self.desktop.xdotool("mouseup", 1)
        self.assertEqual(self.wait_tunings(w, 4)[2:], ["102.100", "102.100"])

        # A scan up passes the empty channels and stops on the next station, 104.2.
        w.click(*at(SEEK_RIGHT))
        expected = [f"{102.1 + 0.1 * k:.3f}" for k in range(1, 22)]
        self.assertEqual(self.wait_tunings(w, 4 + 21, timeout=60, what="the scan")[4:],
                         expected)
        count = len(tunings(w.trace_lines()))
        time.sleep(1.5)  # three ticks: a stopped scan tunes nothing more
        self.assertEqual(len(tunings(w.trace_lines())), count)

        # The key 3 recalls preset 3; X switches the card off and ends the program.
        w.key("3")
        self.assertEqual(self.wait_tunings(w, count + 1)[count:], ["102.100"])
        self.assertEqual(w.key_that_ends("x"), 0)
        self.assertEqual(w.trace_lines()[-1], "out 0x30C 0x00")
        s = w.settings()
        self.assertEqual(s["Preset3"], "102.100")
        self.assertEqual(s["LastFreq"], "102.100")
        self.assertNotIn("Preset1", s)


if __name__ == "__main__":
    unittest.main()
