"""A newcomer's first start on a bare Debian 12 machine: a throw-away root with only the essential
packages and apt (mmdebstrap, from this machine's apt sources) gets the run set of scripts/deps,
builds the program with scripts/build and starts it offscreen on the simulated card until its
start-up tuning, then stops it. Prints what each package set takes; the test tools must not be
there. Needs mmdebstrap, root or user namespaces, and the apt mirror: skipped where it cannot run."""

import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request

SOURCE = os.environ["WAVEDECK_SOURCE_DIR"]
SUITE = "bookworm"
SKIPPED = 77
# What the tests, sanitizers and packaging use and a user who only wants the radio never needs.
TEST_TOOLS = [
    "xdotool", "wmctrl", "imagemagick", "faketime", "lintian", "xfwm4", "icewm", "weston",
    "trayer", "dbus", "libqt6svg6", "sway", "playerctl", "clang-14", "llvm-14", "libclang-rt-14-dev",
    "locales", "man-db", "appstream", "desktop-file-utils", "libcap2-bin", "mmdebstrap",
]


def deps_list(*args, display=None):
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    if display:
        env["DISPLAY"] = display
    r = subprocess.run([os.path.join(SOURCE, "scripts", "deps"), *args, "--list"], env=env,
                       capture_output=True, text=True, check=True)
    return r.stdout.split()


def apt_sources():
    """The files apt reads its sources from, and the archive URIs with their suites."""
    files = [f for f in ["/etc/apt/sources.list"] if os.path.isfile(f)]
    files += sorted(glob.glob("/etc/apt/sources.list.d/*.list"))
    files += sorted(glob.glob("/etc/apt/sources.list.d/*.sources"))
    entries = []
    for path in files:
        with open(path) as f:
            text = f.read()
        if path.endswith(".sources"):
            for stanza in re.split(r"\n\s*\n", text):
                fields = dict(re.findall(r"^([A-Za-z-]+):\s*(.*)$", stanza, re.M))
                if fields.get("Enabled", "yes").lower() == "no":
                    continue
                for uri in fields.get("URIs", "").split():
                    entries += [(uri, s) for s in fields.get("Suites", "").split()]
        else:
            for line in text.splitlines():
                words = re.sub(r"\[[^]]*\]", "", line.split("#")[0]).split()
                if len(words) >= 3 and words[0] == "deb":
                    entries.append((words[1], words[2]))
    return [f for f in files if os.path.getsize(f)], entries


def why_it_cannot_run():
    if shutil.which("mmdebstrap") is None:
        return "mmdebstrap is not installed (Debian package mmdebstrap; scripts/deps --test)"
    if os.geteuid() == 0:
        probe = subprocess.run(["unshare", "--mount", "true"], capture_output=True, text=True)
        if probe.returncode != 0:
            return f"no mount namespace for the root's /proc and /dev: {probe.stderr.strip()}"
    else:
        probe = subprocess.run(["unshare", "--user", "--map-root-user", "true"],
                               capture_output=True, text=True)
        if probe.returncode != 0 or shutil.which("newuidmap") is None:
            return ("mmdebstrap needs root, or user namespaces with newuidmap (package uidmap) "
                    "and a /etc/subuid range")
    files, entries = apt_sources()
    debian = [(uri, suite) for uri, suite in entries if suite == SUITE]
    if not debian:
        return f"the configured apt sources ({', '.join(files) or 'none'}) name no {SUITE}"
    free = shutil.disk_usage(tempfile.gettempdir()).free
    if free < 4 << 30:
        return f"{free >> 20} MB free in {tempfile.gettempdir()}; the root and build need 4 GB"
    errors = []
    for uri, suite in debian:
        url = f"{uri.rstrip('/')}/dists/{suite}/InRelease"
        try:
            with urllib.request.urlopen(urllib.request.Request(url, method="HEAD"),
                                        timeout=15) as answer:
                if answer.status == 200:
                    return None
        except OSError as e:
            errors.append(f"{url}: {e}")
    return "the apt mirror cannot be reached: " + "; ".join(errors)


def stage_source(into):
    """The source tree without build folders or the repository, as a fresh clone holds it."""
    def ignore(folder, names):
        if os.path.samefile(folder, SOURCE):
            return [n for n in names if n.startswith("build") or n == ".git"]
        return []
    shutil.copytree(SOURCE, into, ignore=ignore, symlinks=True)


def remove_unless_mounted(folder):
    """Removes a folder unless something is still mounted below it (the root's /proc or /dev
    after an interrupted mmdebstrap), which removing would reach into."""
    real = os.path.realpath(folder) + "/"
    with open("/proc/self/mountinfo") as f:
        mounts = [line.split()[4] for line in f if line.split()[4].startswith(real)]
    if mounts:
        print(f"left {folder} in place: {', '.join(mounts)} still mounted", file=sys.stderr)
    else:
        shutil.rmtree(folder, ignore_errors=True)


def megabytes(n):
    return f"{n / 1e6:.0f} MB"


