"""The panels of two desktop environments beside the docked bar, on openbox, xfwm4 and icewm:
xfce4-panel and lxqt-panel along the same edge. (tint2 and icewm's own task bar are in
test_wms.py.) Each panel reserves its strip with a strut of its own; the bar docks beside it,
takes the edge when the panel ends and moves back beside it when it starts again."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import WINDOW_MANAGERS, Desktop, Wavedeck, wait_for  # noqa: E402

WMS = [wm for wm in os.environ.get("WAVEDECK_E2E_WMS", ",".join(WINDOW_MANAGERS)).split(",") if wm]
PANELS = ("xfce", "lxqt")


class BesideDesktopPanels(unittest.TestCase):
    def until(self, predicate, what, timeout=5):
        return wait_for(predicate, timeout=timeout, what=what)

    def strut(self, w):
        out = w.desktop.run(["xprop", "-id", w.window, "_NET_WM_STRUT_PARTIAL"])
        return tuple(int(v) for v in out.split("=")[1].split(",")) if "=" in out else None

    def placed(self, w, geometry, area):
        try:
            self.until(lambda: w.geometry() == geometry, f"the bar at {geometry}")
            self.until(lambda: w.desktop.work_area() == area, f"the work area {area}")
        except AssertionError as e:
            raise AssertionError(f"{e}: the bar at {w.geometry()}, the work area "
                                 f"{w.desktop.work_area()}") from None

    def test_bar_beside_the_panel_at_its_edge(self):
        for wm in WMS:
            for kind in PANELS:
                for edge in ("top", "bottom"):
                    with self.subTest(wm=wm, panel=kind, edge=edge):
                        d = Desktop(wm=wm)
                        self.addCleanup(d.close)
                        panel = d.start_desktop_panel(kind, edge)
                        # The panel's own thickness, border and all, as the work area shows it.
                        _, y, _, height = d.work_area()
                        thick = 768 - height
                        self.assertGreaterEqual(thick, 30)
                        if edge == "top":
                            self.assertEqual(y, thick)
                            beside = (0, thick, 1024, 49)
                            area = (0, thick + 49, 1024, 768 - thick - 49)
                            strut = (0, 0, thick + 49, 0, 0, 0, 0, 0, 0, 1023, 0, 0)
                            alone, alone_area = (0, 0, 1024, 49), (0, 49, 1024, 719)
                        else:
                            beside = (0, 768 - thick - 49, 1024, 49)
                            area = (0, 0, 1024, 768 - thick - 49)
                            strut = (0, 0, 0, thick + 49, 0, 0, 0, 0, 0, 0, 0, 1023)
                            alone, alone_area = (0, 719, 1024, 49), (0, 0, 1024, 719)
                        w = Wavedeck(d, settings={"Dock": edge.capitalize()})
                        w.wait_window()
                        self.placed(w, beside, area)
                        self.until(lambda: self.strut(w) == strut, f"the strut {strut}")

                        panel.terminate()
                        panel.wait(5)
                        self.placed(w, alone, alone_area)
                        panel = d.start_desktop_panel(kind, edge)
                        self.placed(w, beside, area)
                        w.proc.terminate()
                        self.assertEqual(w.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
