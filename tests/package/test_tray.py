"""The tray icon in an XEmbed notification area (trayer): embedded while the window floats, showing
the program's icon, opening the pop-up menu on a right-button press, gone while docked."""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e"))
from harness import Desktop, Wavedeck, wait_for  # noqa: E402


class TrayTest(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)
        self.desktop.start_tray()

    def start(self, settings=None):
        # No session bus: Qt would otherwise prefer a StatusNotifier host, if one ran there.
        w = Wavedeck(self.desktop, settings=settings,
                     env={"DBUS_SESSION_BUS_ADDRESS": "unix:path=/nonexistent"})
        w.wait_window()
        return w

    def embedded(self, w):
        return self.desktop.tray_icons(w.proc)

    def main_window(self, w):
        """The bar itself: the harness may have picked the icon's window, also ours."""
        (main,) = [i for i in self.desktop.windows_of(w.proc) if i not in self.embedded(w)]
        w.window = str(main)
        return main

    def popup_menus(self, w):
        """Our override-redirect windows other than the tray icon: the open pop-up menu."""
        out = []
        icons = self.embedded(w)
        for i in self.desktop.windows_of(w.proc):
            if i in icons or str(i) == w.window:
                continue
            info = self.desktop.run(["xwininfo", "-id", str(i)], check=False)
            if "Override Redirect State: yes" in info:
                out.append(i)
        return out

    def pointer(self):
        out = self.desktop.xdotool("getmouselocation", "--shell")
        vals = dict(l.split("=", 1) for l in out.split())
        return int(vals["X"]), int(vals["Y"])

    def rect(self, window):
        info = self.desktop.run(["xwininfo", "-id", str(window)])
        keys = ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")
        return tuple(int(re.search(rf"{k}:\s+(-?\d+)", info).group(1)) for k in keys)

    def blue_pixels(self, window):
        """Pixels of the dial's blue read-out in a capture of the window."""
        png = self.desktop.run(["sh", "-c", f"import -window {window} png:- | "
                                "convert png:- -depth 8 txt:-"])
        count = 0
        for m in re.finditer(r"srgb\((\d+),(\d+),(\d+)", png):
            r, g, b = map(int, m.groups())
            # Small sizes blend the read-out with the black glass around it.
            count += b > 120 and r < 40 and g < 40
        return count

    def menu_command(self, w, *keys):
        """Opens the pop-up menu on the bar and picks by access letters."""
        w.click(300, 40, button=3)
        wait_for(lambda: self.popup_menus(w), what="the pop-up menu")
        for k in keys:
            self.desktop.xdotool("key", k)

    def test_floating_icon_is_embedded_and_opens_the_menu(self):
        w = self.start()
        (icon,) = wait_for(lambda: self.embedded(w), what="the embedded tray icon")
        self.main_window(w)
        info = self.desktop.run(["xwininfo", "-id", str(icon)])
        self.assertIn("Map State: IsViewable", info)
        self.assertGreater(self.blue_pixels(icon), 0, "the icon's picture is not drawn")

        self.desktop.xdotool("mousemove", "--window", icon, 10, 10)
        px, py = self.pointer()
        self.desktop.xdotool("click", 3)
        (menu,) = wait_for(lambda: self.popup_menus(w), what="the pop-up menu from the tray icon")
        # At the pointer: near the screen's corner the menu opens up and to the left of it.
        x, y, width, height = self.rect(menu)
        self.assertTrue(x - 2 <= px <= x + width + 2 and y - 2 <= py <= y + height + 2,
                        f"menu at {(x, y, width, height)}, pointer at {(px, py)}")
        active = self.desktop.run(["xdotool", "getactivewindow"]).strip()
        self.assertEqual(active, w.window, "the press brings the bar to the front")
        self.desktop.xdotool("key", "Escape")
        wait_for(lambda: not self.popup_menus(w), what="the menu to close")

    def test_docked_start_shows_no_icon(self):
        w = self.start(settings={"Dock": "Top"})
        # The start-up has ended with its tuning: the icon would have been embedded by now.
        self.main_window(w)
        self.assertEqual(self.embedded(w), [])

    def test_icon_follows_the_dock_commands(self):
        w = self.start(settings={"Dock": "Top"})
        self.main_window(w)
        self.menu_command(w, "d", "f")  # "&Dock" > "&Floating"
        wait_for(lambda: self.embedded(w), what="the tray icon after floating")
        self.main_window(w)
        self.menu_command(w, "d", "t")  # "&Dock" > "&Top"
        wait_for(lambda: not self.embedded(w), what="the tray icon to go when docked")

if __name__ == "__main__":
    unittest.main()