class Bootstrap(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="wavedeck-bootstrap-")
        try:
            src = os.path.join(cls.tmp, "src")
            stage_source(src)
            files, entries = apt_sources()
            # A bare root's apt speaks https only with the certificates.
            extra = (["--include=ca-certificates"]
                     if any(uri.startswith("https:") for uri, _ in entries) else [])
            env = dict(os.environ, TMPDIR=cls.tmp, LC_ALL="C.UTF-8")
            started = time.monotonic()
            # Gentle on a machine that runs the rest of the suite meanwhile, whose end-to-end
            # tests wait on window managers: a third of the processors (the build in the root
            # takes as many jobs as it sees), the lowest priority, idle disk time.
            cpus = sorted(os.sched_getaffinity(0))
            share = ",".join(str(c) for c in cpus[-max(2, len(cpus) // 3):])
            argv = ["taskset", "-c", share, "nice", "-n", "19", "ionice", "-c", "3",
                    "mmdebstrap", "--variant=apt", f"--mode={cls.mode()}",
                    # A mirror's hiccup is asked again rather than failing the test.
                    "--aptopt=Acquire::Retries \"5\"",
                    *extra, SUITE, "/dev/null", *files,
                    "--customize-hook=mkdir -p \"$1/src\"",
                    f"--customize-hook=sync-in {src} /src",
                    "--customize-hook=chroot \"$1\" /src/tests/bootstrap/in_root.sh"]
            proc = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            try:
                output, _ = proc.communicate(timeout=1500)
            except subprocess.TimeoutExpired:
                # SIGTERM lets mmdebstrap unmount what it mounted in the root.
                proc.terminate()
                output, _ = proc.communicate(timeout=120)
                raise AssertionError(f"mmdebstrap took longer than 25 minutes: {output[-4000:]}")
            cls.seconds = time.monotonic() - started
        finally:
            remove_unless_mounted(cls.tmp)
        cls.status = proc.returncode
        cls.output = output
        cls.results = [l[3:] for l in cls.output.splitlines() if l.startswith("@@ ")]

    @staticmethod
    def mode():
        return "root" if os.geteuid() == 0 else "unshare"

    def values(self, key):
        return [l[len(key) + 1:] for l in self.results if l.split(" ", 1)[0] == key]

    def test_run_set_builds_and_starts_the_program(self):
        self.assertEqual(self.status, 0, self.output[-8000:])
        measures = {}
        for line in self.values("measure"):
            name, count, size = line.split()
            measures[name] = (int(count), int(size))
        run_count, run_bytes = measures["run"]
        shown, shown_size = measures["run-with-display"]
        test_count, test_bytes = measures["test"]
        took = dict(line.split() for line in self.values("seconds"))
        print(f"bootstrap: from a bare Debian 12 root (essential packages and apt):\n"
              f"  scripts/deps (no display):     {run_count} packages, "
              f"{megabytes(run_bytes)} to download\n"
              f"  scripts/deps (with a display): {shown} packages, {megabytes(shown_size)}\n"
              f"  scripts/deps --test:           {test_count} packages, "
              f"{megabytes(test_bytes)}\n"
              f"  scripts/deps took {float(took['deps']):.0f} s, scripts/build "
              f"{float(took['build']):.0f} s; the whole test {self.seconds:.0f} s")
        # The run set is what apt installed; the test set holds it and more.
        apt_said = " ".join(self.values("apt"))
        self.assertEqual(re.search(r"(\d+) newly installed", apt_said).group(1), str(run_count),
                         apt_said)
        self.assertLess(shown, run_count)
        self.assertLess(run_count, test_count)
        self.assertEqual(self.values("deps-again"), ["0"], "a second scripts/deps had work")

        installed = set(self.values("installed"))
        run_set = deps_list()
        self.assertEqual([p for p in run_set if p not in installed], [])
        test_set = deps_list("--test")
        for tool in TEST_TOOLS:
            with self.subTest(tool=tool):
                self.assertIn(tool, test_set)
                self.assertNotIn(tool, run_set)
                self.assertNotIn(tool, installed)

        # Built with everything the run set gives: the X11 shell links XCB's EWMH library.
        self.assertIn("libxcb-ewmh.so.2", self.values("linked"))
        self.assertEqual(self.values("ended-early") + self.values("no-start-up"), [],
                         "\n".join(self.values("stderr")))
        self.assertEqual(self.values("tuned"), [""])
        self.assertIn("WAVEDECK: driving the simulated card at port 0x30C", self.values("stderr"))
        # SIGTERM ends it the ordinary way, storing the exit settings.
        self.assertEqual(self.values("stopped"), ["0"])
        self.assertRegex(self.values("stored")[0], r'"LastFreq": *"101\.100"')


if __name__ == "__main__":
    reason = why_it_cannot_run()
    if reason:
        print(f"bootstrap skipped: {reason}")
        sys.exit(SKIPPED)
    unittest.main()
