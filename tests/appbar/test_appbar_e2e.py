"""The application bar on a real desktop: the probe bar under Xvfb + openbox, read from outside
through the root window's work area, the window's geometry and its EWMH properties.

WAVEDECK_APPBAR_PROBE names the probe program. With WAVEDECK_APPBAR_SHOTS set to a folder, the
docking and auto-hide tests also leave screenshots there."""

import os
import re
import signal
import subprocess
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from harness import Desktop, wait_for  # noqa: E402

PROBE = os.environ.get("WAVEDECK_APPBAR_PROBE", "")
SHOTS = os.environ.get("WAVEDECK_APPBAR_SHOTS")
REFUSAL = ("message There is already an auto hidden window on this edge. "
           "Only one auto hidden window is allowed on each edge.")
FULL = (0, 0, 1024, 768)
FLOATING = (10, 10, 770, 67)


class Probe:
    """One run of the probe bar, driven through its stdin and heard through its stdout."""

    def __init__(self, desktop, *early):
        """early: commands the probe runs at once after its show (see appbar_probe.cpp)."""
        self.desktop = desktop
        self.lines = []
        self.errors = []
        runtime = os.path.join(desktop.tmp, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        self.proc = subprocess.Popen([PROBE, *early], env=dict(desktop.env, XDG_RUNTIME_DIR=runtime),
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, text=True, bufsize=1)
        desktop.procs.append(self.proc)
        for stream, into in ((self.proc.stdout, self.lines), (self.proc.stderr, self.errors)):
            threading.Thread(target=lambda s=stream, i=into: [i.append(l.rstrip("\n")) for l in s],
                             daemon=True).start()
        self.window = hex(int(self.wait_line("ready").split()[1]))

    def send(self, *commands):
        for c in commands:
            self.proc.stdin.write(c + "\n")
        self.proc.stdin.flush()

    def wait_line(self, prefix, start=0, timeout=10):
        def find():
            if self.proc.poll() is not None:
                raise AssertionError(f"probe ended early: {self.errors}")
            return next((l for l in self.lines[start:] if l.startswith(prefix)), None)
        return wait_for(find, timeout=timeout, what=f"probe line {prefix!r}")

    def geometry(self):
        return self.desktop.window_geometry(self.window)

    def props(self, *names):
        return self.desktop.run(["xprop", "-id", self.window, *names])

    def state(self):
        return set(re.findall(r"_NET_WM_STATE_\w+", self.props("_NET_WM_STATE")))

    def inactive(self):
        """The bar knows it has lost the keyboard focus, or never had it."""
        reports = [l for l in self.lines if l.startswith("active ")]
        return not reports or reports[-1] == "active 0"

    def is_dock(self):
        return "_NET_WM_WINDOW_TYPE_DOCK" in self.props("_NET_WM_WINDOW_TYPE")

    def kill(self):
        self.proc.send_signal(signal.SIGKILL)
        self.proc.wait(5)


class AppBarOnOpenbox(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)

    def until(self, predicate, what, timeout=5):
        return wait_for(predicate, timeout=timeout, what=what)

    def shot(self, name, zoom=None):
        """The screen into SHOTS/name; zoom (x, y, width, height) also saves that part of it
        four times enlarged as name-zoom.png."""
        if not SHOTS:
            return
        os.makedirs(SHOTS, exist_ok=True)
        time.sleep(0.3)  # the last frame painted: a picture for people, not a check
        path = os.path.join(SHOTS, name + ".png")
        self.desktop.screenshot(path)
        if zoom:
            x, y, w, h = zoom
            self.desktop.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage",
                              "-scale", "400%", os.path.join(SHOTS, name + "-zoom.png")])

    def test_docked_bar_reserves_its_strip_and_floating_gives_it_back(self):
        bar = Probe(self.desktop)
        self.assertIn("X11 shell", " ".join(bar.errors))
        self.assertEqual(bar.geometry(), FLOATING)
        cases = [("dock top", (0, 49, 1024, 719), (0, 0, 1024, 49), True),
                 ("dock bottom", (0, 0, 1024, 768 - 49), (0, 719, 1024, 49), True),
                 ("float", FULL, FLOATING, False)]
        for command, area, geometry, docked in cases:
            with self.subTest(command=command):
                bar.send(command)
                self.until(lambda: self.desktop.work_area() == area, f"work area {area}")
                self.until(lambda: bar.geometry() == geometry, f"bar at {geometry}")
                self.assertEqual(bar.is_dock(), docked)
                # No task-bar button while docked; on every desktop, always above.
                self.assertEqual("_NET_WM_STATE_SKIP_TASKBAR" in bar.state(), docked)
                self.assertIn("_NET_WM_STATE_ABOVE", bar.state())
                self.assertIn("4294967295", bar.props("_NET_WM_DESKTOP"))

        # A maximised window stays out of the strip.
        bar.send("dock top")
        self.until(lambda: bar.geometry() == (0, 0, 1024, 49), "the bar on the top strip")
        other = self.desktop.other_window("maxprobe", "a maximised window")
        self.desktop.run(["wmctrl", "-i", "-r", other, "-b", "add,maximized_vert,maximized_horz"])
        self.until(lambda: (self.desktop.window_geometry(other) or (0, 0, 0, 0))[3] > 600,
                   "the maximised window")
        self.until(lambda: self.desktop.window_geometry(other)[1] >= 49,
                   "the window below the strip")
        self.shot("appbar-docked")

        # The other window has the focus; a click on the docked bar takes it, and keys reach it.
        self.desktop.run(["wmctrl", "-i", "-a", other])
        self.until(lambda: self.desktop.active_window() == int(other), "the other window active")
        self.desktop.xdotool("mousemove", 600, 25, "click", 1)
        self.until(lambda: self.desktop.active_window() == int(bar.window, 16), "the bar active")
        mark = len(bar.lines)
        self.desktop.xdotool("key", "x")
        bar.wait_line("key x", start=mark)

    def test_new_native_window_gets_every_property_again(self):
        bar = Probe(self.desktop)
        bar.send("dock top")
        self.until(lambda: bar.is_dock() and bar.geometry() == (0, 0, 1024, 49), "the bar docked")
        old = bar.window
        mark = len(bar.lines)
        bar.send("recreate")
        bar.window = hex(int(bar.wait_line("window", start=mark).split()[1]))
        self.assertNotEqual(bar.window, old)
        self.until(lambda: bar.geometry() == (0, 0, 1024, 49), "the new window on the strip")
        self.until(lambda: bar.is_dock(), "the new window a dock")
        self.assertIn("= 0, 0, 49, 0", bar.props("_NET_WM_STRUT_PARTIAL"))
        self.assertIn("4294967295", bar.props("_NET_WM_DESKTOP"))
        self.until(lambda: {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR"} <= bar.state(),
                   "the new window's state")
        self.until(lambda: self.desktop.work_area() == (0, 49, 1024, 719), "the top strip kept")
        # The shell knows the bar by its new window.
        bar.send("dock bottom")
        self.until(lambda: self.desktop.work_area() == (0, 0, 1024, 719), "the bottom strip")

    def test_bar_docked_before_the_window_manager_took_it_on(self):
        # The window manager meets the map, the unmap for the new type and the map again in one
        # go; the bar must come out mapped, a dock, on its strip.
        for edge, area, geometry in (("top", (0, 49, 1024, 719), (0, 0, 1024, 49)),
                                     ("bottom", (0, 0, 1024, 719), (0, 719, 1024, 49))):
            with self.subTest(edge=edge):
                bar = Probe(self.desktop, f"dock {edge}")
                self.until(lambda: self.desktop.work_area() == area, f"the {edge} strip")
                self.until(lambda: bar.is_dock() and bar.geometry() == geometry,
                           f"the bar docked at the {edge}")
                self.assertIn("IsViewable", self.desktop.run(["xwininfo", "-id", bar.window]))
                bar.kill()
                self.until(lambda: self.desktop.work_area() == FULL, "the whole screen again")

    def test_killed_bar_gives_the_strip_back(self):
        bar = Probe(self.desktop)
        bar.send("dock top")
        self.until(lambda: self.desktop.work_area() == (0, 49, 1024, 719), "the top strip")
        bar.kill()
        self.until(lambda: self.desktop.work_area() == FULL, "the whole screen again")

    def test_auto_hide_bar_slides_away_and_back(self):
        hidden = (0, 2 - 49, 1024, 49)
        revealed = (0, 0, 1024, 49)
        other = self.desktop.other_window("focusprobe")
        bar = Probe(self.desktop)
        self.desktop.xdotool("mousemove", 500, 400)
        bar.send("autohide 1", "dock top")
        self.until(lambda: bar.is_dock() and bar.geometry() == hidden, "the bar docked, hidden")
        # Another window has the focus: the bar is not kept out by being active.
        self.desktop.run(["wmctrl", "-i", "-a", other])
        self.until(lambda: self.desktop.active_window() == int(other) and bar.inactive(),
                   "the other window active")
        # An auto-hide bar reserves nothing.
        self.assertEqual(self.desktop.work_area(), FULL)

        self.desktop.xdotool("mousemove", 500, 0)
        self.until(lambda: bar.geometry() == revealed, "the bar revealed")
        self.desktop.xdotool("mousemove", 500, 400)
        self.until(lambda: bar.geometry() == hidden, "the bar hidden", timeout=3)
        self.shot("appbar-autohide-hidden", zoom=(384, 0, 256, 12))

        self.desktop.xdotool("mousemove", 700, 1)
        self.until(lambda: bar.geometry() == revealed, "the bar revealed again")
        self.assertEqual(self.desktop.work_area(), FULL)

    def test_second_auto_hide_bar_on_an_edge_is_refused(self):
        first = Probe(self.desktop)
        first.send("autohide 1", "dock top")
        self.until(lambda: first.geometry() == (0, 2 - 49, 1024, 49), "the first bar hidden")
        second = Probe(self.desktop)
        second.send("autohide 1", "dock top")
        second.wait_line(REFUSAL)
        # Refused, it docks as a plain bar and reserves its strip.
        self.until(lambda: self.desktop.work_area() == (0, 49, 1024, 719), "the second bar's strip")
        self.until(lambda: second.geometry() == (0, 0, 1024, 49), "the second bar on its strip")
        self.assertNotIn(REFUSAL, first.lines)

        # The registration dies with its owner: now the second bar may auto-hide.
        first.kill()
        mark = len(second.lines)
        self.desktop.xdotool("mousemove", 500, 400)
        second.send("autohide 1")
        second.wait_line("edge 1", start=mark)
        self.until(lambda: self.desktop.work_area() == FULL, "the strip given up")
        self.until(lambda: second.geometry() == (0, 2 - 49, 1024, 49), "the second bar hidden")
        self.assertNotIn(REFUSAL, second.lines[mark:])

    def test_full_screen_window_takes_the_bar_off_the_top(self):
        bar = Probe(self.desktop)
        bar.send("dock top")
        self.until(lambda: bar.is_dock() and bar.geometry() == (0, 0, 1024, 49), "the bar docked")
        self.until(lambda: "_NET_WM_STATE_ABOVE" in bar.state(), "the bar above")
        fs = self.desktop.other_window("fsprobe", "fs")
        self.desktop.run(["wmctrl", "-i", "-r", fs, "-b", "add,fullscreen"])
        self.desktop.run(["wmctrl", "-i", "-a", fs])
        bar.wait_line("fullscreen 1")
        self.until(lambda: "_NET_WM_STATE_ABOVE" not in bar.state(), "the bar no longer above")
        self.assertIn("_NET_WM_STATE_BELOW", bar.state())

        self.desktop.run(["wmctrl", "-i", "-r", fs, "-b", "remove,fullscreen"])
        bar.wait_line("fullscreen 0")
        self.until(lambda: "_NET_WM_STATE_ABOVE" in bar.state(), "the bar above again")
        self.assertNotIn("_NET_WM_STATE_BELOW", bar.state())

    def test_drag_docks_at_the_bottom_and_tears_off_under_the_pointer(self):
        bar = Probe(self.desktop)
        # An empty spot of the panel, right of the read-out.
        self.desktop.drag((10 + 500, 10 + 50), (512, 765))
        self.until(lambda: bar.geometry() == (0, 719, 1024, 49), "the bar docked at the bottom")
        self.until(lambda: self.desktop.work_area() == (0, 0, 1024, 719), "the bottom strip")
        self.assertTrue(bar.is_dock())

        self.desktop.drag((512, 745), (512, 400))
        # Torn off, it hangs from the pointer: centred on it, its top edge at it.
        self.until(lambda: bar.geometry() == (512 - 770 // 2, 400, 770, 67),
                   "the bar floating under the pointer")
        self.until(lambda: self.desktop.work_area() == FULL, "the strip given up")
        self.assertFalse(bar.is_dock())


class AppBarOnBareServer(unittest.TestCase):
    def test_without_a_window_manager_the_simulated_shell_places_the_bar(self):
        desktop = Desktop(wm=None)
        self.addCleanup(desktop.close)
        bar = Probe(desktop)
        self.assertIn("simulated shell (no EWMH window manager on the X display)",
                      " ".join(bar.errors))
        bar.send("dock top")
        wait_for(lambda: bar.geometry() == (0, 0, 1024, 49), what="the bar on the top strip")
        # Nobody to reserve the strip for: no strut is written.
        self.assertNotIn("=", bar.props("_NET_WM_STRUT_PARTIAL"))


if __name__ == "__main__":
    unittest.main()
