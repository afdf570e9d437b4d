"""The radio's sound through the user's sound server against pw-loopback on a real kernel:
PipeWire, WirePlumber and pipewire-pulse hold snd-aloop for the guest's user; wd_bench_sound
carries a tone with a gap once a second from the server's source on the loopback card to its
default sink for 15 s, first as the program does (the server's loopback, asked for through
pipewire-pulse), then with pw-loopback asked for the same latency, in the same boot, in two
rounds (the least of each counting). The latency (a gap leaving the tone's device to its
arrival) and the CPU of the server's processes are held against pw-loopback's. One boot."""

import json
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rig  # noqa: E402

BENCH = os.environ.get("WAVEDECK_BENCH_SOUND", "")


class ServerLoopCost(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.rig, cls.boot = rig.boot_group("sound_server_bench", "sound_server_bench.sh",
                                           modules=["snd-aloop"],
                                           extra_files=[(BENCH, "/opt/wd/wd_bench_sound")])
        cls.rounds = [json.loads(t) for t in (cls.boot.text(n) or "" for n in
                                              ("bench.json", "bench2.json")) if t.strip()]
        for r in cls.rounds:
            print(f"wd_bench_sound through PipeWire on snd-aloop: {json.dumps(r)}", flush=True)
        cls.result = rig.least_of_rounds(cls.rounds) if len(cls.rounds) == 2 else None

    def measured(self):
        err = self.boot.text("bench.err")
        self.assertIsNotNone(self.result, f"the benchmark did not print its two rounds: {err}\n"
                                          f"{self.boot.text('session.txt')}")
        self.assertEqual(self.boot.text("bench.status").strip(), "0", f"{self.result}\n{err}")
        return self.result

    def test_both_loops_carried_the_tone_through_the_server(self):
        r = self.measured()
        self.assertEqual(r["wavedeck"]["way"], "through PipeWire", r)
        self.assertTrue(r["pw_loopback"]["ran"], r)
        for name in ("wavedeck", "pw_loopback"):
            with self.subTest(loop=name):
                self.assertGreaterEqual(r[name]["gaps"], r["seconds"] - 3 * len(self.rounds), r)

    def test_latency_and_cpu_against_pw_loopback(self):
        r = self.measured()
        ours, theirs = r["wavedeck"], r["pw_loopback"]
        self.assertLessEqual(ours["latency_ms"], theirs["latency_ms"] + 20.0, r)
        self.assertLessEqual(ours["cpu_percent"], 1.5 * theirs["cpu_percent"] + 1.0, r)


if __name__ == "__main__":
    unittest.main()
