"""One table of start-ups that go wrong, seen as a new user meets them: a second copy, a disk
that fills before the exit write, a stop while a start-up box waits, no display, Qt's own
options. Each says what happened in one line and ends with a status the shell can act on."""

import json
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(__file__))
from harness import Desktop, Wavedeck, wait_for  # noqa: E402

EXIT_VALUES = {"LastFreq": "101.100", "Addr": "780", "Color": "16711680", "X": 10, "Y": 10}
# A signal's stop must not wait for anybody: well under what a session gives before SIGKILL.
PROMPT = 5


def free_display():
    """A display number no X server listens on."""
    n = 900
    while os.path.exists(f"/tmp/.X11-unix/X{n}") or os.path.exists(f"/tmp/.X{n}-lock"):
        n += 1
    return f":{n}"


class StartupsTest(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)

    def modal_boxes(self, w):
        ids = self.desktop.run(["xdotool", "search", "--onlyvisible", "--pid", str(w.proc.pid)],
                               check=False).split()
        return [i for i in ids if "_NET_WM_STATE_MODAL" in self.desktop.run(
            ["xprop", "-id", i, "_NET_WM_STATE"], check=False)]

    def ended_by_signal(self, w):
        """SIGTERM; the exit status, which must come promptly."""
        started = time.monotonic()
        w.proc.send_signal(signal.SIGTERM)
        rc = w.wait_exit(PROMPT)
        self.assertLess(time.monotonic() - started, PROMPT)
        return rc

    # --- the cases ---

    def second_copy(self):
        """Another display, the same runtime folder: the second copy names the first, raises
        it and ends with 0."""
        first = Wavedeck(self.desktop)
        first.wait_window()
        other = self.desktop.other_window("cover")
        self.desktop.xdotool("windowactivate", "--sync", other)
        elsewhere = Desktop(wm=None)
        self.addCleanup(elsewhere.close)
        second = Wavedeck(elsewhere, config=first.config,
                          env={"XDG_RUNTIME_DIR": first.runtime})
        self.assertEqual(second.wait_exit(), 0, second.stderr_text())
        self.assertEqual(
            second.stderr_text().splitlines(),
            [f"WAVEDECK: already running (pid {first.proc.pid} on {self.desktop.display}); "
             "brought it to the front"])
        wait_for(lambda: self.desktop.active_window() == int(first.window, 0),
                 what="the first copy raised")
        # The second copy touched nothing of the first's.
        self.assertIsNone(first.proc.poll())
        self.assertEqual(first.close_window(), 0)

    def disk_full_at_exit(self):
        """The exit write meets a full disk while a signal asked to stop: the failure goes to
        stderr, no box waits for a click, and the program ends at once."""
        config = tempfile.mkdtemp(prefix="tmpfs-", dir=self.desktop.tmp)
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=256k,mode=0700", "tmpfs",
                                  config], capture_output=True, text=True)
        if mounted.returncode != 0:
            self.skipTest(f"no tmpfs can be mounted here: {mounted.stderr.strip()}")
        self.addCleanup(subprocess.run, ["umount", "-l", config], check=False)
        w = Wavedeck(self.desktop, config=config)
        w.wait_window()
        wait_for(lambda: w.settings().get("Dock") == "Float", what="the first pass's write")
        before = w.settings()
        # The rest of the disk, to the last block.
        fd = os.open(os.path.join(config, "filler"), os.O_WRONLY | os.O_CREAT, 0o600)
        try:
            while os.write(fd, b"\0" * 4096) > 0:
                pass
        except OSError:
            pass
        finally:
            os.close(fd)
        self.assertEqual(self.ended_by_signal(w), 0)
        err = w.stderr_text()
        self.assertIn("settings cannot be saved", err)
        self.assertIn("No space left on device", err)
        self.assertIn("Failed to set data for 'X'", err)
        self.assertEqual(w.settings(), before, "a half write replaced the file")

    def stop_during_startup_box(self):
        """A bad stored value's box is open when SIGTERM comes: the box goes, the start-up
        ends on the defaults and the shut-down stores the exit values."""
        w = Wavedeck(self.desktop, settings={"Color": "x"})
        wait_for(lambda: self.modal_boxes(w), timeout=15, what="the start-up's error box")
        # Meanwhile the running copy already answers a second one.
        second = Wavedeck(self.desktop, config=w.config)
        self.assertEqual(second.wait_exit(), 0, second.stderr_text())
        self.assertIn(f"already running (pid {w.proc.pid} on {self.desktop.display}); brought "
                      "it to the front", second.stderr_text())
        self.assertEqual(self.ended_by_signal(w), 0)
        s = w.settings()
        self.assertEqual({k: s.get(k) for k in EXIT_VALUES}, EXIT_VALUES)
        self.assertIn("'x' is not a valid integer value", w.stderr_text())

    def no_display(self):
        """Without a display: one line that says what is missing and how to go on, status 1,
        no abort."""
        for display in (free_display(), None, "garbage"):
            with self.subTest(display=display):
                w = Wavedeck(self.desktop, env={"DISPLAY": display, "WAYLAND_DISPLAY": None,
                                                "QT_QPA_PLATFORM": None})
                self.assertEqual(w.wait_exit(), 1)
                lines = w.stderr_text().splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertRegex(lines[0], r'^WAVEDECK: cannot open (the|a) display')
                if display:
                    self.assertIn(f'"{display}"', lines[0])
                self.assertIn("QT_QPA_PLATFORM=offscreen", lines[0])
                self.assertFalse(os.path.exists(os.path.join(w.config, "ZYN")))

    def platform_offscreen(self):
        """Qt's own option is taken, with no display at all; an unknown one is still refused."""
        w = Wavedeck(self.desktop, args=["-platform", "offscreen"], env={"DISPLAY": None})
        w.wait_started()
        self.assertEqual(self.ended_by_signal(w), 0)
        self.assertEqual(w.settings()["LastFreq"], "101.100")
        self.assertNotIn("unknown argument", w.stderr_text())
        bad = Wavedeck(self.desktop, args=["-platfrom", "offscreen"])
        self.assertEqual(bad.wait_exit(), 2)
        self.assertIn("unknown argument '-platfrom'", bad.stderr_text())

    CASES = ("second_copy", "disk_full_at_exit", "stop_during_startup_box", "no_display",
             "platform_offscreen")

    def test_startups(self):
        for case in self.CASES:
            with self.subTest(case=case):
                try:
                    getattr(self, case)()
                finally:
                    # Each case on a display of its own: nothing of one reaches the next.
                    self.desktop.close()
                    self.desktop = Desktop()
                    self.addCleanup(self.desktop.close)


if __name__ == "__main__":
    unittest.main()
