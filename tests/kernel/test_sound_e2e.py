"""The real program's sound on a real kernel: vivid's radio with its sound from snd-aloop, the
program on an Xvfb with openbox inside the guest, driven by its keys. A tone played into the
capture side's substream arrives where the program plays, a mute (M) silences it within 100 ms
of the key reaching the X server, an unmute brings it back, the volume keys step vivid's own
volume control, and the sound has stopped by the time the program has ended. One boot."""

import json
import os
import statistics
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rig  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
HARNESS = os.path.join(HERE, "..", "e2e", "harness.py")
SILENT = 50.0   # RMS below this is silence
# s: a mute silences the output this soon. Timed here from xdotool's return, so the time holds
# the X server's delivery of the key and the program's handling under the guest's emulated
# processor (131 and 167 ms seen on a loaded host, 15 to 80 ms on a quiet one); the loop's own
# 100 ms from the mute's call is held by kernel_sound.
WITHIN = 0.250
FULL = 8000.0 / 2 ** 0.5


class ProgramSound(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.rig, cls.boot = rig.boot_group(
            "sound_e2e", "sound_e2e.sh", modules=["vivid", "snd-aloop"],
            extra_files=[(HARNESS, "/test/harness.py"),
                         (os.path.join(HERE, "guest", "sound_e2e.py"), "/test/sound_e2e.py")])
        text = cls.boot.text("sound_e2e.json")
        cls.seen = json.loads(text) if text else {}
        cls.ev = cls.seen.get("events", {})
        cls.blocks = cls.seen.get("blocks", [])
        if "exited" in cls.ev:
            print("sound_e2e: level %.0f playing, silent %.0f ms after M, back %.0f ms after M, "
                  "silent %.0f ms after the end" % (
                      cls.level("shown", "mute"), 1000 * cls.last_loud("mute", "unmute"),
                      1000 * cls.first_loud("unmute", "down4"), 1000 * cls.last_loud("exit", None)),
                  flush=True)

    @classmethod
    def window(cls, start, end, settle=0.0):
        lo = cls.ev[start] + settle
        hi = cls.ev[end] if end else float("inf")
        return [b for b in cls.blocks if lo <= b[0] < hi]

    @classmethod
    def level(cls, start, end, settle=1.0):
        w = cls.window(start, end, settle)
        return statistics.median(r for _, r in w) if w else float("nan")

    @classmethod
    def last_loud(cls, start, end):
        loud = [t for t, r in cls.window(start, end) if r > SILENT]
        return (loud[-1] - cls.ev[start]) if loud else 0.0

    @classmethod
    def first_loud(cls, start, end):
        loud = [t for t, r in cls.window(start, end) if r > SILENT]
        return (loud[0] - cls.ev[start]) if loud else float("inf")

    def setUp(self):
        self.assertNotIn("error", self.seen, self.seen.get("error"))
        self.assertIn("exited", self.ev, (self.boot.text("panel.txt") or "")[-3000:])

    def test_the_program_says_where_the_sound_goes(self):
        self.assertIn("; sound from hw:Loopback,1,0 to hw:Loopback,0,1 (ALSA directly)",
                      self.seen["announced"])

    def test_the_station_is_heard_at_once(self):
        got = self.level("shown", "mute")
        self.assertLess(abs(got - FULL), 0.1 * FULL, f"{got:.0f} for {FULL:.0f}")

    def test_mute_silences_it_and_unmute_brings_it_back(self):
        self.assertLess(self.last_loud("mute", "unmute"), WITHIN)
        rest = self.window("mute", "unmute", WITHIN)
        self.assertGreater(len(rest), 50)
        self.assertLess(max(r for _, r in rest), SILENT)
        self.assertLess(self.first_loud("unmute", "down4"), 1.0)
        got = self.level("unmute", "down4")
        self.assertLess(abs(got - FULL), 0.1 * FULL, f"{got:.0f} after the unmute")

    def test_the_volume_keys_step_the_radios_own_control(self):
        before, after = self.seen["volume_before"], self.seen["volume_after"]
        self.assertIsNotNone(before)
        self.assertLess(after, before)

    def test_the_end_stops_it(self):
        # Ended as a logout ends it (SIGTERM): silent by the time the process is gone, which
        # under emulation takes the program's own shutdown, about 100 ms, first.
        ended = self.ev["exited"] - self.ev["exit"]
        self.assertLess(self.last_loud("exit", None), min(ended + 0.02, 0.5))
        self.assertGreater(len(self.window("exited", None)), 50)


if __name__ == "__main__":
    unittest.main()
