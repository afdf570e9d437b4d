"""`cmake --install` into a throw-away prefix puts every file where the desktop looks for it, and
the installed program starts."""

import gzip
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(__file__))
from pkgsupport import (ICON_SIZES, desktop_entry, expected_files, files_below,  # noqa: E402
                        check_modules, check_program_runs, png_size)

BUILD = os.environ["WAVEDECK_BUILD_DIR"]
VERSION = os.environ["WAVEDECK_VERSION"]
WITH_PORT_HELPER = os.environ.get("WAVEDECK_PORT_HELPER") == "1"


class InstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.mkdtemp(prefix="wavedeck-install-")
        r = subprocess.run(["cmake", "--install", BUILD, "--prefix", cls.prefix],
                           capture_output=True, text=True, timeout=120)
        if r.returncode != 0:
            shutil.rmtree(cls.prefix, ignore_errors=True)
            raise AssertionError(f"cmake --install failed: {r.stdout}{r.stderr}")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix, ignore_errors=True)

    def path(self, rel):
        return os.path.join(self.prefix, rel)

    def test_tree(self):
        self.assertEqual(files_below(self.prefix), expected_files(WITH_PORT_HELPER))

    def test_desktop_entry_finds_program_and_icons(self):
        e = desktop_entry(self.path("share/applications/wavedeck.desktop"))
        self.assertTrue(os.access(self.path(f"bin/{e['Exec']}"), os.X_OK))
        self.assertTrue(os.path.isfile(self.path(f"share/icons/hicolor/scalable/apps/"
                                                 f"{e['Icon']}.svg")))
        for n in ICON_SIZES:
            with self.subTest(size=n):
                png = self.path(f"share/icons/hicolor/{n}x{n}/apps/{e['Icon']}.png")
                self.assertEqual(png_size(png), (n, n))

    def test_metainfo_launches_the_installed_entry(self):
        root = ET.parse(self.path("share/metainfo/org.zyn.wavedeck.metainfo.xml")).getroot()
        desktop_id = root.find("launchable[@type='desktop-id']").text
        self.assertTrue(os.path.isfile(self.path(f"share/applications/{desktop_id}")))

    def test_manual_page_is_section_1(self):
        with gzip.open(self.path("share/man/man1/wavedeck.1.gz"), "rt") as f:
            self.assertRegex(f.read(), r'(?m)^\.TH WAVEDECK 1 ')

    def test_installed_program_runs(self):
        program = self.path("bin/wavedeck")
        check_program_runs(self, program, VERSION)

    def test_modules_are_apart_from_the_program(self):
        check_modules(self, self.prefix)


if __name__ == "__main__":
    unittest.main()
