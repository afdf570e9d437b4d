"""The card's port path on a real kernel: the port helper gets the card's port and nothing else,
drops its privileges, writes exactly the protocol table's bytes to a real I/O port (QEMU's
recording ISA device at 0x30C and 0x20C), and refuses when a driver holds the port. One boot."""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rig  # noqa: E402

CARD = os.environ.get("WAVEDECK_KERNEL_CARD")
# The card at 0x30C answers "stereo station" to every read, the one at 0x20C "no station".
READBACK = {0x30C: 0xFE, 0x20C: 0xFF}

# What must reach each port, in order: (case in the guest, operations it sends there).
AT_30C = [
    ("sequence", ["on", "up", "down", "tune=88.0", "tune=101.1", "tune=108.0", "off"]),
    ("root_direct", ["on"]),
    ("root_helper", ["off"]),
    ("unloaded_helper_user", ["on", "tune=95.0"]),
    ("claim20c_helper_root", ["tune=99.0"]),
]
AT_20C = [("sequence", ["tune=101.1"])]


def expected_rows(cases):
    """(case, operation, bytes) rows from the protocol table, as wd-kernel-card prints it."""
    rows = []
    for case, ops in cases:
        text = subprocess.run([CARD, "expect", *ops], capture_output=True, text=True,
                              check=True).stdout
        for line in text.splitlines():
            op, *hexes = line.split()
            rows.append((case, op, bytes(int(h, 16) for h in hexes)))
    return rows


def lines(text):
    return [l for l in text.splitlines() if l]


