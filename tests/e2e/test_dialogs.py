"""The dialogs as the window manager sees them: their window type, the actions (and so the
caption-bar buttons) it allows them, and their titles, exactly as the program sets them."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import Desktop, Wavedeck, dialog_windows, wait_for  # noqa: E402

# The actions that stand for caption-bar buttons and frame handles.
BUTTONS = {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
           "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_CLOSE"}
CLOSE = {"_NET_WM_ACTION_CLOSE"}
MINIMIZE = {"_NET_WM_ACTION_MINIMIZE"}
RESIZE = {"_NET_WM_ACTION_RESIZE"}

# What each window manager grants for the hints the dialogs give (fixed size, a dialog, the
# buttons each one has). openbox keeps minimise and close on every dialog whatever its hints say;
# icewm lists resizing but keeps the fixed size.
GRANTED = {
    "openbox": {"about": CLOSE | MINIMIZE, "alarm": CLOSE | MINIMIZE,
                "message": CLOSE | MINIMIZE, "start-up error": CLOSE | MINIMIZE},
    "xfwm4": {"about": CLOSE, "alarm": CLOSE, "message": CLOSE, "start-up error": CLOSE},
    "icewm": {"about": CLOSE | RESIZE, "alarm": RESIZE, "message": CLOSE | RESIZE,
              "start-up error": CLOSE | RESIZE},
}
TITLES = {"about": "About WAVEDECK", "alarm": "Alarm Setup", "message": "WAVEDECK",
          "start-up error": "WAVEDECK"}


def prop(desktop, window, name):
    out = desktop.run(["xprop", "-id", str(window), name])
    return out.partition("=")[2].strip()


class DialogsTest(unittest.TestCase):
    def look_at(self, desktop, w, name):
        window = wait_for(lambda: dialog_windows(desktop, w), what=f"the {name} box")[0]
        # The window manager sets the allowed actions once it has framed the window.
        listed = wait_for(lambda: prop(desktop, window, "_NET_WM_ALLOWED_ACTIONS"),
                          what="the allowed actions")
        actions = {a.strip() for a in listed.split(",")}
        types = [t.strip() for t in prop(desktop, window, "_NET_WM_WINDOW_TYPE").split(",")]
        return {
            "type": types[0],
            "buttons": actions & BUTTONS,
            "net name": prop(desktop, window, "_NET_WM_NAME"),
            "name": prop(desktop, window, "WM_NAME"),
            "size": desktop.run(["xprop", "-id", str(window), "WM_NORMAL_HINTS"]),
        }

    def check(self, wm, name, seen):
        with self.subTest(wm=wm, dialog=name):
            self.assertEqual(seen["type"], "_NET_WM_WINDOW_TYPE_DIALOG")
            self.assertEqual(seen["buttons"], GRANTED[wm][name])
            self.assertEqual(seen["net name"], f'"{TITLES[name]}"')
            self.assertEqual(seen["name"], f'"{TITLES[name]}"')
            # Fixed size: the smallest and the largest size are the same.
            sizes = [l.split(":")[1].strip() for l in seen["size"].splitlines()
                     if "minimum size" in l or "maximum size" in l]
            self.assertEqual(len(sizes), 2)
            self.assertEqual(sizes[0], sizes[1])

    def test_every_dialog_on_every_window_manager(self):
        openers = [
            ("about", lambda w: w.menu("b")),
            ("alarm", lambda w: w.menu("a", "s")),
            # Shift and a press on the clock read-out: when the alarm goes off.
            ("message", lambda w: (w.desktop.xdotool("keydown", "shift"), w.click(250, 32),
                                   w.desktop.xdotool("keyup", "shift"))),
        ]
        for wm in GRANTED:
            desktop = Desktop(wm)
            try:
                w = Wavedeck(desktop)
                w.wait_window()
                for name, open_it in openers:
                    open_it(w)
                    self.check(wm, name, self.look_at(desktop, w, name))
                    desktop.xdotool("key", "Return")
                    wait_for(lambda: not dialog_windows(desktop, w), what=f"the {name} box to go")
                self.assertEqual(w.close_window(), 0)
                # A stored value that cannot be read: the error box of the start-up.
                bad = Wavedeck(desktop, settings={"Color": "x"})
                self.check(wm, "start-up error", self.look_at(desktop, bad, "start-up error"))
            finally:
                desktop.close()


if __name__ == "__main__":
    unittest.main()
