"""The real program on a real V4L2 radio: vivid in the guest, the program on an Xvfb with openbox,
driven by clicks and keys as tests/e2e drives it. The device is read back with v4l2-ctl, the
stereo and scan lamps from screenshots. One boot: guest/v4l2_e2e.sh and guest/v4l2_e2e.py."""

import json
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rig  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
HARNESS = os.path.join(HERE, "..", "e2e", "harness.py")
# One round of vivid's RDS groups (57 groups of 87.7 ms).
NAME_WITHIN_S = 5.0


class V4l2RadioEndToEnd(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.rig, cls.boot = rig.boot_group(
            "v4l2_e2e", "v4l2_e2e.sh", modules=["vivid"],
            extra_files=[(HARNESS, "/test/harness.py"),
                         (os.path.join(HERE, "guest", "v4l2_e2e.py"), "/test/v4l2_e2e.py")])
        text = cls.boot.text("e2e.json")
        cls.seen = json.loads(text) if text else {}
        print(f"v4l2_e2e: desktop {cls.seen.get('desktop_seconds')} s, program window "
              f"{cls.seen.get('panel_start_seconds')} s, steps {cls.seen.get('steps')}",
              flush=True)

    def step(self, name):
        got = self.seen.get(name)
        self.assertIsNotNone(got, f"the guest did not reach {name}:\n{self.boot.text('panel.txt')}"
                                  f"\n{self.seen}")
        self.assertNotIn("error", got, got.get("error"))
        return got

    def assertTuned(self, seen, what):
        self.assertEqual(seen["device"], seen["want"], f"{what}: the device reads {seen}")

    def assertLamp(self, reading, lit, what):
        # The rectangle must hold the lamp's text at all, lit or not.
        self.assertGreater(reading["bright"] + reading["dim"], 5, f"{what}: no lamp: {reading}")
        if lit:
            self.assertGreater(reading["bright"], 5, f"{what}: the lamp is dark: {reading}")
        else:
            self.assertEqual(reading["bright"], 0, f"{what}: the lamp is lit: {reading}")

    def test_without_a_radio_node_one_line_and_status_1(self):
        text = self.boot.text("no_node.txt")
        self.assertEqual(self.boot.text("no_node.status").strip(), "1", text)
        said = [l for l in text.splitlines() if l.startswith("WAVEDECK:")]
        self.assertEqual(len(said), 1, text)
        self.assertTrue(said[0].startswith("WAVEDECK: WAVEDECK_CARD=v4l2, but "), said[0])

    def test_it_drives_vivid_and_tunes_where_the_panel_says(self):
        start = self.step("start")
        node = self.boot.text("radio_node.txt").strip()
        self.assertEqual(start["announced"],
                         f'WAVEDECK: driving the V4L2 radio "vivid" at {node}')
        # vivid starts at 95.0: 101.1 is the program's start-up tuning.
        self.assertTuned(start, "the start-up")
        for mhz, lit in (("95.0", True), ("95.05", False)):
            with self.subTest(mhz=mhz):
                seen = self.step(f"tune_{mhz}")
                self.assertTuned(seen, f"entering {mhz}")
                self.assertLamp(seen["lamp"], lit, f"the stereo lamp at {mhz}")

    def test_a_band_fill_finds_the_stations_on_the_whole_megahertz(self):
        fill = self.step("band_fill")
        self.assertEqual(fill["title"], "Fill presets from a band scan", fill)
        self.assertEqual(fill["stored_before_answer"], [], fill)
        self.assertTuned(fill["back"], "the frequency after the sweep")
        # vivid's 21 stations in the band are all as strong: the first sixteen in band order.
        self.assertEqual(fill["presets"], [f"{mhz:7.3f}" for mhz in range(88, 104)], fill)
        self.assertEqual(fill["names"], [""] * 16, fill)
        self.assertTuned(fill["recalled"], "button 16")

    def test_a_scan_up_steps_to_the_next_whole_megahertz_and_stays(self):
        scan = self.step("scan")
        self.assertTuned(scan["from"], "entering 95.2")
        self.assertIsNotNone(scan["scan_lamp_lit"], f"the scan lamp never lit: {scan}")
        self.assertLamp(scan["scan_lamp_lit"], True, "the scan lamp while scanning")
        passed = scan["passed"]
        # vivid's seek does not move: the program's own steps went up through the empty
        # channels, and were seen on the way.
        self.assertNotIn(None, passed, scan)
        self.assertEqual(passed, sorted(passed), scan)
        self.assertTrue(all(95.2 <= f <= 96.0 for f in passed), scan)
        self.assertTrue(set(passed) - {95.2, 96.0}, f"no step seen between 95.2 and 96.0: {scan}")
        self.assertLamp(scan["scan_lamp_out"], False, "the scan lamp after the scan")
        self.assertEqual(scan["after"], [96.0] * len(scan["after"]), scan)
        self.assertLamp(scan["stereo_lamp"], True, "the stereo lamp at 96.0")

    def test_a_preset_stored_and_recalled_tunes_the_device(self):
        preset = self.step("preset")
        self.assertEqual(preset["before"], 96.0, preset)
        self.assertAlmostEqual(float(preset["stored"]), 96.0, places=3, msg=preset)
        self.assertTuned(preset["away"], "entering 99.0")
        self.assertTuned(preset["recalled"], "the key 3")

    def test_the_alarm_tunes_the_device(self):
        alarm = self.step("alarm")
        self.assertTuned(alarm["start"], "the alarm run's start-up")
        self.assertTuned(alarm["fired"], "the alarm")
        # Not at start-up: the device sat at the stored frequency first.
        self.assertLess(alarm["start_seconds"], alarm["fired_seconds"], alarm)
        self.assertEqual(alarm["exit"], 0, alarm["stderr"])

    def test_another_reader_of_the_rds_breaks_nothing(self):
        rds = self.step("rds_held")
        # The program reads vivid's RDS: another reader is refused (EBUSY) and the panel plays on.
        self.assertTrue(rds["held"], rds)
        self.assertNotEqual(rds["holder_status"], 0, rds)
        self.assertTuned(rds["tuned"], "entering 98.0 while another program asks for the RDS")
        self.assertLamp(rds["lamp"], True, "the stereo lamp at 98.0")
        self.assertTrue(rds["running"], rds)
        self.assertGreaterEqual(rds["windows"], 1, rds)

    def test_rds_names_the_station_tuned_and_only_it(self):
        names = self.step("rds_names")
        # Tuned to 95.0: vivid's name within one round of its groups. vivid sends its name in
        # three bursts every 5 s, and a name is shown once each of its characters came twice
        # alike: two bursts, 2 to 4 s after the tuning.
        last, when = names["at_95"][-1]
        self.assertEqual(last, "WAVEDECK — 95000.0", names)
        self.assertLessEqual(when, NAME_WITHIN_S, names)
        # Retuned to 96.0: the new name within 3 s; once the old one went it never came back.
        seen = [t for t, _ in names["at_96"] + names["at_96_after"]]
        last, when = names["at_96"][-1]
        self.assertEqual(last, "WAVEDECK — 96000.0", names)
        self.assertLessEqual(when, NAME_WITHIN_S, names)
        gone = next(i for i, t in enumerate(seen) if t != "WAVEDECK — 95000.0")
        self.assertNotIn("WAVEDECK — 95000.0", seen[gone:], names)
        self.assertEqual(seen[-1], "WAVEDECK — 96000.0", names)
        # Between stations: no name, and none comes.
        self.assertEqual(names["between"][-1][0], "WAVEDECK", names)
        self.assertLessEqual(names["between"][-1][1], 1.0, names)

    def test_the_radio_goes_away_and_comes_back(self):
        g = self.step("gone_and_back")
        node = self.boot.text("radio_node.txt").strip()
        self.assertEqual(g["lost_line"], f"WAVEDECK: the radio vivid ({node}) went away; "
                                         "WAVEDECK uses it again when it returns", g)
        self.assertTrue(g["after_loss"]["running"] and g["after_loss"]["windows"] >= 1, g)
        self.assertEqual(g["notice"], "WAVEDECK", g)
        self.assertTrue(g["shown_while_gone"], g)
        self.assertTrue(g["after_tuning_while_gone"]["running"], g)
        if g["taken_by"] == "unbind":
            # The program closed the node it lost: nothing holds vivid any more.
            self.assertEqual(g["rmmod_after_loss"]["status"], 0, g)
        self.assertEqual(list(g["brought_back_by"].values())[0], 0, g)
        self.assertEqual(g["back_line"], f"WAVEDECK: the radio vivid is back at {node}", g)
        # vivid comes back at 95.0; the program tunes what was entered while it was gone.
        self.assertTuned(g["retuned"], "the return")
        self.assertTuned(g["tuned_again"], "entering 97.0 after the return")
        self.assertLamp(g["lamp"], True, "the stereo lamp at 97.0")
        quit_ = self.step("quit")
        self.assertEqual(quit_["exit"], 0, quit_["stderr"])
        # Each loss and return said once.
        for line in (g["lost_line"], g["back_line"]):
            self.assertEqual(quit_["stderr"].count(line), 1, quit_["stderr"])


if __name__ == "__main__":
    unittest.main()
