"""Docking on the window managers WAVEDECK's users run: one table over openbox, xfwm4 and icewm,
each under its own Xvfb, driving the real program from outside. Then the places where it cannot
dock: a bare X server and a Wayland compositor.

With WAVEDECK_E2E_SHOTS set to a folder, the docking test leaves wavedeck-docked-<wm>.png there."""

import os
import re
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import WINDOW_MANAGERS, Desktop, Wavedeck, WaylandDesktop, wait_for  # noqa: E402
from test_radio import tunings  # noqa: E402

SHOTS = os.environ.get("WAVEDECK_E2E_SHOTS")
FULL = (0, 0, 1024, 768)
FLOATING = (10, 10, 770, 67)
TOP = (0, 0, 1024, 49)
BOTTOM = (0, 768 - 49, 1024, 49)
TOP_AREA = (0, 49, 1024, 768 - 49)
BOTTOM_AREA = (0, 0, 1024, 768 - 49)
# Window-relative: an empty spot of the panel, right of the volume control.
EMPTY_FLOATING = (654, 42)
EMPTY_DOCKED = (654, 24)
LEFT_BORDER = (5, 400)

# Where the window managers differ, and what the program does about it.
BEHAVIOUR = {
    "openbox": {"torn_off_left": 5 - 770 // 2},
    # xfwm4 pushes a normal window that is partly off screen back onto it when it is mapped,
    # and the floating bar is mapped anew as a normal window when it leaves the edge. The bar
    # follows where the window manager put it, and records that corner, instead of keeping a
    # corner it is not at.
    # The same for a window mapped over a panel's strip: it is pushed below the panel.
    # It also maximises a window across both of two RandR monitors split from one output
    # (xrandr --setmonitor), below the strip of a bar on either.
    "xfwm4": {"torn_off_left": 0, "floating_below_panel": True, "maximises_across_monitors": True},
    "icewm": {"torn_off_left": 5 - 770 // 2},
}
assert set(BEHAVIOUR) == set(WINDOW_MANAGERS)
# WAVEDECK_E2E_WMS=xfwm4,icewm runs the table for those only.
WMS = [wm for wm in os.environ.get("WAVEDECK_E2E_WMS", ",".join(WINDOW_MANAGERS)).split(",") if wm]


class DockingOnWindowManagers(unittest.TestCase):
    def desktop(self, wm):
        d = Desktop(wm=wm)
        self.addCleanup(d.close)
        return d

    def start(self, desktop, settings=None, config=None):
        w = Wavedeck(desktop, settings=settings, config=config)
        w.wait_window()
        self.assertIn("application bar: X11 shell (window manager ", w.stderr_text())
        return w

    def stop(self, w):
        w.proc.terminate()
        self.assertEqual(w.wait_exit(), 0)

    def end(self, w):
        if w.proc.poll() is None:
            w.kill()

    def stays_out_while_active(self, w, d, revealed, strip):
        """The pointer leaves the revealed bar while the bar is active: it stays out.

        The window manager's word that the bar is active can reach the test before the bar's own
        activation has reached the program, and a hide tick between the two hides it; on a loaded
        machine that happens. A second try, the pointer back at the edge, then starts long after
        the activation: a bar that hides while active fails both."""
        for attempt in (1, 2):
            self.until(lambda: d.active_window() == int(w.window, 0), "the bar active")
            d.xdotool("mousemove", 500, 400)
            if w.geometry() == revealed:
                return
            if attempt == 2:
                self.assertEqual(w.geometry(), revealed, "an active bar hid")
            d.xdotool("mousemove", *strip)
            self.until(lambda: w.geometry() == revealed, "the bar revealed by the pointer")

    def until(self, predicate, what, timeout=5):
        return wait_for(predicate, timeout=timeout, what=what)

    def props(self, desktop, window, *names):
        return desktop.run(["xprop", "-id", str(window), *names])

    def is_dock(self, w):
        return "_NET_WM_WINDOW_TYPE_DOCK" in self.props(w.desktop, w.window,
                                                        "_NET_WM_WINDOW_TYPE")

    def state(self, w):
        return set(re.findall(r"_NET_WM_STATE_\w+",
                              self.props(w.desktop, w.window, "_NET_WM_STATE")))

    def at(self, w, point):
        x, y, _, _ = w.geometry()
        return x + point[0], y + point[1]

    def placed(self, w, geometry, area):
        try:
            self.until(lambda: w.geometry() == geometry, f"the bar at {geometry}")
            self.until(lambda: w.desktop.work_area() == area, f"the work area {area}")
        except AssertionError as e:
            raise AssertionError(f"{e}: the bar at {w.geometry()}, the work area "
                                 f"{w.desktop.work_area()}, the store {w.settings()}") from None

    def shot(self, desktop, name):
        if not SHOTS:
            return
        os.makedirs(SHOTS, exist_ok=True)
        time.sleep(0.3)  # the last frame painted: a picture for people, not a check
        desktop.screenshot(os.path.join(SHOTS, name))

    def test_dock_top_and_bottom_reserve_the_strip(self):
        for wm in WMS:
            with self.subTest(wm=wm):
                d = self.desktop(wm)
                w = self.start(d)
                self.until(lambda: w.settings().get("Dock") == "Float", "the first pass")
                self.assertEqual(w.geometry(), FLOATING)
                w.menu("d", "t")
                self.placed(w, TOP, TOP_AREA)
                self.assertTrue(self.is_dock(w))
                self.assertIn("4294967295", self.props(d, w.window, "_NET_WM_DESKTOP"))
                self.until(lambda: "_NET_WM_STATE_SKIP_TASKBAR" in self.state(w),
                           "no task-bar button while docked")

                # A maximised window stays below the strip (icewm lets the frame's border of
                # a maximised window reach past the work area, under the bar).
                other = d.other_window("maximised", "a maximised window")
                d.run(["wmctrl", "-i", "-r", other, "-b", "add,maximized_vert,maximized_horz"])
                self.until(lambda: (d.window_geometry(other) or (0, 0, 0, 0))[3] > 500,
                           "the maximised window")
                self.assertGreaterEqual(d.window_geometry(other)[1], 49)
                self.shot(d, f"wavedeck-docked-{wm}.png")

                w.menu("d", "b")
                self.placed(w, BOTTOM, BOTTOM_AREA)
                self.assertEqual(w.settings()["Dock"], "Bottom")
                w.menu("d", "f")
                self.placed(w, FLOATING, FULL)
                self.assertFalse(self.is_dock(w))
                self.assertEqual(w.settings()["Dock"], "Float")
                self.stop(w)

    def test_auto_hide_hides_reveals_and_hides_again(self):
        cases = [("Top", TOP, (0, 2 - 49, 1024, 49), (500, 0)),
                 ("Bottom", BOTTOM, (0, 768 - 2, 1024, 49), (500, 767))]
        for wm in WMS:
            d = self.desktop(wm)
            other = d.other_window("focus")
            for edge, revealed, hidden, strip in cases:
                with self.subTest(wm=wm, edge=edge):
                    w = self.start(d, settings={"Dock": edge})
                    # The next row starts on this display: a run that failed must not be left
                    # as the copy already running there.
                    try:
                        self.until(lambda: w.geometry() == revealed, f"the bar docked at {edge}")
                        # Over its frame first: the bar counts as out, so it stays out while it is
                        # active, and hides once it is not.
                        d.xdotool("mousemove", *self.at(w, (654, 1)))
                        w.menu("h")  # "Auto &Hide"
                        self.until(lambda: w.settings().get("AutoHide") == 1, '"AutoHide" = 1')
                        self.until(lambda: d.work_area() == FULL, "the strip given up")
                        # The menu has given the activation back: only an active bar stays out.
                        # On a loaded machine that can come after the pointer has left.
                        self.stays_out_while_active(w, d, revealed, strip)
                        d.run(["wmctrl", "-i", "-a", other])
                        self.until(lambda: w.geometry() == hidden, "the bar hidden")
                        self.assertTrue(self.is_dock(w))
                        d.xdotool("mousemove", *strip)
                        self.until(lambda: w.geometry() == revealed, "the bar revealed")
                        d.xdotool("mousemove", 500, 400)
                        self.until(lambda: w.geometry() == hidden, "the bar hidden again")
                        self.assertEqual(d.work_area(), FULL)  # an auto-hide bar reserves nothing
                        self.stop(w)
                    finally:
                        self.end(w)

    def test_full_screen_window_takes_the_bar_off_the_top(self):
        for wm in WMS:
            with self.subTest(wm=wm):
                d = self.desktop(wm)
                w = self.start(d, settings={"Dock": "Top", "AlwaysOnTop": 1})
                self.until(lambda: w.geometry() == TOP, "the bar docked")
                self.until(lambda: "_NET_WM_STATE_ABOVE" in self.state(w), "the bar above")
                fs = d.other_window("fullscreen", "full screen")
                d.run(["wmctrl", "-i", "-r", fs, "-b", "add,fullscreen"])
                d.run(["wmctrl", "-i", "-a", fs])
                self.until(lambda: "_NET_WM_STATE_ABOVE" not in self.state(w),
                           "the bar no longer above")
                self.assertIn("_NET_WM_STATE_BELOW", self.state(w))
                self.assertIn("_NET_WM_STATE_FULLSCREEN", self.props(d, fs, "_NET_WM_STATE"))
                d.run(["wmctrl", "-i", "-r", fs, "-b", "remove,fullscreen"])
                self.until(lambda: "_NET_WM_STATE_ABOVE" in self.state(w), "the bar above again")
                self.assertNotIn("_NET_WM_STATE_BELOW", self.state(w))
                self.assertEqual(w.geometry(), TOP)
                self.stop(w)

    def strut(self, w):
        out = self.props(w.desktop, w.window, "_NET_WM_STRUT_PARTIAL")
        return tuple(int(v) for v in out.split("=")[1].split(",")) if "=" in out else None

    def test_screen_resize_moves_the_docked_bar(self):
        # Shrunk and grown back, docked at either edge: the bar, its strut and the work area
        # follow the screen. (Xvfb grows no further than its start size.)
        small, full = (800, 600), (1024, 768)

        def expected(edge, size):
            w, h = size
            if edge == "Top":
                return (0, 0, w, 49), (0, 49, w, h - 49), (0, 0, 49, 0, 0, 0, 0, 0, 0, w - 1, 0, 0)
            return (0, h - 49, w, 49), (0, 0, w, h - 49), (0, 0, 0, 49, 0, 0, 0, 0, 0, 0, 0, w - 1)

        for wm in WMS:
            for edge in ("Top", "Bottom"):
                with self.subTest(wm=wm, edge=edge):
                    d = self.desktop(wm)
                    w = self.start(d, settings={"Dock": edge})
                    for size in (full, small, full):
                        geometry, area, strut = expected(edge, size)
                        if size != full or w.geometry() != expected(edge, full)[0]:
                            d.resize(*size)
                        self.placed(w, geometry, area)
                        self.until(lambda: self.strut(w) == strut, f"the strut {strut}")
                    self.stop(w)

    def test_bar_beside_icewms_task_bar(self):
        # icewm's task bar is no client and publishes no strut: only the work area knows it.
        taskbar = 768 - 742
        d = Desktop(wm="icewm", taskbar=True)
        self.addCleanup(d.close)
        self.until(lambda: d.work_area() == (0, 0, 1024, 768 - taskbar), "icewm's task bar")
        w = self.start(d, settings={"Dock": "Bottom"})
        above = (0, 768 - taskbar - 49, 1024, 49)
        self.placed(w, above, (0, 0, 1024, 768 - taskbar - 49))
        self.until(lambda: self.strut(w) == (0, 0, 0, taskbar + 49, 0, 0, 0, 0, 0, 0, 0, 1023),
                   "the strut over the task bar's")
        # Docked again and over a resize, it stays beside the task bar, which it now hides
        # from the work area.
        w.menu("d", "t")
        self.placed(w, TOP, (0, 49, 1024, 768 - taskbar - 49))
        w.menu("d", "b")
        self.placed(w, above, (0, 0, 1024, 768 - taskbar - 49))
        d.resize(800, 600)
        self.placed(w, (0, 600 - taskbar - 49, 800, 49), (0, 0, 800, 600 - taskbar - 49))
        w.menu("d", "f")
        self.placed(w, FLOATING, (0, 0, 800, 600 - taskbar))
        self.stop(w)

    def test_bar_beside_a_desktop_panel(self):
        # tint2 is a client that reserves its strip with a strut of its own: the bar docks
        # against it, gives its own strip back when it floats, and follows the panel when it
        # ends or starts while the bar is docked.
        panel = 30
        rows = {
            # edge: the panel; the bar beside it, the work area, the bar's strut; the bar alone
            # and its work area; the work area with the panel alone
            "Top": ((0, 0, 1024, panel),
                    (0, panel, 1024, 49), (0, panel + 49, 1024, 768 - panel - 49),
                    (0, 0, panel + 49, 0, 0, 0, 0, 0, 0, 1023, 0, 0),
                    TOP, TOP_AREA, (0, panel, 1024, 768 - panel)),
            "Bottom": ((0, 768 - panel, 1024, panel),
                       (0, 768 - panel - 49, 1024, 49), (0, 0, 1024, 768 - panel - 49),
                       (0, 0, 0, panel + 49, 0, 0, 0, 0, 0, 0, 0, 1023),
                       BOTTOM, BOTTOM_AREA, (0, 0, 1024, 768 - panel)),
        }
        for wm in WMS:
            for edge, (strip, beside, area, strut, alone, alone_area, panel_area) in rows.items():
                with self.subTest(wm=wm, edge=edge):
                    d = self.desktop(wm)
                    tint2 = d.start_panel(edge.lower(), panel)
                    self.until(lambda: d.work_area() == panel_area, "the panel's strip")
                    w = self.start(d)
                    self.until(lambda: w.settings().get("Dock") == "Float", "the first pass")
                    w.menu("d", edge[0].lower())
                    self.placed(w, beside, area)
                    self.until(lambda: self.strut(w) == strut, f"the strut {strut}")
                    self.assertEqual(d.window_geometry(tint2.window), strip)
                    # A maximised window stays out of both strips.
                    other = d.other_window("maximised", "a maximised window")
                    d.run(["wmctrl", "-i", "-r", other, "-b",
                           "add,maximized_vert,maximized_horz"])
                    self.until(lambda: (d.window_geometry(other) or (0, 0, 0, 0))[3] > 500,
                               "the maximised window")
                    x, y, width, height = d.window_geometry(other)
                    self.assertGreaterEqual(y, area[1])
                    self.assertLessEqual(y + height, area[1] + area[3])
                    self.shot(d, f"wavedeck-beside-panel-{wm}-{edge.lower()}.png")

                    w.menu("d", "f")
                    floating = FLOATING
                    if edge == "Top" and BEHAVIOUR[wm].get("floating_below_panel"):
                        floating = (FLOATING[0], panel, *FLOATING[2:])
                    self.placed(w, floating, panel_area)
                    w.menu("d", edge[0].lower())
                    self.placed(w, beside, area)

                    tint2.kill()
                    tint2.wait(5)
                    self.placed(w, alone, alone_area)
                    # Started after the bar docked, the panel takes the edge and the bar moves
                    # in beside it.
                    tint2 = d.start_panel(edge.lower(), panel)
                    self.placed(w, beside, area)
                    self.assertEqual(d.window_geometry(tint2.window), strip)
                    self.until(lambda: self.strut(w) == strut, f"the strut {strut}")
                    self.stop(w)

    def test_bar_follows_a_panel_that_changes_size(self):
        # tint2 reads its settings again on SIGUSR1: its strut grows under the docked bar.
        for wm in WMS:
            with self.subTest(wm=wm):
                d = self.desktop(wm)
                tint2 = d.start_panel("bottom", 30)
                w = self.start(d, settings={"Dock": "Bottom"})
                self.placed(w, (0, 768 - 30 - 49, 1024, 49), (0, 0, 1024, 768 - 30 - 49))
                with open(tint2.rc) as f:
                    rc = f.read()
                with open(tint2.rc, "w") as f:
                    f.write(rc.replace("panel_size = 100% 30", "panel_size = 100% 44"))
                tint2.send_signal(signal.SIGUSR1)
                self.until(lambda: d.work_area() == (0, 0, 1024, 768 - 44 - 49),
                           "the work area less the grown panel", timeout=10)
                self.placed(w, (0, 768 - 44 - 49, 1024, 49), (0, 0, 1024, 768 - 44 - 49))
                self.stop(w)

    def test_bar_beside_a_panel_down_the_side(self):
        # A panel down the left side reserves the top's first columns too: the bar docks
        # beside its corner, and takes the whole edge once the panel ends.
        for wm in WMS:
            with self.subTest(wm=wm):
                d = self.desktop(wm)
                tint2 = d.start_panel("left", 40)
                self.until(lambda: d.work_area() == (40, 0, 984, 768), "the panel's strip")
                w = self.start(d, settings={"Dock": "Top"})
                self.placed(w, (40, 0, 984, 49), (40, 49, 984, 719))
                self.until(lambda: self.strut(w) == (0, 0, 49, 0, 0, 0, 0, 0, 40, 1023, 0, 0),
                           "the strut beside the panel")
                self.assertEqual(d.window_geometry(tint2.window), (0, 0, 40, 768))
                tint2.kill()
                tint2.wait(5)
                self.placed(w, TOP, TOP_AREA)
                self.stop(w)

    def test_always_on_top_off_while_floating(self):
        for wm in WMS:
            with self.subTest(wm=wm):
                d = self.desktop(wm)
                w = self.start(d, settings={"AlwaysOnTop": 1})
                self.until(lambda: w.settings().get("Dock") == "Float", "the first pass")
                self.until(lambda: "_NET_WM_STATE_ABOVE" in self.state(w), "the bar above")
                w.menu(*["Up"] * 6, "Return")  # "Always On &Top"
                self.until(lambda: w.settings().get("AlwaysOnTop") == 0, '"AlwaysOnTop" = 0')
                self.until(lambda: "_NET_WM_STATE_ABOVE" not in self.state(w),
                           "the bar no longer above")
                # A window activated over it stacks above it.
                other = d.other_window("over", "a window over the bar")
                d.run(["wmctrl", "-i", "-a", other])
                self.until(lambda: d.active_window() == int(other), "the other window active")
                self.until(lambda: self.stacking(d).index(int(other))
                           > self.stacking(d).index(int(w.window, 0)), "the other window above")
                w.menu(*["Up"] * 6, "Return")
                self.until(lambda: "_NET_WM_STATE_ABOVE" in self.state(w), "the bar above again")
                self.stop(w)

    def stacking(self, desktop):
        out = desktop.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"])
        return [int(v, 16) for v in re.findall(r"0x[0-9a-f]+", out)]

    def test_full_screen_window_killed_while_active(self):
        for wm in WMS:
            with self.subTest(wm=wm):
                d = self.desktop(wm)
                w = self.start(d, settings={"Dock": "Top", "AlwaysOnTop": 1})
                self.until(lambda: w.geometry() == TOP, "the bar docked")
                proc = d.spawn(["xmessage", "-name", "fskill", "full screen"])
                fs = wait_for(lambda: d.run(["xdotool", "search", "--onlyvisible", "--classname",
                                             "fskill"], check=False).split(),
                              what="the full-screen window")[0]
                d.run(["wmctrl", "-i", "-r", fs, "-b", "add,fullscreen"])
                d.run(["wmctrl", "-i", "-a", fs])
                self.until(lambda: "_NET_WM_STATE_BELOW" in self.state(w), "the bar below")
                proc.kill()
                proc.wait(5)
                self.until(lambda: "_NET_WM_STATE_ABOVE" in self.state(w), "the bar above again")
                self.assertNotIn("_NET_WM_STATE_BELOW", self.state(w))
                self.assertEqual(w.geometry(), TOP)
                self.stop(w)

    def test_drags_dock_and_float(self):
        for wm in WMS:
            with self.subTest(wm=wm):
                d = self.desktop(wm)
                w = self.start(d)
                self.until(lambda: w.settings().get("Dock") == "Float", "the first pass")
                d.drag(self.at(w, EMPTY_FLOATING), (512, 3))
                self.placed(w, TOP, TOP_AREA)
                self.until(lambda: w.settings().get("Dock") == "Top", '"Dock" = "Top"')
                self.assertTrue(self.is_dock(w))

                # Torn off in the middle, it hangs from the pointer.
                d.drag(self.at(w, EMPTY_DOCKED), (512, 400))
                middle = (512 - 770 // 2, 400, 770, 67)
                self.placed(w, middle, FULL)
                self.until(lambda: (w.settings().get("X"), w.settings().get("Y")) == (127, 400),
                           "the new corner stored")
                self.assertFalse(self.is_dock(w))

                d.drag(self.at(w, EMPTY_FLOATING), (512, 765))
                self.placed(w, BOTTOM, BOTTOM_AREA)
                self.until(lambda: w.settings().get("Dock") == "Bottom", '"Dock" = "Bottom"')

                # Toward the left border: left docking is not allowed, so it floats there.
                d.drag(self.at(w, EMPTY_DOCKED), LEFT_BORDER)
                left = (BEHAVIOUR[wm]["torn_off_left"], 400, 770, 67)
                self.placed(w, left, FULL)
                self.until(lambda: (w.settings().get("Dock"), w.settings().get("X"),
                                    w.settings().get("Y")) == ("Float", left[0], 400),
                           f"the corner {left[:2]} stored")
                self.stop(w)
                self.assertEqual((w.settings()["X"], w.settings()["Y"]), left[:2])

    def test_two_monitors(self):
        # Xvfb's one output split into two RandR monitors: the bar dropped on the second docks
        # across that monitor only, the menu docks it on the monitor it stands on, a restart
        # finds it there, and unplugging that monitor moves it to the primary one.
        layouts = {
            # name: screen size, monitors (the first the primary), the drop point at the
            # second's top, the bar there, its strut; the drop point at the first's bottom, the
            # bar there, its strut; a drop point in the middle of the second; the bar at the
            # second's bottom, its strut
            "side by side": ((2048, 768), [("left", 0, 0, 1024, 768), ("right", 1024, 0, 1024, 768)],
                             (1536, 3), (1024, 0, 1024, 49),
                             (0, 0, 49, 0, 0, 0, 0, 0, 1024, 2047, 0, 0),
                             (512, 765), (0, 719, 1024, 49),
                             (0, 0, 0, 49, 0, 0, 0, 0, 0, 0, 0, 1023), (1536, 300),
                             (1024, 768 - 49, 1024, 49), (0, 0, 0, 49, 0, 0, 0, 0, 0, 0, 1024, 2047)),
            # The top of the lower monitor and the bottom of the upper one are no edges of the
            # screen: a strut there would take the whole of the other monitor, so the bar
            # reserves nothing there.
            "stacked": ((1024, 1536), [("upper", 0, 0, 1024, 768), ("lower", 0, 768, 1024, 768)],
                        (512, 771), (0, 768, 1024, 49), None,
                        (512, 765), (0, 719, 1024, 49), None, (512, 1100),
                        (0, 1536 - 49, 1024, 49), (0, 0, 0, 49, 0, 0, 0, 0, 0, 0, 0, 1023)),
        }
        for wm in WMS:
            for layout, (size, monitors, drop, top, top_strut, first_drop, first_bottom,
                         first_strut, float_drop, bottom, bottom_strut) in layouts.items():
                with self.subTest(wm=wm, layout=layout):
                    d = Desktop(wm=wm, width=size[0], height=size[1])
                    self.addCleanup(d.close)
                    d.set_monitors(monitors)
                    primary, second = monitors[0][0], monitors[1][0]
                    w = self.start(d)
                    self.until(lambda: w.settings().get("Dock") == "Float", "the first pass")
                    d.drag(self.at(w, EMPTY_FLOATING), drop)
                    self.until(lambda: w.geometry() == top, f"the bar at the top of {second}")
                    self.until(lambda: self.strut(w) == top_strut, f"the strut {top_strut}")
                    self.until(lambda: w.settings().get("Monitor") == second,
                               f'"Monitor" = "{second}"')
                    if layout == "side by side":
                        # The strut holds the right monitor's columns only: a window maximised
                        # on the left one keeps its whole height, one on the right stays below
                        # the bar.
                        for name, x, expect_top in (("maxleft", 100, 0),
                                                    ("maxright", 1124, 49)):
                            other = d.other_window(name, f"maximised on {name[3:]}")
                            d.run(["wmctrl", "-i", "-r", other, "-e", f"0,{x},200,-1,-1"])
                            self.until(lambda: (d.window_geometry(other) or (0,))[0] >= x - 10,
                                       f"the window moved to x {x}")
                            d.run(["wmctrl", "-i", "-r", other, "-b",
                                   "add,maximized_vert,maximized_horz"])
                            self.until(lambda: (d.window_geometry(other) or (0, 0, 0, 0))[3] > 600,
                                       f"the window maximised on the {name[3:]}")
                            g = d.window_geometry(other)
                            gx, gy, gw, gh = g
                            if BEHAVIOUR[wm].get("maximises_across_monitors"):
                                self.assertEqual((gx, gw), (0, 2048), g)
                                self.assertGreaterEqual(gy, 49, g)
                                continue
                            self.assertTrue(x - 100 <= gx < x - 100 + 1024 and gw <= 1024,
                                            f"maximised on its own monitor: {g}")
                            # The client's top: below its title bar, and so below the bar's strip
                            # on the right; on the left its frame reaches the screen's top and
                            # the client the bottom.
                            if expect_top:
                                self.assertGreaterEqual(gy, expect_top, g)
                            else:
                                self.assertLess(gy, 49, g)
                                self.assertGreaterEqual(gy + gh, 760, g)
                        self.shot(d, f"wavedeck-second-monitor-{wm}.png")
                    # Dropped at the bottom of the primary one: there, the strut (or none, where
                    # it would reach over the other monitor) moving with it.
                    d.drag(self.at(w, EMPTY_DOCKED), first_drop)
                    self.until(lambda: w.geometry() == first_bottom, f"the bar on {primary}")
                    self.until(lambda: self.strut(w) == first_strut, f"the strut {first_strut}")
                    self.until(lambda: w.settings().get("Monitor") == primary,
                               f'"Monitor" = "{primary}"')
                    # Torn off over the second one, it floats there; the menu's "Bottom" docks
                    # it on the monitor it stands on.
                    d.drag(self.at(w, EMPTY_DOCKED), float_drop)
                    torn_off = (float_drop[0] - 770 // 2, float_drop[1], 770, 67)
                    self.until(lambda: w.geometry() == torn_off and not self.is_dock(w),
                               f"the bar floating at {torn_off}")
                    self.until(lambda: w.settings().get("Dock") == "Float", '"Dock" = "Float"')
                    # Mapped anew as a normal window: the menu's click waits for the map.
                    self.until(lambda: "IsViewable" in d.run(["xwininfo", "-id", w.window],
                                                             check=False), "the bar mapped")
                    w.menu("d", "b")
                    self.until(lambda: w.geometry() == bottom, f"the bar at the bottom of {second}")
                    self.until(lambda: self.strut(w) == bottom_strut, f"the strut {bottom_strut}")
                    self.stop(w)
                    self.assertEqual((w.settings()["Dock"], w.settings()["Monitor"]),
                                     ("Bottom", second))

                    w = self.start(d, config=w.config)
                    self.until(lambda: w.geometry() == bottom, f"{second} again after a restart")
                    # Unplugged: the screen shrinks to the monitor left, and the other goes.
                    x, y, width, height = monitors[0][1:]
                    d.resize(width, height)
                    d.remove_monitor(second)
                    size = (width, height)
                    at_primary = (x, y + height - 49, width, 49)
                    self.until(lambda: w.geometry() == at_primary, f"the bar moved to {primary}")
                    self.until(lambda: self.strut(w) == (0, 0, 0, size[1] - height + 49, 0, 0, 0,
                                                         0, 0, 0, x, x + width - 1),
                               f"the strut on {primary}")
                    self.until(lambda: w.settings().get("Monitor") == primary,
                               f'"Monitor" = "{primary}"')
                    self.stop(w)

    def test_keys_work_the_radio_while_docked(self):
        for wm in WMS:
            with self.subTest(wm=wm):
                d = self.desktop(wm)
                other = d.other_window("focus")
                w = self.start(d, settings={"Dock": "Bottom", "Preset4": " 95.500"})
                self.until(lambda: w.geometry() == BOTTOM, "the bar docked")
                d.run(["wmctrl", "-i", "-a", other])
                self.until(lambda: d.active_window() == int(other), "the other window active")
                d.xdotool("mousemove", *self.at(w, EMPTY_DOCKED), "click", 1)
                self.until(lambda: d.active_window() == int(w.window), "the bar active")
                d.xdotool("key", "4")
                wait_for(lambda: tunings(w.trace_lines())[1:] == ["95.500"], what="preset 4")
                self.stop(w)


class WithoutDocking(unittest.TestCase):
    """Where there is no shell to dock with, the program floats with the simulated one and
    says why, once."""

    def shell_lines(self, w):
        return [l for l in w.stderr_text().splitlines() if "application bar:" in l]

    def test_bare_x_server_floats_and_places_the_bar_itself(self):
        d = Desktop(wm=None)
        self.addCleanup(d.close)
        w = Wavedeck(d)
        w.wait_window()
        self.assertEqual(self.shell_lines(w), [
            "WAVEDECK: application bar: simulated shell (no EWMH window manager on the X display)"])
        wait_for(lambda: w.settings().get("Dock") == "Float", what="the first pass")
        self.assertEqual(w.geometry(), FLOATING)

        # The simulated shell has no desktop to reserve the strip on, but places the bar there.
        w.menu("d", "t")
        wait_for(lambda: w.geometry() == TOP, what="the bar on the top strip")
        wait_for(lambda: w.settings().get("Dock") == "Top", what='"Dock" = "Top"')
        self.assertNotIn("=", d.run(["xprop", "-id", w.window, "_NET_WM_STRUT_PARTIAL"]))
        w.menu("d", "b")
        wait_for(lambda: w.geometry() == BOTTOM, what="the bar on the bottom strip")
        w.menu("d", "f")
        wait_for(lambda: w.geometry() == FLOATING, what="the bar floating again")
        wait_for(lambda: w.settings().get("Dock") == "Float", what='"Dock" = "Float"')
        w.proc.terminate()
        self.assertEqual(w.wait_exit(), 0)

    def test_wayland_floats_and_says_why(self):
        d = WaylandDesktop()
        self.addCleanup(d.close)
        w = Wavedeck(d)
        w.wait_started()
        self.assertEqual(self.shell_lines(w), [
            "WAVEDECK: application bar: simulated shell (the Wayland compositor offers no layer "
            "shell; the bar floats as an ordinary window)"])
        # The first pass after the start-up records the floating state, as everywhere.
        wait_for(lambda: w.settings() == {"Dock": "Float", "X": 10, "Y": 10},
                 what="the first pass")
        w.proc.terminate()
        self.assertEqual(w.wait_exit(), 0)
        s = w.settings()
        self.assertEqual((s["Dock"], s["X"], s["Y"], s["LastFreq"]), ("Float", 10, 10, "101.100"))


if __name__ == "__main__":
    unittest.main()
