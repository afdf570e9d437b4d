"""The preset fill from a band scan on the real program: the menu command sweeps the simulated
card's band, the confirmation box takes "Replace all", the buttons recall the stations found
with their lamps lit and show them in their hints, and a restart keeps them."""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import Desktop, Wavedeck, dialog_windows, wait_for  # noqa: E402
from test_radio import CLIENT, tunings  # noqa: E402

STATIONS = [88.3, 95.8, 101.1, 104.2, 107.3]
# The first items of the pop-up menu.
FILL_ITEM = 1
IMPORT_ITEM = 2
FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "presets", "fixtures")


def preset_at(n):
    """Window-relative middle of preset button n (two rows of eight, 23 x 17, 22 apart)."""
    row, col = divmod(n - 1, 8)
    return CLIENT[0] + col * 22 + 11, CLIENT[1] + (2 if row == 0 else 21) + 8


def lamp_brightness(desktop, path, x, y):
    """The mean of red, green and blue (0-255) over the lamp in the middle of a button whose
    middle is at (x, y) on the screenshot."""
    out = subprocess.run(["convert", path, "-crop", f"9x5+{x - 4}+{y - 2}", "-resize", "1x1!",
                          "-depth", "8", "txt:-"], env=desktop.env, capture_output=True,
                         text=True, check=True).stdout
    r, g, b = (int(v) for v in out.splitlines()[1].split("(")[1].split(")")[0].split(",")[:3])
    return (r + g + b) / 3


class PresetFillTest(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)
        self.shots = os.environ.get("WAVEDECK_E2E_SHOTS")

    def shot(self, name):
        path = os.path.join(self.shots or self.desktop.tmp, name)
        self.desktop.screenshot(path)
        return path

    def test_fill_from_the_menu_recall_and_restart(self):
        env = {"WAVEDECK_SIM_STATIONS": ",".join(str(s) for s in STATIONS)}
        w = Wavedeck(self.desktop, env=env)
        w.wait_window()
        before = len(tunings(w.trace_lines()))
        w.menu(*["Down"] * FILL_ITEM, "Return")
        # One sweep at 100 kHz: 201 tunings of at least 400 ms each.
        dialog = wait_for(lambda: dialog_windows(self.desktop, w), timeout=200,
                          what="the confirmation box")[0]
        swept = tunings(w.trace_lines())[before:]
        self.assertEqual(swept[:3], ["88.000", "88.100", "88.200"])
        self.assertEqual(swept[200], "108.000")
        # And back to where the radio was.
        self.assertEqual(swept[201:], ["101.100"])
        self.shot("presets-offer.png")
        # Nothing is stored before the answer.
        self.assertNotIn("Preset1", w.settings())
        self.desktop.xdotool("windowactivate", "--sync", dialog)
        self.desktop.xdotool("key", "--window", dialog, "alt+r")
        expected = [f"{s:7.3f}" for s in STATIONS] + ["101.100"] * 11
        wait_for(lambda: [w.settings().get(f"Preset{n}") for n in range(1, 17)] == expected,
                 timeout=10, what="the sixteen presets stored")
        self.assertEqual([w.settings().get(f"PresetName{n}") for n in range(1, 17)],
                         [""] * 16)

        # A click on button 2 tunes its station and lights its lamp alone.
        count = len(tunings(w.trace_lines()))
        w.click(*preset_at(2))
        wait_for(lambda: tunings(w.trace_lines())[count:] == ["95.800"], what="preset 2")
        x, y, _, _ = w.geometry()
        path = self.shot("presets-lamp.png")
        # The lit lamp is in the scheme's colour, the others in its dark shade.
        light = [lamp_brightness(self.desktop, path, x + preset_at(n)[0], y + preset_at(n)[1])
                 for n in range(1, 17)]
        brightest = max(light)
        self.assertEqual([n + 1 for n, v in enumerate(light) if v > brightest / 2], [2],
                         light)
        # Its hint comes up over it.
        tips_before = set(w.popup_menus())
        self.desktop.xdotool("mousemove", "--window", w.window, *preset_at(5))
        wait_for(lambda: set(w.popup_menus()) - tips_before, timeout=10, what="the hint")
        self.shot("presets-hint.png")

        self.assertEqual(w.close_window(), 0)
        # The next start has them: button 5 tunes 107.3.
        again = Wavedeck(self.desktop, config=w.config, env=env)
        again.wait_window()
        count = len(tunings(again.trace_lines()))
        again.click(*preset_at(5))
        wait_for(lambda: tunings(again.trace_lines())[count:] == ["107.300"], what="preset 5")
        self.assertEqual(again.settings().get("Preset4"), "104.200")

    def test_import_from_the_menu_through_the_file_chooser(self):
        # Buttons 1 and 2 stored by hand; the list goes to the empty ones.
        settings = {f"Preset{n}": "101.100" for n in range(1, 17)}
        settings.update({"Preset1": " 88.500", "Preset2": " 90.000", "PresetName2": "Mine"})
        w = Wavedeck(self.desktop, settings=settings)
        w.wait_window()
        w.menu(*["Down"] * IMPORT_ITEM, "Return")
        chooser = wait_for(lambda: dialog_windows(self.desktop, w), what="the file chooser")[0]
        self.desktop.xdotool("windowactivate", "--sync", chooser)
        self.desktop.xdotool("type", "--delay", "20", os.path.abspath(
            os.path.join(FIXTURES, "bookmarks.csv")))
        self.desktop.xdotool("key", "Return")
        offer = wait_for(lambda: [d for d in dialog_windows(self.desktop, w) if d != chooser],
                         what="the confirmation box")[0]
        self.shot("presets-import.png")
        self.desktop.xdotool("windowactivate", "--sync", offer)
        self.desktop.xdotool("key", "--window", offer, "alt+e")
        # NRK P1 is on button 1 already; the other two take buttons 3 and 4.
        wait_for(lambda: w.settings().get("Preset3") == " 93.000", what="the import stored")
        s = w.settings()
        self.assertEqual([s.get(f"Preset{n}") for n in range(1, 6)],
                         [" 88.500", " 90.000", " 93.000", " 99.950", "101.100"])
        self.assertEqual([s.get(f"PresetName{n}") for n in range(1, 6)],
                         ["", "Mine", "P4 Lyden av Norge", "Off raster", ""])


if __name__ == "__main__":
    unittest.main()
