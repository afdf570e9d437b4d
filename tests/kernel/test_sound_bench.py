"""The radio's sound loop against alsaloop on a real kernel: wd_bench_sound on snd-aloop. Each
loop carries a tone with a gap once a second from one loopback substream to the other for 15 s,
in turn, in the same boot, in two rounds (the least of each counting): the loop's latency (a gap
leaving the tone's device to its arrival) and its thread's CPU are held against alsaloop's asked
for the same latency, resampling as the loop does (-S 4, libsamplerate), which it must on a USB
stick. alsaloop's own choice on snd-aloop (shifting the loopback's rate instead of resampling)
is measured and shown. One boot."""

import json
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rig  # noqa: E402

BENCH = os.environ.get("WAVEDECK_BENCH_SOUND", "")


class SoundLoopCost(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.rig, cls.boot = rig.boot_group("sound_bench", "sound_bench.sh",
                                           modules=["snd-aloop"],
                                           extra_files=[(BENCH, "/opt/wd/wd_bench_sound")])
        cls.rounds = [json.loads(t) for t in (cls.boot.text(n) or "" for n in
                                              ("bench.json", "bench2.json")) if t.strip()]
        for r in cls.rounds:
            print(f"wd_bench_sound on snd-aloop: {json.dumps(r)}", flush=True)
        cls.result = rig.least_of_rounds(cls.rounds) if len(cls.rounds) == 2 else None

    def measured(self):
        err = self.boot.text("bench.err")
        self.assertIsNotNone(self.result, f"the benchmark did not print its two rounds: {err}")
        self.assertEqual(self.boot.text("bench.status").strip(), "0", f"{self.result}\n{err}")
        return self.result

    def test_both_loops_carried_the_tone(self):
        r = self.measured()
        for name in ("alsaloop_sync5", "alsaloop_sync4"):
            self.assertTrue(r[name]["ran"], r)
        for name in ("wavedeck", "alsaloop_sync5", "alsaloop_sync4"):
            with self.subTest(loop=name):
                # A gap a second, nearly all of them seen.
                self.assertGreaterEqual(r[name]["gaps"], r["seconds"] - 3 * len(self.rounds), r)
        # Under emulation the loop costs 20 to 30 % of a core and meets an xrun now and then
        # from its own timing (the drift run takes up to three in its minute); more than one in
        # ten seconds would be the loop's fault and would blur its latency.
        self.assertLessEqual(r["wavedeck"]["underruns"] + r["wavedeck"]["overruns"],
                             r["seconds"] // 10, r)

    def test_latency_and_cpu_against_alsaloop(self):
        r = self.measured()
        ours, theirs = r["wavedeck"], r["alsaloop_sync4"]
        # Measured 1.3 to 1.4 times alsaloop's CPU, and 1 to 20 ms more latency (its latency
        # varies more between runs than the loop's, whose fill level holds it): the margins
        # keep a run beside other tests from failing on noise alone.
        self.assertLessEqual(ours["latency_ms"], theirs["latency_ms"] + 40.0, r)
        self.assertLessEqual(ours["cpu_percent"], 2.0 * theirs["cpu_percent"], r)


if __name__ == "__main__":
    unittest.main()
