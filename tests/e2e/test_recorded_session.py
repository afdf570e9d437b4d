"""One whole session on the real program (start, alarm, direct entry, volume, mute, a preset
stored and recalled, a scan, power off), its port trace held line for line against the trace
that an earlier build wrote for the same session (fixtures/session.trace).

Set WAVEDECK_RECORD_FIXTURE=1 to write the fixture anew from the program under test."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import Desktop, Wavedeck, wait_for  # noqa: E402
from test_alarm import faketime_env, faketime_lib, latched_words, word_of  # noqa: E402

FIXTURE = os.path.join(os.path.dirname(__file__), "fixtures", "session.trace")

CLIENT = (4, 22)
PRESET_3 = (2 * 22 + 11, 2 + 8)
SEEK_RIGHT = (400 + 28 + 80, 23 + 8)
FREQ_READOUT = (179 + 3 + 20, 20 + 8)


def at(point):
    return CLIENT[0] + point[0], CLIENT[1] + point[1]


class RecordedSessionTest(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)

    def settle(self, w, what):
        """Waits until the trace has stopped growing and ends on a whole sequence."""
        def quiet():
            before = w.trace_lines()
            time.sleep(0.3)
            after = w.trace_lines()
            return before == after and after and not after[-1].startswith("sleep") and after
        return wait_for(quiet, timeout=20, what=what)

    @unittest.skipUnless(faketime_lib(), "libfaketime is not installed")
    def test_session_trace_matches_the_recorded_one(self):
        settings = {"AlarmActive": 1, "AlarmTime": "8:00:00 AM", "AlarmFreq": " 95.800"}
        # The alarm goes off a few seconds after the start, before anything else is done, so
        # that its tuning has one place in the trace.
        env = faketime_env()
        w = Wavedeck(self.desktop, settings=settings, env=env)
        w.wait_window()
        wait_for(lambda: word_of(95.8) in latched_words(w.trace_lines()), timeout=30,
                 what="the alarm's tuning")
        self.settle(w, "the alarm's tuning to end")

        # Direct entry.
        w.click(*at(FREQ_READOUT))
        w.key("ctrl+a", "1", "0", "2", "period", "1", "Return")
        wait_for(lambda: word_of(102.1) in latched_words(w.trace_lines()), what="102.1")
        self.settle(w, "the entry's tuning")

        # Volume up twice, down once; mute and unmute.
        for k in ("plus", "plus", "minus", "m", "m"):
            w.key(k)
            self.settle(w, f"the key {k}")

        # Hold preset 3 until it is stored, then release it.
        x, y = at(PRESET_3)
        self.desktop.xdotool("mousemove", "--window", w.window, x, y)
        self.desktop.xdotool("mousedown", 1)
        wait_for(lambda: w.settings().get("Preset3") == "102.100", timeout=5,
                 what="Preset3 to be stored")
        self.settle(w, "the store's tuning")
        self.desktop.xdotool("mouseup", 1)
        self.settle(w, "the release's tuning")

        # Scan up to the next station, 104.2.
        w.click(*at(SEEK_RIGHT))
        wait_for(lambda: word_of(104.2) in latched_words(w.trace_lines()), timeout=60,
                 what="the scan to stop")
        self.settle(w, "the scan")

        # Recall preset 3 by key, then switch off and exit.
        w.key("3")
        self.settle(w, "the recall")
        self.assertEqual(w.key_that_ends("x"), 0)
        lines = w.trace_lines()

        if os.environ.get("WAVEDECK_RECORD_FIXTURE") == "1":
            os.makedirs(os.path.dirname(FIXTURE), exist_ok=True)
            with open(FIXTURE, "w") as f:
                f.write("".join(l + "\n" for l in lines))
        with open(FIXTURE) as f:
            recorded = [l.rstrip("\n") for l in f]
        self.assertEqual(len(lines), len(recorded))
        self.assertEqual(lines, recorded)
        # The fixture itself is the session described above.
        self.assertEqual(latched_words(recorded),
                         [word_of(f) for f in (101.1, 95.8, 102.1, 102.1, 102.1)] +
                         [word_of(102.1 + 0.1 * k) for k in range(1, 22)] + [word_of(102.1)])
        self.assertEqual(recorded[-1], "out 0x30C 0x00")


if __name__ == "__main__":
    unittest.main()