class PortOnARealKernel(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.rig, cls.boot = rig.boot_group(
            "port", "port.sh", modules=["module"], readback=READBACK,
            extra_files=[(os.environ["WAVEDECK_PORT_HELPER_FAKE"], "/opt/wd/wavedeck-port-fake")])

    def case(self, name):
        text = self.boot.text(f"{name}.txt")
        self.assertIsNotNone(text, f"the guest left no output of {name}:\n{self.boot.log()}")
        return text, int(self.boot.text(f"{name}.status"))

    def test_every_byte_at_the_ports_is_the_protocol_tables(self):
        for port, cases in ((0x30C, AT_30C), (0x20C, AT_20C)):
            with self.subTest(port=hex(port)):
                recorded = self.boot.port_bytes(port)
                at = 0
                for case, op, want in expected_rows(cases):
                    got = recorded[at:at + len(want)]
                    self.assertEqual(got.hex(" "), want.hex(" "),
                                     f"{case} {op} at {hex(port)}, byte {at} of the record")
                    at += len(want)
                self.assertEqual(recorded[at:].hex(" "), "",
                                 f"bytes at {hex(port)} after the last expected operation")

    def test_the_status_byte_read_back_decides_the_stereo_lamp(self):
        text, status = self.case("sequence")
        self.assertEqual(status, 0, text)
        tunes = [l for l in lines(text) if l.startswith("tune=")]
        self.assertEqual(tunes, ["tune=88.0 stereo=1", "tune=101.1 stereo=1",
                                 "tune=108.0 stereo=1", "tune=101.1 stereo=0"])
        self.assertIn("announcement driving the radio card at port 0x30C (through wavedeck-port)",
                      text)

    def test_the_helper_keeps_no_privilege(self):
        # (case, who runs it, bounding set left): a user cannot empty the bounding set (that
        # needs CAP_SETPCAP), and with nothing permitted and no_new_privs it gains nothing.
        for case, uid, bounding_empty in (("sequence", "1000", False), ("root_helper", "0", True)):
            with self.subTest(case=case):
                text, status = self.case(case)
                self.assertEqual(status, 0, text)
                facts = dict(l.split(" ", 1) for l in lines(text) if l.startswith("helper-"))
                self.assertEqual(facts["helper-Uid:"].split()[:2], [uid, uid])
                for key in ("CapInh:", "CapPrm:", "CapEff:", "CapAmb:"):
                    self.assertEqual(facts[f"helper-{key}"], "0000000000000000", key)
                self.assertEqual(facts["helper-NoNewPrivs:"], "1")
                self.assertEqual(facts["helper-Seccomp:"], "2")  # a filter holds it
                self.assertEqual(facts["helper-CapBnd:"] == "0000000000000000", bounding_empty)

    def test_a_helper_outside_its_filter_loses_the_card_once(self):
        text, status = self.case("filtered")
        self.assertEqual(status, 0, text)
        said = [l for l in lines(text) if l.startswith("WAVEDECK: ")]
        self.assertEqual(said, ["WAVEDECK: the port helper at port 0x30C made a system call "
                                "outside its filter and was stopped; the card there is left alone "
                                "(report this with the kernel version, uname -r)"], text)
        self.assertIn("tune=95.0 stereo=0", lines(text))
        self.assertIn("helper-restarted 0", lines(text))

    def test_the_kernel_grants_the_card_port_and_refuses_a_second(self):
        self.assertIn("cap_sys_rawio=ep", self.boot.text("caps.txt"))
        text, status = self.case("drop")
        self.assertEqual(status, 0, text)
        self.assertEqual(lines(text), [
            "rawio-at-start 1", "ioperm-30c 0", "drop 0", "rawio-after-drop 0",
            "ioperm-20c-after-drop EPERM", "in-30c fe", "in-20c-child SEGV"])

    def test_without_the_capability_the_program_says_what_is_missing(self):
        rows = [
            ("nocap_port", 1, ["WAVEDECK_CARD=port, but the radio card cannot be reached",
                               "the port helper /opt/nocap/wavedeck-port has no capability "
                               "CAP_SYS_RAWIO",
                               "sudo setcap cap_sys_rawio+ep /opt/nocap/wavedeck-port"]),
            ("nosuid_port", 1, ["the port helper /mnt/nosuid/wavedeck-port lies on a file system "
                                "mounted nosuid",
                                "Install it on a file system mounted without nosuid."]),
            ("nocap_auto", 0, ["driving the simulated card at port 0x30C (no real card:",
                               "has no capability CAP_SYS_RAWIO"]),
        ]
        for case, want_status, said in rows:
            with self.subTest(case=case):
                text, status = self.case(case)
                self.assertEqual(status, want_status, text)
                for s in said:
                    self.assertIn(s, text)

    def test_a_driver_holding_the_port_is_refused_before_any_write(self):
        root_view = self.boot.text("claim30c_ioports_root.txt")
        user_view = self.boot.text("claim30c_ioports_user.txt")
        self.assertIn("030c-030d : radio-aimslab", root_view)
        self.assertIn("0000-0000 : radio-aimslab", user_view)
        rows = [
            ("claim30c_helper_root", "port 0x30C is claimed by the driver \"radio-aimslab\""),
            ("claim30c_helper_user", "\"radio-aimslab\""),
            ("claim30c_program_root", "port 0x30C is claimed by the driver \"radio-aimslab\""),
            ("claim30c_program_user", "\"radio-aimslab\""),
            ("claim20c_helper_user", "\"radio-aimslab\""),
            ("claim20c_program_user", "\"radio-aimslab\""),
        ]
        for case, said in rows:
            with self.subTest(case=case):
                text, status = self.case(case)
                self.assertNotEqual(status, 0, text)
                self.assertIn(said, text)
        # Nothing of them reached the card: the byte test holds the whole record.

    def test_a_user_who_cannot_see_addresses_is_told_what_is_known(self):
        # The driver sits at the other jumper address; the user's /proc/ioports hides where.
        for case in ("claim20c_helper_user", "claim20c_program_user", "claim30c_helper_user"):
            with self.subTest(case=case):
                text, _ = self.case(case)
                self.assertIn("a radio driver of the card family, \"radio-aimslab\", is loaded",
                              text)
                self.assertIn("hides its ports from this user", text)
                self.assertNotIn("jumper", text)
                self.assertIn("sudo grep radio-aimslab /proc/ioports", text)

    def test_unloading_the_driver_lets_the_next_start_succeed(self):
        for case in ("unloaded_helper_user", "claim20c_helper_root"):
            with self.subTest(case=case):
                text, status = self.case(case)
                self.assertEqual(status, 0, text)
                self.assertIn("announcement radio card at port 0x30C", text)


if __name__ == "__main__":
    unittest.main()
