"""The V4L2 tuner's own cost on a real kernel: wd_bench_v4l2 on vivid's radio receiver. Each
TV4l2Tuner::TuneAndSense, its settle waits taken by a clock that does not sleep, may cost at most
1 ms more than a bare loop of the same ioctls on the same node in the same run, and an open of
the node as the program makes it (off the GUI thread, with the hang guard's patience) at most
5 ms more than a bare open and close. Reading vivid's RDS may cost at most a thousandth of a host
core over the same tuner without it, and wake it at most once a pace. One boot."""

import json
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rig  # noqa: E402

BENCH = os.environ.get("WAVEDECK_BENCH_V4L2", "")
BENCH_RDS = os.environ.get("WAVEDECK_BENCH_RDS", "")
LIMIT_US = 1000.0
# An open waits for a thread's start, which under TCG alone costs hundreds of microseconds and
# more on a busy host (measured: 0.4 to 1.3 ms over a bare open). A radio is opened at the start
# and once a second while it is gone: 5 ms is still nothing there.
OPEN_LIMIT_US = 5000.0
# Reading RDS: at most a thousandth of one core more than the same tuner on the same node without
# it. The guest's processor is emulated, many times slower than the host's: what it costs there
# is scaled by that, measured in the same run by the decoder's fixed work timed on both.
RDS_LIMIT_PERCENT = 0.1
# And no polling: the reader wakes once a pace (500 ms), never once a block (every 22 ms); one
# more a second for the odd wake-up of the decoded text reaching the event loop. Measured: the
# reader's thread 2.0 a second, the GUI thread's 0 to 1 more in 10 s for a text shown; one CI run
# had 3.0 more a second for the whole window (which thread was not recorded then).
RDS_WAKEUPS_LIMIT = 1000 / 500 + 1
# A window of N seconds counts periodic wake-ups to one either way, for each thread that has
# them (the reader's and the node's check's): the rows' counts are judged with that slack.
WINDOW_EDGES = 2


def calibration_seconds(argv):
    out = subprocess.run(argv + ["--calibrate"], capture_output=True, text=True, timeout=120)
    if out.returncode != 0:
        return None
    return json.loads(out.stdout)["calibration_s"]


class V4l2TuningCost(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.rig, cls.boot = rig.boot_group("v4l2_bench", "v4l2_bench.sh", modules=["vivid"],
                                           extra_files=[(BENCH, "/opt/wd/wd_bench_v4l2"),
                                                        (BENCH_RDS, "/opt/wd/wd_bench_rds")])
        text = cls.boot.text("bench.json") or ""
        cls.result = json.loads(text) if text.strip() else None
        print(f"wd_bench_v4l2 on vivid: {text.strip()}", flush=True)
        text = cls.boot.text("rds.json") or ""
        cls.rds = json.loads(text) if text.strip() else None
        print(f"wd_bench_rds on vivid: {text.strip()}", flush=True)
        text = cls.boot.text("calibrate.json") or ""
        cls.guest_calibration = json.loads(text)["calibration_s"] if text.strip() else None
        # The host's time for the same work: the least of three runs, as the guest's is.
        times = [t for t in (calibration_seconds([BENCH_RDS]) for _ in range(3)) if t]
        cls.host_calibration = min(times) if times else None
        print(f"the decoder's fixed work: {cls.guest_calibration} s in the guest, "
              f"{cls.host_calibration} s on the host", flush=True)

    def measured(self):
        err = self.boot.text("bench.err")
        self.assertIsNotNone(self.result, f"the benchmark printed nothing: {err}")
        self.assertEqual(self.boot.text("bench.status").strip(), "0", f"{self.result}\n{err}")
        return self.result

    def test_it_tuned_vivid_with_the_calls_the_bare_loop_makes(self):
        r = self.measured()
        self.assertEqual(r["card"], "vivid", r)
        self.assertEqual(r["device"], self.boot.text("radio_node.txt").strip())
        self.assertTrue(r["device_tuned"], r)
        self.assertTrue(r["same_calls"], r)
        # The sense reads the signal more than once: the bare loop must read it as often.
        self.assertGreaterEqual(r["g_tuner_per_tuning"], 1, r)
        # The waits it asks for are not taken here, but they must still be asked for.
        self.assertGreater(r["settle_ms_asked_per_tuning"], 0, r)

    def test_the_tuner_costs_at_most_a_millisecond_over_the_ioctls(self):
        r = self.measured()
        self.assertLessEqual(r["difference_us_per_tuning"], LIMIT_US,
                             f"{r['tuner_us_per_tuning']:.1f} us a tuning against "
                             f"{r['bare_us_per_tuning']:.1f} us of bare ioctls: {r}")

    def test_an_open_off_the_gui_thread_costs_at_most_5_ms_over_a_bare_one(self):
        r = self.measured()
        self.assertTrue(r["opened"], r)
        self.assertLessEqual(r["guarded_open_us"] - r["bare_open_us"], OPEN_LIMIT_US,
                             f"{r['guarded_open_us']:.1f} us an open against "
                             f"{r['bare_open_us']:.1f} us of a bare open and close: {r}")


    def test_reading_rds_costs_under_a_thousandth_of_a_core(self):
        err = self.boot.text("rds.err")
        self.assertIsNotNone(self.rds, f"the RDS benchmark printed nothing: {err}")
        self.assertEqual(self.boot.text("rds.status").strip(), "0", f"{self.rds}\n{err}")
        r, idle = self.rds["with_rds"], self.rds["without_rds"]
        # It was really reading: vivid's name for 95.0 MHz came; and the idle row was not.
        self.assertEqual(r["name"], "95000.0", self.rds)
        self.assertEqual(idle["name"], "", self.rds)
        self.assertLessEqual(r["wakeups_per_second"] - idle["wakeups_per_second"],
                             RDS_WAKEUPS_LIMIT + WINDOW_EDGES / self.rds["seconds"], self.rds)
        self.assertIsNotNone(self.guest_calibration, f"no calibration in the guest: {err}")
        self.assertIsNotNone(self.host_calibration, "no calibration on the host")
        slower = self.guest_calibration / self.host_calibration
        added = (r["cpu_percent_of_a_core"] - idle["cpu_percent_of_a_core"]) / slower
        print(f"reading RDS: +{added:.4f} % of a host core (the guest {slower:.1f} times slower)",
              flush=True)
        self.assertLessEqual(added, RDS_LIMIT_PERCENT, f"{self.rds}, the guest {slower:.1f} "
                             "times slower than the host")


if __name__ == "__main__":
    unittest.main()
