"""The application bar on sway, a Wayland compositor with the layer shell: the rows of the X11
window-manager table that a Wayland compositor can show from outside. What sway lays out for
tiled windows (the workspace's rectangle from swaymsg -t get_tree) is the work area; the bar
itself, a layer surface, is seen in screenshots."""

import os
import shutil
import subprocess
import time
import unittest

from harness import PROGRAM, wait_for
from sway import SwayDesktop, SwayWavedeck, have_sway

SHOTS = os.environ.get("WAVEDECK_E2E_SHOTS")
FULL = (0, 0, 1024, 768)
TOP_AREA = (0, 49, 1024, 768 - 49)
BOTTOM_AREA = (0, 0, 1024, 768 - 49)
EMPTY_DOCKED = (654, 24)
EMPTY_FLOATING = (654, 42)
# Where an installed program finds its modules from its own folder.
MODULES_FROM_BIN = os.environ.get("WAVEDECK_MODULES_FROM_BINDIR", "../lib/wavedeck")


@unittest.skipUnless(PROGRAM and have_sway(), "needs the program, sway, grim, wtype and the "
                     "virtual pointer")
class LayerShellBar(unittest.TestCase):
    def setUp(self):
        self.d = SwayDesktop()
        self.addCleanup(self.d.close)

    def start(self, settings=None):
        w = SwayWavedeck(self.d, settings=settings)
        w.wait_started()
        return w

    def stop(self, w):
        w.proc.terminate()
        self.assertEqual(w.wait_exit(), 0)

    def area(self, area, what, w=None):
        try:
            wait_for(lambda: self.d.work_area() == area, timeout=8, what=what)
        except AssertionError as e:
            raise AssertionError(f"{e}: the work area {self.d.work_area()}, the store "
                                 f"{w.settings() if w else None}") from None

    def shot(self, name):
        if SHOTS:
            os.makedirs(SHOTS, exist_ok=True)
            time.sleep(0.3)  # the last frame painted: a picture for people, not a check
            self.d.screenshot(os.path.join(SHOTS, name))

    def painted(self, at):
        """Waits until the bar shows at the screen point at: mapped and drawn."""
        wait_for(lambda: self.d.pixel(*at) != self.background(), what=f"the bar shown at {at}")

    def background(self):
        return self.d.pixel(1020, 400)

    def test_says_which_shell(self):
        w = self.start()
        lines = [l for l in w.stderr_text().splitlines() if "application bar:" in l]
        self.assertEqual(len(lines), 1, lines)
        self.assertRegex(lines[0], r"^WAVEDECK: application bar: Wayland layer shell "
                                   r"\(zwlr_layer_shell_v1 version \d+ on wayland-\d+\)$")
        self.stop(w)

    def test_dock_top_and_bottom_reserve_the_strip(self):
        w = self.start()
        wait_for(lambda: w.settings().get("Dock") == "Float", what="the first pass")
        flower = self.d.client("tiled")
        self.area(FULL, "the whole output for windows while the bar floats", w)
        self.assertEqual(self.d.client_rect(flower), FULL)
        self.painted((10 + EMPTY_FLOATING[0], 10 + EMPTY_FLOATING[1]))

        w.menu("d", "t", at=EMPTY_FLOATING, origin=(10, 10))
        self.area(TOP_AREA, "the top strip reserved", w)
        wait_for(lambda: self.d.client_rect(flower) == TOP_AREA, what="the tiled window below it")
        wait_for(lambda: w.settings().get("Dock") == "Top", what='"Dock" = "Top"')
        self.shot("wavedeck-docked-sway.png")

        w.menu("d", "b")
        self.area(BOTTOM_AREA, "the bottom strip reserved", w)
        wait_for(lambda: self.d.client_rect(flower) == BOTTOM_AREA, what="the window above it")
        self.assertEqual(w.settings()["Dock"], "Bottom")
        # The bar is at the bottom, painted: its face at an empty spot of it.
        self.assertNotEqual(self.d.pixel(654, 768 - 49 + 24), self.background())

        w.menu("d", "f", at=EMPTY_DOCKED, origin=(0, 768 - 49))
        self.area(FULL, "the strip given back", w)
        wait_for(lambda: self.d.client_rect(flower) == FULL, what="the window on all of it")
        wait_for(lambda: w.settings().get("Dock") == "Float", what='"Dock" = "Float"')
        self.stop(w)

    def test_dock_state_survives_a_restart(self):
        for dock, area in (("Top", TOP_AREA), ("Bottom", BOTTOM_AREA)):
            with self.subTest(dock=dock):
                w = self.start({"Dock": dock, "X": 10, "Y": 10})
                self.area(area, f"the {dock} strip reserved from the start", w)
                self.stop(w)
                self.area(FULL, "the strip given back when the program ends")
                self.assertEqual(w.settings()["Dock"], dock)
                again = SwayWavedeck(self.d, config=w.config)
                again.wait_started()
                self.area(area, f"the {dock} strip reserved again", again)
                self.stop(again)

    def test_auto_hide_hides_reveals_and_hides_again(self):
        cases = [("Top", (0, 2, 1024, 766), (500, 0), (500, 24)),
                 ("Bottom", (0, 0, 1024, 766), (500, 767), (500, 768 - 25))]
        for dock, area, edge, inside in cases:
            with self.subTest(dock=dock):
                w = self.start({"Dock": dock, "AutoHide": 1, "X": 10, "Y": 10})
                # Hidden, it keeps the sliver it leaves showing out of the windows' way.
                self.area(area, "the sliver reserved", w)
                self.d.point(500, 400)
                wait_for(lambda: self.d.pixel(*inside) == self.background(), what="hidden")

                # Entering gives the program no motion of its own on Wayland: a hand moves on.
                self.d.point(*edge)
                self.d.point(edge[0] + 1, edge[1])
                wait_for(lambda: self.d.pixel(*inside) != self.background(), what="revealed")
                # Revealed, it lies over the windows: the reserved strip stays the sliver.
                self.assertEqual(self.d.work_area(), area)

                self.d.point(500, 400)
                wait_for(lambda: self.d.pixel(*inside) == self.background(), timeout=8,
                         what="hidden again once the pointer left")
                self.stop(w)

    def test_drags_dock_and_float(self):
        w = self.start({"Dock": "Float", "X": 10, "Y": 10})
        wait_for(lambda: w.settings().get("Dock") == "Float", what="the first pass")
        self.painted((10 + EMPTY_FLOATING[0], 10 + EMPTY_FLOATING[1]))
        # Grabbed at an empty spot and dropped at the top edge: it docks there.
        self.d.drag((10 + EMPTY_FLOATING[0], 10 + EMPTY_FLOATING[1]), (500, 3))
        self.area(TOP_AREA, "the top strip reserved after the drop", w)
        wait_for(lambda: w.settings().get("Dock") == "Top", what='"Dock" = "Top"')
        self.painted(EMPTY_DOCKED)
        # Torn off and dropped in the middle: it floats where it was let go, on screen.
        self.d.drag(EMPTY_DOCKED, (500, 400))
        self.area(FULL, "the strip given back", w)
        wait_for(lambda: w.settings().get("Dock") == "Float", what='"Dock" = "Float"')
        s = w.settings()
        self.assertTrue(0 <= s["X"] < 1024 and 0 <= s["Y"] < 768, s)
        self.assertNotEqual(self.d.pixel(500, 400), self.background())
        self.stop(w)

    def test_full_screen_window_covers_the_docked_bar(self):
        w = self.start({"Dock": "Top", "X": 10, "Y": 10})
        self.area(TOP_AREA, "the top strip reserved", w)
        flower = self.d.client("full screen")
        self.d.msg(f"[pid={flower.pid}]", "fullscreen", "enable")
        wait_for(lambda: self.d.client_rect(flower) == FULL, what="the full-screen window")
        # The compositor puts a full-screen window over the bar; the strip stays reserved.
        self.assertEqual(self.d.work_area(), TOP_AREA)
        self.d.msg(f"[pid={flower.pid}]", "fullscreen", "disable")
        wait_for(lambda: self.d.client_rect(flower) == TOP_AREA, what="tiled below the bar")
        self.stop(w)

    def test_tray_icon_through_a_status_notifier_host(self):
        items = self.d.start_notification_area()
        w = self.start({"Dock": "Float", "X": 10, "Y": 10})
        (item,) = wait_for(items, what="the tray icon registered with the host")
        shot = os.path.join(self.d.tmp, "before.png")
        self.d.screenshot(shot)
        # The host asks for the item's menu (a right click on its icon): the pop-up menu opens.
        self.d.run(["dbus-send", "--session", "--type=method_call", f"--dest={item}",
                    "/StatusNotifierItem", "org.kde.StatusNotifierItem.ContextMenu",
                    "int32:500", "int32:400"])

        def changed():
            after = os.path.join(self.d.tmp, "after.png")
            self.d.screenshot(after)
            r = subprocess.run(["compare", "-metric", "AE", shot, after, "null:"],
                               capture_output=True, text=True)
            return int(float(r.stderr.split()[0] or 0)) > 1000
        wait_for(changed, what="the pop-up menu shown")
        self.shot("wavedeck-tray-menu-sway.png")
        self.d.keys("Escape")
        self.stop(w)

    def test_output_resize_moves_the_docked_bar(self):
        w = self.start({"Dock": "Bottom", "X": 10, "Y": 10})
        self.area(BOTTOM_AREA, "the bottom strip reserved", w)
        self.d.msg("output", "HEADLESS-1", "resolution", "800x600")
        self.area((0, 0, 800, 600 - 49), "the strip on the smaller output", w)
        wait_for(lambda: self.d.pixel(400, 600 - 25) != self.d.pixel(400, 300),
                 what="the bar at the new bottom edge")
        self.stop(w)

    def test_without_its_module_floats_and_says_why(self):
        alone = os.path.join(self.d.tmp, "alone")
        os.makedirs(alone, mode=0o755)
        self.d.program = shutil.copy2(self.d.program, alone)
        w = self.start(settings={"Dock": "Top", "X": 10, "Y": 10})
        lines = [l for l in w.stderr_text().splitlines() if "application bar:" in l]
        self.assertEqual(lines, [f"WAVEDECK: application bar: simulated shell (the Wayland module "
                                 f"wavedeck-wayland.so is in none of {alone}, "
                                 f"{os.path.normpath(os.path.join(alone, MODULES_FROM_BIN))})"])
        self.assertEqual(self.d.work_area(), FULL)
        self.stop(w)


@unittest.skipUnless(PROGRAM and have_sway() and shutil.which("Xwayland"),
                     "needs the program, sway with Xwayland and the virtual pointer")
class XWaylandBar(unittest.TestCase):
    """On the same compositor through XWayland the program cannot dock: sway's X11 window manager
    reserves no strut (it tiles a DOCK window like any other). It floats and says why."""

    def test_floats_and_says_why(self):
        d = SwayDesktop(xwayland=True)
        self.addCleanup(d.close)
        w = SwayWavedeck(d, settings={"Dock": "Top", "X": 10, "Y": 10},
                         env={"QT_QPA_PLATFORM": "xcb", "DISPLAY": d.x_display()})
        w.wait_started()
        lines = [l for l in w.stderr_text().splitlines() if "application bar:" in l]
        self.assertEqual(lines, ["WAVEDECK: application bar: simulated shell (the X server is "
                                 "XWayland, whose window manager reserves no strip for X11 "
                                 "bars)"])
        self.assertEqual(d.work_area(), FULL)
        w.proc.terminate()
        self.assertEqual(w.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
