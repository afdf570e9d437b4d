"""The desktop entry, AppStream metadata and manual page pass their validators and say what the
program does."""

import os
import re
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(__file__))
from pkgsupport import desktop_entry  # noqa: E402

SOURCE = os.environ["WAVEDECK_SOURCE_DIR"]
PROGRAM = os.environ["WAVEDECK_BIN"]
DATA = os.path.join(SOURCE, "data")
DESKTOP = os.path.join(DATA, "wavedeck.desktop")
METAINFO = os.path.join(DATA, "org.zyn.wavedeck.metainfo.xml")
MANPAGE = os.path.join(DATA, "wavedeck.1")


def run(argv, **kw):
    return subprocess.run(argv, capture_output=True, text=True, timeout=60, **kw)


class DesktopEntryTest(unittest.TestCase):
    def test_validates(self):
        r = run(["desktop-file-validate", DESKTOP])
        # It exits 0 on hints and warnings too; any message at all is a finding.
        self.assertEqual((r.returncode, r.stdout + r.stderr), (0, ""))

    def test_launches_this_program_with_its_icon(self):
        e = desktop_entry(DESKTOP)
        self.assertEqual(e["Type"], "Application")
        self.assertEqual(e["Exec"], "wavedeck")
        self.assertEqual(e["Icon"], "wavedeck")
        self.assertEqual(e["Terminal"], "false")
        # The window's WM_CLASS class is the application name the program sets.
        self.assertEqual(e["StartupWMClass"], "wavedeck")
        categories = e["Categories"].rstrip(";").split(";")
        self.assertEqual(categories[:2], ["AudioVideo", "Audio"])
        self.assertIn("Tuner", categories)


class MetainfoTest(unittest.TestCase):
    def test_validates(self):
        r = run(["appstreamcli", "validate", "--no-net", "--pedantic", METAINFO])
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertNotRegex(r.stdout, r"(?m)^[EWI]: ")

    def test_names_the_installed_files(self):
        root = ET.parse(METAINFO).getroot()
        cid = root.findtext("id")
        self.assertEqual(os.path.basename(METAINFO), f"{cid}.metainfo.xml")
        self.assertEqual(root.find("launchable[@type='desktop-id']").text,
                         os.path.basename(DESKTOP))
        self.assertEqual(root.findtext("provides/binary"), desktop_entry(DESKTOP)["Exec"])
        shots = root.findall("screenshots/screenshot/image")
        self.assertTrue(shots and all(s.text.startswith("https://") for s in shots))

    def test_newest_release_is_this_version(self):
        release = ET.parse(METAINFO).getroot().find("releases/release")
        self.assertEqual(release.get("version"), os.environ["WAVEDECK_VERSION"])


class ManPageTest(unittest.TestCase):
    def rendered(self):
        r = run(["man", "--warnings", "-l", MANPAGE], env=dict(os.environ, MANWIDTH="80"))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stderr, "", "groff warnings")
        return r.stdout

    def test_renders_without_warnings(self):
        self.assertIn("wavedeck - front panel", self.rendered())

    def test_documents_what_the_program_reads(self):
        text = self.rendered()
        # Every variable the program's own help names, and nothing stale besides.
        help_text = run([PROGRAM, "--help"]).stdout
        in_help = set(re.findall(r"WAVEDECK_[A-Z_]+", help_text))
        self.assertTrue(in_help)
        self.assertEqual(set(re.findall(r"WAVEDECK_[A-Z_]+", text)), in_help)
        self.assertIn("${XDG_CONFIG_HOME:-~/.config}/ZYN/WAVEDECK.json", text)
        for option in ("--help", "--version"):
            self.assertIn(option, text)

    def test_lists_the_keys(self):
        text = self.rendered()
        keys = text.split("KEYS", 1)[1].split("ENVIRONMENT", 1)[0]
        for key, what in (("+", "Volume up"), ("-", "Volume down"), ("M", "Mute"),
                          ("X", "Switch the card off and exit"), ("2 to 9", "preset 2 to 9"),
                          ("0, 1", "10 to 16 recall presets 10")):
            with self.subTest(key=key):
                self.assertRegex(keys, rf"(?m)^\s+{re.escape(key)}\s")
                self.assertIn(what, " ".join(keys.split()))
        self.assertIn("Shift-click", text)


if __name__ == "__main__":
    unittest.main()
