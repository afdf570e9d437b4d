"""A V4L2 radio on a real kernel: vivid loaded as a radio receiver answers the harness, tuned and
read back through v4l2-ctl. The ground the V4L2 tuner's end-to-end cases stand on. One boot."""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rig  # noqa: E402


class VividRadio(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.rig, cls.boot = rig.boot_group("vivid", "vivid.sh", modules=["vivid"])

    def case(self, name):
        text = self.boot.text(f"{name}.txt")
        self.assertIsNotNone(text, f"the guest left no output of {name}:\n{self.boot.log()}")
        self.assertEqual(self.boot.text(f"{name}.status").strip(), "0", text)
        return text

    def test_the_radio_node_is_vivids_receiver(self):
        self.assertRegex(self.boot.text("radio_node.txt"), r"^/dev/radio\d+\n$")
        info = self.case("info")
        self.assertRegex(info, r"Driver name\s*: vivid")
        for cap in ("Tuner", "Radio", "HW Frequency Seek", "RDS Capture"):
            self.assertIn(cap, info)
        tuner = self.case("tuner")
        self.assertIn("AM/FM/SW Receiver", tuner)

    def test_a_frequency_set_is_read_back(self):
        # vivid starts at 95.0 MHz; each setting is read back as set (62.5 Hz units).
        self.assertRegex(self.case("start_freq"), r"Frequency for tuner 0: \d+ \(95\.000000 MHz\)")
        for mhz, shown in (("88.0", "88.000000"), ("101.1", "101.100000"),
                           ("107.95", "107.950000")):
            with self.subTest(mhz=mhz):
                self.assertIn(f"Frequency for tuner 0 set to", self.case(f"set_{mhz}"))
                self.assertRegex(self.case(f"get_{mhz}"),
                                 rf"Frequency for tuner 0: \d+ \({re.escape(shown)} MHz\)")

    def test_signal_follows_vivids_stations_on_whole_megahertz(self):
        # A station on every whole MHz; 50 kHz off it there is none.
        for mhz, strong in (("88.0", True), ("101.1", False), ("107.95", False)):
            with self.subTest(mhz=mhz):
                m = re.search(r"Signal strength/AFC\s*: (\d+)%", self.case(f"signal_{mhz}"))
                self.assertIsNotNone(m, self.case(f"signal_{mhz}"))
                self.assertEqual(int(m.group(1)) == 100, strong, m.group(0))


if __name__ == "__main__":
    unittest.main()
