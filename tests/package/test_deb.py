"""`cpack -G DEB` makes a .deb that holds every file where the desktop expects it, names its
library dependencies, gives the port helper its capability on install, unpacks into a program that
starts, and passes lintian without errors."""

import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from pkgsupport import (PORT_HELPER, check_modules, check_program_runs,  # noqa: E402
                        expected_files)

BUILD = os.environ["WAVEDECK_BUILD_DIR"]
VERSION = os.environ["WAVEDECK_VERSION"]
WITH_PORT_HELPER = os.environ.get("WAVEDECK_PORT_HELPER") == "1"


def run(argv, timeout=120, **kw):
    r = subprocess.run(argv, capture_output=True, text=True, timeout=timeout, **kw)
    if r.returncode != 0:
        raise AssertionError(f"{argv} failed ({r.returncode}): {r.stdout}{r.stderr}")
    return r.stdout


class DebTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="wavedeck-deb-")
        try:
            run(["cpack", "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"),
                 "-B", cls.tmp])
            debs = glob.glob(os.path.join(cls.tmp, "wavedeck_*.deb"))
            if len(debs) != 1:
                raise AssertionError(f"cpack made {debs}")
        except BaseException:
            shutil.rmtree(cls.tmp, ignore_errors=True)
            raise
        cls.deb = debs[0]

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def field(self, name):
        return run(["dpkg-deb", "-f", self.deb, name]).strip()

    def test_control(self):
        arch = run(["dpkg", "--print-architecture"]).strip()
        self.assertEqual(os.path.basename(self.deb), f"wavedeck_{VERSION}-1_{arch}.deb")
        self.assertEqual(self.field("Package"), "wavedeck")
        self.assertEqual(self.field("Version"), f"{VERSION}-1")
        self.assertEqual(self.field("Section"), "sound")
        self.assertRegex(self.field("Maintainer"), r"^[^<>]+ <[^@<>]+@[^@<>]+>$")
        self.assertRegex(self.field("Homepage"), r"^https://")
        summary, *extended = self.field("Description").splitlines()
        self.assertTrue(summary and extended)
        # dpkg-shlibdeps names the libraries with versions; a hand-written list would not.
        depends = [d.strip() for d in self.field("Depends").split(",")]
        for lib in ("libc6", "libqt6core6", "libqt6gui6", "libqt6widgets6"):
            with self.subTest(lib=lib):
                self.assertTrue(any(re.match(rf"{lib} \(>= [^)]+\)$", d) for d in depends),
                                depends)
        if WITH_PORT_HELPER:
            self.assertIn("libcap2-bin", depends)
        # Qt's Wayland platform is declared, not left to whatever else is installed.
        self.assertIn("qt6-wayland", depends)
        # The X11 shell uses Qt's private API: the package holds only with the very Qt release
        # it was built against, which Debian's libqt6core6 names as its qt6-base-abi.
        abi = run(["dpkg-query", "-W", "-f", "${Provides}", "libqt6core6"]).strip()
        self.assertRegex(abi, r"^qt6-base-abi \(= \d+\.\d+\.\d+\)$")
        self.assertIn(abi, depends)

    def test_contents(self):
        listing = run(["dpkg-deb", "-c", self.deb]).splitlines()
        files, modes = set(), {}
        for line in listing:
            perms, owner, _, _, _, path = line.split(None, 5)
            self.assertEqual(owner, "root/root", line)
            if not perms.startswith("d"):
                rel = path.removeprefix("./usr/")
                files.add(rel)
                modes[rel] = perms
        self.assertEqual(files, expected_files(WITH_PORT_HELPER))
        self.assertEqual(modes["bin/wavedeck"], "-rwxr-xr-x")
        # Shared objects, not programs.
        for module in (f for f in files if f.endswith(".so")):
            self.assertEqual(modes[module], "-rw-r--r--", module)
        self.assertEqual(modes["share/applications/wavedeck.desktop"], "-rw-r--r--")

    def test_postinst_gives_the_port_helper_its_capability(self):
        control = os.path.join(self.tmp, "control")
        run(["dpkg-deb", "-e", self.deb, control])
        postinst = os.path.join(control, "postinst")
        self.assertTrue(os.access(postinst, os.X_OK))
        run(["sh", "-n", postinst])
        if shutil.which("setcap") is None or shutil.which("getcap") is None:
            self.skipTest("libcap2-bin is not installed")
        # In a private mount namespace a throw-away /usr/libexec stands in for the system's.
        def in_namespace(script):
            return subprocess.run(["unshare", "--mount", "--propagation", "private", "sh", "-c",
                                   "mount -t tmpfs none /usr/libexec && " + script],
                                  capture_output=True, text=True, timeout=30)
        probe = in_namespace("true")
        if probe.returncode != 0:
            self.skipTest(f"no private mount namespace here: {probe.stderr.strip()}")
        r = in_namespace(f"mkdir -p /usr/libexec/wavedeck && cp /bin/true /usr/{PORT_HELPER} && "
                         f"{postinst} configure && getcap /usr/{PORT_HELPER}")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertRegex(r.stdout, r"cap_sys_rawio[=+]ep")
        # Without the helper the step has nothing to do and still succeeds.
        r = in_namespace(f"{postinst} configure")
        self.assertEqual((r.returncode, r.stderr), (0, ""))
        # Where setcap fails (here a read-only file system) the install still succeeds, and the
        # step says what to run once the cause is mended.
        r = in_namespace(f"mkdir -p /usr/libexec/wavedeck && cp /bin/true /usr/{PORT_HELPER} && "
                         f"mount -o remount,ro /usr/libexec && {postinst} configure && "
                         f"getcap /usr/{PORT_HELPER}")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertNotIn("cap_sys_rawio", r.stdout)
        self.assertIn(f"\n  setcap cap_sys_rawio+ep /usr/{PORT_HELPER}\n", r.stderr)

    def test_unpacked_program_runs(self):
        root = os.path.join(self.tmp, "root")
        run(["dpkg-deb", "-x", self.deb, root])
        program = os.path.join(root, "usr/bin/wavedeck")
        check_program_runs(self, program, VERSION)
        # Stripped as packaged, the modules keep their entry points.
        check_modules(self, os.path.join(root, "usr"))

    def test_lintian_finds_no_errors(self):
        r = subprocess.run(["lintian", "--no-cfg", self.deb], capture_output=True, text=True,
                           timeout=150)
        errors = [l for l in r.stdout.splitlines() if l.startswith("E: ")]
        self.assertEqual(errors, [], r.stdout)
        # Exit status 2 is a lintian that could not check at all.
        self.assertIn(r.returncode, (0, 1), r.stderr)
        if r.stdout.strip():
            print(r.stdout, file=sys.stderr)


if __name__ == "__main__":
    unittest.main()
