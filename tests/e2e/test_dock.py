"""The main window as a dock, driven from outside on Xvfb + openbox with a system tray (trayer):
the dock menu, real drags onto and off the edges, the dock state kept across a restart, and the
keys while docked. Read through the work area, the window's geometry, the tray's window tree, the
settings file and the port trace."""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Desktop, Wavedeck, wait_for  # noqa: E402
from test_radio import tunings  # noqa: E402

FULL = (0, 0, 1024, 768)
FLOATING = (10, 10, 770, 67)
TOP = (0, 0, 1024, 49)
BOTTOM = (0, 768 - 49, 1024, 49)
# Window-relative: an empty spot of the panel, right of the volume control. The client area
# starts at (4, 22) floating and at (4, 4) docked.
EMPTY_FLOATING = (654, 42)
EMPTY_DOCKED = (654, 24)


class DockOnOpenbox(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)
        self.desktop.start_tray()

    def start(self, config=None, settings=None):
        # No session bus: the icon goes to the XEmbed tray, not to a StatusNotifier host.
        w = Wavedeck(self.desktop, config=config, settings=settings,
                     env={"DBUS_SESSION_BUS_ADDRESS": "unix:path=/nonexistent"})
        w.wait_window()
        return w

    def tray_icons(self, w):
        return self.desktop.tray_icons(w.proc)

    def until(self, predicate, what, timeout=5):
        return wait_for(predicate, timeout=timeout, what=what)

    def at(self, w, point):
        x, y, _, _ = w.geometry()
        return x + point[0], y + point[1]

    def is_dock(self, w):
        return "_NET_WM_WINDOW_TYPE_DOCK" in self.desktop.run(
            ["xprop", "-id", w.window, "_NET_WM_WINDOW_TYPE"])

    def state(self, w):
        return set(re.findall(r"_NET_WM_STATE_\w+",
                              self.desktop.run(["xprop", "-id", w.window, "_NET_WM_STATE"])))

    def settled(self, w, geometry, area, dock):
        """Waits for the bar at geometry, the work area and the stored "Dock"."""
        self.until(lambda: w.geometry() == geometry, f"the bar at {geometry}")
        self.until(lambda: self.desktop.work_area() == area, f"the work area {area}")
        self.until(lambda: w.settings().get("Dock") == dock, f'"Dock" = "{dock}"')

    def test_menu_docks_at_the_bottom_and_floats_again(self):
        w = self.start()
        self.until(lambda: w.settings().get("Dock") == "Float", "the first pass")
        self.until(lambda: self.tray_icons(w), "the tray icon while floating")
        self.assertEqual(w.geometry(), FLOATING)

        w.menu("d", "b")  # "&Dock" > "&Bottom"
        self.settled(w, BOTTOM, (0, 0, 1024, 768 - 49), "Bottom")
        self.assertTrue(self.is_dock(w))
        self.until(lambda: not self.tray_icons(w), "the tray icon to go")
        self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", self.state(w))
        # Docking writes no floating corner.
        self.assertEqual((w.settings()["X"], w.settings()["Y"]), (10, 10))

        w.menu("d", "f")  # "&Dock" > "&Floating": back at the stored corner
        self.settled(w, FLOATING, FULL, "Float")
        self.assertFalse(self.is_dock(w))
        self.until(lambda: self.tray_icons(w), "the tray icon back")
        self.assertNotIn("_NET_WM_STATE_SKIP_TASKBAR", self.state(w))

    def test_drags_dock_and_float_and_a_restart_finds_everything_again(self):
        w = self.start()
        self.until(lambda: w.settings().get("Dock") == "Float", "the first pass")

        # Floating into the top band docks at the top.
        self.desktop.drag(self.at(w, EMPTY_FLOATING), (512, 3))
        self.settled(w, TOP, (0, 49, 1024, 768 - 49), "Top")
        self.assertTrue(self.is_dock(w))
        self.until(lambda: not self.tray_icons(w), "the tray icon to go")

        # Docked, toward the left border: left docking is not allowed, so it floats there,
        # hanging from the pointer (centred on it, its top edge at it).
        self.desktop.drag(self.at(w, EMPTY_DOCKED), (5, 400))
        torn_off = (5 - 770 // 2, 400, 770, 67)
        self.settled(w, torn_off, FULL, "Float")
        self.until(lambda: (w.settings().get("X"), w.settings().get("Y")) == (torn_off[0], 400),
                   "the new corner stored")
        self.assertFalse(self.is_dock(w))
        self.until(lambda: self.tray_icons(w), "the tray icon back")

        # Options set while floating: auto-hide moves nothing yet; on top asks for ABOVE.
        w.menu("h")  # "Auto &Hide"
        self.until(lambda: w.settings().get("AutoHide") == 1, '"AutoHide" = 1')
        self.assertEqual(w.geometry(), torn_off)
        w.menu(*["Up"] * 6, "Return")  # "Always On &Top"
        self.until(lambda: w.settings().get("AlwaysOnTop") == 1, '"AlwaysOnTop" = 1')
        self.until(lambda: "_NET_WM_STATE_ABOVE" in self.state(w), "the bar above")

        w.menu("d", "b")
        self.until(lambda: w.settings().get("Dock") == "Bottom", '"Dock" = "Bottom"')
        self.until(lambda: self.is_dock(w), "the bar a dock")
        w.proc.terminate()
        self.assertEqual(w.wait_exit(), 0)
        s = w.settings()
        # The exit stores the floating corner only while floating.
        self.assertEqual((s["Dock"], s["X"], s["Y"], s["AutoHide"], s["AlwaysOnTop"]),
                         ("Bottom", torn_off[0], 400, 1, 1))

        # The next start docks at the bottom, hidden, on top; floating puts it at its corner.
        self.desktop.xdotool("mousemove", 500, 300)
        again = self.start(config=w.config)
        hidden = (0, 768 - 2, 1024, 49)
        self.until(lambda: again.geometry() == hidden, "the bar hidden at the bottom")
        self.assertEqual(self.desktop.work_area(), FULL)  # an auto-hide bar reserves nothing
        self.assertTrue(self.is_dock(again))
        self.assertLessEqual({"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR"},
                             self.state(again))
        self.assertEqual(self.tray_icons(again), [])
        self.desktop.xdotool("mousemove", 500, 767)
        self.until(lambda: again.geometry() == BOTTOM, "the bar revealed")
        again.menu("d", "f")
        self.settled(again, torn_off, FULL, "Float")
        self.assertIn("_NET_WM_STATE_ABOVE", self.state(again))
        self.until(lambda: self.tray_icons(again), "the tray icon while floating")
        self.assertEqual(again.settings()["AutoHide"], 1)

    def test_keys_work_the_radio_while_docked(self):
        cases = [("Top", TOP), ("Bottom", BOTTOM)]
        for edge, geometry in cases:
            with self.subTest(edge=edge):
                other = self.desktop.other_window(f"other{edge}")
                w = self.start(settings={"Dock": edge, "Preset4": " 95.500",
                                         "Preset12": "106.300"})
                self.until(lambda: w.geometry() == geometry, f"the bar docked at {edge}")
                self.desktop.run(["wmctrl", "-i", "-a", other])
                self.until(lambda: self.desktop.active_window() == int(other), "the other active")
                # A click on the bar gives it the keys; no window manager gives a dock any.
                self.desktop.xdotool("mousemove", *self.at(w, EMPTY_DOCKED), "click", 1)
                self.until(lambda: self.desktop.active_window() == int(w.window), "the bar active")
                self.desktop.xdotool("key", "4")
                wait_for(lambda: tunings(w.trace_lines())[1:] == ["95.500"], what="preset 4")
                self.desktop.xdotool("key", "1", "2")
                wait_for(lambda: tunings(w.trace_lines())[1:] == ["95.500", "106.300"],
                         what="preset 12")
                self.assertEqual(w.geometry(), geometry)
                w.proc.terminate()
                self.assertEqual(w.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
