"""The keyboard alone, from the start: no pointer event at all. Tuning, scanning, a preset stored
and recalled, the menu and a dock, direct entry and the alarm, checked through the port trace and
the settings file."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import Desktop, Wavedeck, wait_for  # noqa: E402
from test_radio import tunings  # noqa: E402


class KeyboardTest(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)
        # Floating, so that docking is a change the settings show.
        self.w = Wavedeck(self.desktop, settings={"LastFreq": "103.500", "Dock": "Float"})
        self.w.wait_window()

    def tuned(self, mhz, what):
        """Waits until the last frequency clocked in is mhz."""
        wait_for(lambda: (tunings(self.w.trace_lines()) or [None])[-1] == mhz and
                 self.w.trace_lines()[-1].endswith("0xE8"), timeout=15, what=what)

    def typed(self, *keys):
        """Keys to whichever window has the focus (a dialog, an open menu)."""
        for k in keys:
            self.desktop.xdotool("key", k)

    def test_the_radio_from_the_keyboard_alone(self):
        w = self.w
        self.tuned("103.500", "the start-up tuning")
        # Tuning: the arrows step by 1 MHz, with Shift by the fine step.
        w.key("Right")
        self.tuned("104.500", "Right: tune up")
        w.key("shift+Right")
        self.tuned("104.600", "Shift+Right: fine tune up")
        w.key("Left")
        self.tuned("103.600", "Left: tune down")
        # Scanning up finds the simulated station at 104.2 and stops there.
        w.key("Up")
        self.tuned("104.200", "Up: scan up to the next station")
        time.sleep(1.5)  # two ticks: a scan still running would step on
        self.assertEqual(tunings(w.trace_lines())[-1], "104.200")

        # The start gives the focus to preset 1; Tab moves on to preset 3. Holding Space
        # stores the station, as holding the mouse button does.
        w.key("Tab", "Tab")
        self.desktop.xdotool("keydown", "--window", w.window, "space")
        try:
            wait_for(lambda: w.settings().get("Preset3") == "104.200", what='"Preset3" stored')
        except AssertionError as e:
            # Where the press went instead: another preset stored or recalled, or nothing.
            presets = {k: v for k, v in w.settings().items() if k.startswith("Preset")}
            raise AssertionError(f"{e}; presets {presets}; the port's last lines "
                                 f"{w.trace_lines()[-12:]}") from None
        finally:
            self.desktop.xdotool("keyup", "--window", w.window, "space")
        w.key("Right")
        self.tuned("105.200", "Right after the store")
        w.key("space")  # a tap recalls it
        self.tuned("104.200", "Space: preset 3 recalled")

        # Direct entry: F2 opens the box, Return tunes what was typed.
        w.key("F2")
        self.typed("ctrl+a", "9", "8", "period", "7", "Return")
        self.tuned("98.700", "F2: the typed frequency")

        # The menu key opens the pop-up menu; "&Dock" > "&Top" docks the bar.
        w.key("Menu")
        wait_for(w.popup_menus, what="the pop-up menu from the Menu key")
        time.sleep(0.2)  # the menu takes the keyboard once the toolkit has seen it mapped
        self.typed("d", "t")
        wait_for(lambda: w.settings().get("Dock") == "Top", what='"Dock" = "Top"')
        # Shift+F10 opens it too; Escape closes it again.
        w.key("shift+F10")
        wait_for(w.popup_menus, what="the pop-up menu from Shift+F10")
        time.sleep(0.2)
        self.typed("Escape")
        wait_for(lambda: not w.popup_menus(), what="the menu closed")

        # F4: the alarm setup. OK has the focus; Tab, Tab reaches "Alarm Activated".
        w.key("F4")
        wait_for(lambda: self.desktop.run(["xdotool", "search", "--name", "^Alarm Setup$"],
                                          check=False).split(), what="the alarm setup")
        time.sleep(0.3)
        self.typed("Tab", "Tab", "space", "Tab", "ctrl+a", "1", "0", "4", "period", "2",
                   "Tab", "0", "7", "3", "0", "A", "M", "Return")
        # The three values are written one after the other.
        wait_for(lambda: "AlarmFreq" in w.settings(), what='"AlarmFreq" stored')
        s = w.settings()
        self.assertEqual((s.get("AlarmActive"), s.get("AlarmTime"), s.get("AlarmFreq")),
                         (1, "7:30:00 AM", "104.200"))


if __name__ == "__main__":
    unittest.main()
