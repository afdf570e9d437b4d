"""The daily alarm on the real program: a faked system time a few seconds before the stored alarm
moment, and the card tuned to the alarm station in the port trace when the moment passes."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import Desktop, Wavedeck, tuning, wait_for, word_writes  # noqa: E402

FAKETIME_LIBS = [
    "/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1",
    "/usr/lib/faketime/libfaketimeMT.so.1",
]


def word_of(mhz):
    return round(mhz * 40 + 10486188)



def latched_words(lines):
    """The words the trace clocks into the card and latches (0x00 then 0xC8), in order."""
    words, bits = [], []
    writes = [l for l in lines if l.startswith("out ")]
    previous = None
    for line in writes:
        value = int(line.split()[2], 16)
        if value in (0x03, 0x07) and previous in (0x01, 0x05):
            bits.append(1 if value == 0x07 else 0)
        elif value == 0xC8 and previous == 0x00:
            if len(bits) >= 24:
                word = 0
                for n, b in enumerate(bits[-24:]):
                    word |= b << n
                words.append(word)
            bits = []
        previous = value
    return words


def faketime_lib():
    for path in FAKETIME_LIBS:
        if os.path.exists(path):
            return path
    return None


def faketime_env(at="2026-03-02 07:59:50"):
    """The environment that starts the program's wall clock at `at` and runs it on; the timers'
    monotonic clock stays real. File times stay real too: fontconfig judges its cache by them,
    and faked ones make it rescan every font and write the cache anew."""
    return {"LD_PRELOAD": faketime_lib(), "FAKETIME": f"@{at}",
            "FAKETIME_DONT_FAKE_MONOTONIC": "1", "NO_FAKE_STAT": "1", "TZ": "UTC"}


class AlarmTest(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)

    @unittest.skipUnless(faketime_lib(), "libfaketime is not installed")
    def test_alarm_tunes_its_station_when_the_moment_passes(self):
        settings = {"AlarmActive": 1, "AlarmTime": "8:00:00 AM", "AlarmFreq": " 95.800"}
        # The wall clock starts ten seconds before the alarm and runs on.
        env = faketime_env()
        started = time.monotonic()
        w = Wavedeck(self.desktop, settings=settings, env=env)
        w.wait_window()
        start_up = w.trace_lines()
        # The first pass over the edge stores the dock state, one value after the other ("Dock",
        # "X", then "Y"); after its last the store stays as is.
        floating = {"Dock": "Float", "X": 10, "Y": 10}

        def first_pass_stored():
            s = w.settings()
            return all(s.get(k) == v for k, v in floating.items()) and s
        stored_before = wait_for(first_pass_stored, what="the stored dock state")
        self.assertEqual(stored_before, dict(settings, **floating))
        self.assertEqual(latched_words(start_up), [word_of(101.1)])

        alarm = word_of(95.8)

        def tuned():
            lines = w.trace_lines()
            return alarm in latched_words(lines) and lines[-1].endswith("0xE8")
        wait_for(tuned, timeout=30, what="the alarm's tuning")
        fired_after = time.monotonic() - started
        # Not at start-up: the program waited for eight o'clock on the faked clock.
        self.assertGreater(fired_after, 7.0)
        lines = w.trace_lines()
        self.assertEqual(latched_words(lines), [word_of(101.1), alarm])
        tail = lines[len(start_up):]
        writes = [l for l in tail if l.startswith("out ")]
        self.assertEqual(writes[:96], word_writes(alarm))
        self.assertEqual(writes[-1], "out 0x30C 0xE8")
        # Going off stores nothing.
        self.assertEqual(w.settings(), stored_before)

        self.assertEqual(w.close_window(), 0)
        s = w.settings()
        self.assertEqual(s["LastFreq"], " 95.800")
        self.assertEqual(s["AlarmTime"], "8:00:00 AM")
        self.assertEqual(s["AlarmActive"], 1)


if __name__ == "__main__":
    unittest.main()
