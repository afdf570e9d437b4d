"""The real program on a broken or hostile settings file: it starts, shows only the error boxes of
the mended start-up (each one fitting the screen), runs on the defaults, keeps running and stores
its exit values, keeping an unreadable file as .corrupt; a store that cannot be written loses
the writes with one line on stderr and one notice that waits for nobody."""

import fcntl
import json
import os
import re
import stat
import subprocess
import sys
import threading
import time
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e"))
from harness import Desktop, Wavedeck, tuning, wait_for  # noqa: E402
from test_shell import WORD_101_1  # noqa: E402

NAMES = (["AlwaysOnTop", "AutoHide", "Addr", "AlarmActive", "AlarmTime", "Color", "LastFreq"]
         + [f"Preset{n}" for n in range(1, 17)] + ["AlarmFreq", "Dock", "X", "Y"])
# The start-up steps whose value must convert: each shows one box when it does not ("X" and "Y"
# are one step).
CONVERTED = ["AlwaysOnTop", "AutoHide", "Addr", "AlarmActive", "AlarmTime", "Color", "X"]
BOOLEANS_AND_POSITION = ["AlwaysOnTop", "AutoHide", "AlarmActive", "X"]
MEGABYTE = "x" * (1 << 20)
EXIT_VALUES = {"LastFreq": "101.100", "Addr": "780", "Color": "16711680", "X": 10, "Y": 10}
SCREEN = (1024, 768)


def every_name(value_of):
    return {name: value_of(name) for name in NAMES}


def wrong_kind(name):
    # A word where an integer belongs; an array (read as missing) where a text belongs.
    return "left" if name in ("AlwaysOnTop", "AutoHide", "AlarmActive", "X", "Y") else [1]


class BadSettingsTest(unittest.TestCase):
    def setUp(self):
        self.desktop = None
        self.addCleanup(self.fresh_desktop, False)

    def fresh_desktop(self, again=True):
        """Every case on its own display, so that nothing of one run (window numbers, which X
        reuses across clients, or the keyboard's state) reaches the next."""
        if self.desktop:
            self.desktop.close()
        self.desktop = Desktop(width=SCREEN[0], height=SCREEN[1]) if again else None

    def window_type(self, wid):
        return self.desktop.run(["xprop", "-id", wid, "_NET_WM_WINDOW_TYPE"], check=False)

    def is_modal(self, wid):
        state = self.desktop.run(["xprop", "-id", wid, "_NET_WM_STATE"], check=False)
        return "_NET_WM_STATE_MODAL" in state

    def dialogs_of(self, w):
        """The program's visible dialogs, as (window, modal)."""
        ids = self.desktop.run(["xdotool", "search", "--onlyvisible", "--pid", str(w.proc.pid)],
                               check=False).split()
        return [(i, self.is_modal(i)) for i in ids if "DIALOG" in self.window_type(i)]

    def size_of(self, wid):
        out = self.desktop.run(["xwininfo", "-id", wid], check=False)
        vals = dict(line.strip().split(":", 1) for line in out.splitlines()
                    if line.strip().startswith(("Width:", "Height:")))
        return int(vals.get("Width", "0")), int(vals.get("Height", "0"))

    def start_answering_boxes(self, settings=None, config=None, timeout=60):
        """Starts the program and closes every error box until the main window shows;
        returns the run, the number of boxes and the sizes of those it saw. The boxes are
        counted as the window manager lists them, since a box may come and go between two
        looks and X reuses window numbers. A notice (a dialog that is not modal) is left open
        and not counted: self.notices has those seen."""
        self.notices = set()
        spy = subprocess.Popen(["xprop", "-root", "-spy", "_NET_CLIENT_LIST"],
                               env=self.desktop.env, stdout=subprocess.PIPE, text=True)
        self.desktop.procs.append(spy)
        lists = []
        reader = threading.Thread(target=lambda: lists.extend(
            set(l.split("#", 1)[1].replace(",", " ").split()) for l in spy.stdout if "#" in l),
            daemon=True)
        reader.start()
        wait_for(lambda: lists, what="the window manager's client list")
        w = Wavedeck(self.desktop, settings=settings, config=config)
        sizes = []

        def step():
            if w.proc.poll() is not None:
                raise AssertionError(f"program ended early: {w.stderr_text()}")
            ids = self.desktop.run(["xdotool", "search", "--onlyvisible", "--pid",
                                    str(w.proc.pid)], check=False).split()
            for wid in ids:
                kind = self.window_type(wid)
                if "_NET_WM_WINDOW_TYPE_DIALOG" in kind and not self.is_modal(wid):
                    self.notices.add("0x%x" % int(wid))
                    continue
                if "_NET_WM_WINDOW_TYPE_DIALOG" in kind:
                    sizes.append(self.size_of(wid))
                    # Closed as the window manager's close command does: a key sent to a box
                    # that goes away before the key's release stays down in the server, and
                    # its repeats would answer every later box unseen.
                    self.desktop.run(["wmctrl", "-i", "-c", wid], check=False)
                    return None
                # A window that is gone already has no type.
                if "_NET_WM_WINDOW_TYPE_NORMAL" in kind:
                    return wid
            return None

        w.window = wait_for(step, timeout=timeout, interval=0.2, what="the window or a box")
        wait_for(lambda: any(l.endswith("0xE8") for l in w.trace_lines()), timeout=timeout,
                 what="the start-up tuning")
        main = "0x%x" % int(w.window)
        wait_for(lambda: main in lists[-1], what="the main window in the client list")
        spy.kill()
        reader.join(5)
        spy.wait(5)
        spy.stdout.close()
        added = set()
        for before, after in zip(lists, lists[1:]):
            added |= after - before
        # A notice stays open, so one that came up since the last look is still there.
        self.notices |= {"0x%x" % int(i) for i, modal in self.dialogs_of(w) if not modal}
        return w, len(added - {main} - self.notices), sizes

    def no_box_shows(self, w, seconds=1.0, notices=0):
        """No error box comes up after the start, and exactly `notices` notices stand open."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            dialogs = self.dialogs_of(w)
            self.assertFalse([i for i, modal in dialogs if modal],
                             "an error box came up after the start")
            self.assertLessEqual(len(dialogs), notices, "a notice too many")
            time.sleep(0.1)
        self.assertEqual(len(self.dialogs_of(w)), notices)

    def runs_on_defaults_and_exits(self, w, boxes, sizes, expected_boxes):
        self.assertEqual(boxes, expected_boxes)
        self.assertFalse(self.notices, "a notice of a lost write on a store that can be written")
        # Each box's text is on stderr too, naming its setting and the file after the
        # platform's text.
        named = [re.fullmatch(r'WAVEDECK: .+\. \(setting "(\w+)" in (.+)\)', l)
                 for l in w.stderr_text().splitlines() if "(setting " in l]
        self.assertTrue(all(named), named)
        self.assertEqual({m.group(2) for m in named} or {w.settings_path()}, {w.settings_path()})
        settings = [m.group(1) for m in named]
        self.assertEqual(len(settings), expected_boxes, settings)
        self.assertEqual(len(set(settings)), len(settings), settings)
        self.assertLessEqual(set(settings), set(CONVERTED))
        # Each box stands until it is closed here, so each was seen at least once.
        self.assertGreaterEqual(len(sizes), boxes)
        for width, height in sizes:
            self.assertLess(width, SCREEN[0], "an error box as wide as the screen")
            self.assertLess(height, SCREEN[1] // 2, "an error box half the screen high")
        # The defaults: power-off and tuning of 101.1 at 780, the window at 10, 10.
        self.assertEqual(w.trace_lines(), ["out 0x30C 0x00"] + tuning(WORD_101_1))
        self.assertEqual(w.geometry()[:2], (10, 10))
        self.no_box_shows(w)
        self.assertEqual(w.close_window(), 0)
        stored = w.settings()
        for name, value in EXIT_VALUES.items():
            self.assertEqual(stored.get(name), value, name)

    def test_every_name_at_once(self):
        cases = {
            "wrong kind": (every_name(wrong_kind), len(BOOLEANS_AND_POSITION)),
            "empty text": (every_name(lambda n: ""), len(CONVERTED)),
            "beyond 32 bits": (every_name(lambda n: 2 ** 31), 0),
            "non-ASCII": (every_name(lambda n: "\u0665\u0662\u0664 \u2603 \ud83d\udcfb"),
                          len(CONVERTED)),
            # A few names only: all of them at a megabyte each is a file too large to be read.
            "megabyte texts": ({"Addr": MEGABYTE, "AlarmTime": MEGABYTE, "X": MEGABYTE}, 3),
        }
        for what, (settings, expected_boxes) in cases.items():
            with self.subTest(what):
                self.fresh_desktop()
                w, boxes, sizes = self.start_answering_boxes(settings=settings)
                self.runs_on_defaults_and_exits(w, boxes, sizes, expected_boxes)

    def test_unreadable_files_are_kept_aside(self):
        cases = {
            "not JSON": b"Addr=524\nX=300\n",
            "truncated JSON": json.dumps({"Addr": "524", "X": 300}).encode()[:-6],
            "an array": json.dumps([{"Addr": "524"}]).encode(),
            "50 MB": b'{"Addr": "524", "Junk": "' + b"j" * (50 << 20) + b'"}',
        }
        for what, data in cases.items():
            with self.subTest(what):
                self.fresh_desktop()
                config = os.path.join(self.desktop.tmp, what.replace(" ", "-"))
                os.makedirs(os.path.join(config, "ZYN"))
                path = os.path.join(config, "ZYN", "WAVEDECK.json")
                with open(path, "wb") as f:
                    f.write(data)
                w, boxes, sizes = self.start_answering_boxes(config=config)
                self.runs_on_defaults_and_exits(w, boxes, sizes, 0)
                with open(path + ".corrupt", "rb") as f:
                    self.assertTrue(f.read() == data, "the unreadable file was not kept whole")

    def test_unwritable_store_loses_the_writes_with_one_line(self):
        # What an ordinary run says on stderr, to tell the one line more apart.
        self.fresh_desktop()
        ordinary, _, _ = self.start_answering_boxes()
        self.assertEqual(ordinary.close_window(), 0)
        said = ordinary.stderr_text().splitlines()
        for what in ("read-only file", "a directory in its place", "a dangling link",
                     "the lock held by another process"):
            with self.subTest(what):
                self.fresh_desktop()
                config = os.path.join(self.desktop.tmp, what.replace(" ", "-"))
                folder = os.path.join(config, "ZYN")
                path = os.path.join(folder, "WAVEDECK.json")
                os.makedirs(folder)
                before = json.dumps({"LastFreq": " 95.800", "X": 40, "Y": 50}).encode()
                if what in ("read-only file", "the lock held by another process"):
                    with open(path, "wb") as f:
                        f.write(before)
                if what == "read-only file":
                    os.chmod(path, 0o444)
                elif what == "a directory in its place":
                    os.makedirs(path)
                elif what == "a dangling link":
                    os.symlink("../dotfiles/wavedeck.json", path)
                else:
                    # Held by this process, another one than the program, for the whole run.
                    holder = os.open(path + ".lock", os.O_RDWR | os.O_CREAT, 0o600)
                    self.addCleanup(os.close, holder)
                    fcntl.flock(holder, fcntl.LOCK_EX | fcntl.LOCK_NB)
                entries = sorted(os.listdir(folder))
                w, boxes, _ = self.start_answering_boxes(config=config)
                self.assertEqual(boxes, 0)
                # The first lost write (the start's dock state) is told in the window too, by
                # a notice that waits for nobody: the window closes with it open.
                wait_for(lambda: self.dialogs_of(w), what="the notice of the lost write")
                self.no_box_shows(w, notices=1)
                self.assertEqual(w.close_window(), 0)
                lost = [l for l in w.stderr_text().splitlines() if l not in said]
                self.assertEqual(len(lost), 1, lost)
                self.assertIn("WAVEDECK: settings cannot be saved: ", lost[0])
                self.assertEqual(sorted(os.listdir(folder)), entries)
                if what in ("read-only file", "the lock held by another process"):
                    with open(path, "rb") as f:
                        self.assertEqual(f.read(), before)
                if what == "read-only file":
                    self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), 0o444)
                    os.chmod(path, 0o644)
                elif what == "a directory in its place":
                    self.assertTrue(os.path.isdir(path))
                elif what == "a dangling link":
                    # The line names the link and where it leads; the link stays as it was.
                    self.assertIn(f"{path} is a link to {folder}/../dotfiles/wavedeck.json, "
                                  "which does not exist", lost[0])
                    self.assertEqual(os.readlink(path), "../dotfiles/wavedeck.json")
                    self.assertFalse(os.path.exists(os.path.join(config, "dotfiles")))
                else:
                    self.assertIn(f"{path}.lock is held by another process", lost[0])

    def test_a_linked_file_is_written_through(self):
        """A dotfile manager's link stays a link: the exit values land in its target, in the
        target's folder, and nothing is said."""
        self.fresh_desktop()
        config = os.path.join(self.desktop.tmp, "linked")
        folder = os.path.join(config, "ZYN")
        dotfiles = os.path.join(self.desktop.tmp, "dotfiles")
        target = os.path.join(dotfiles, "wavedeck.json")
        os.makedirs(folder)
        os.makedirs(dotfiles)
        with open(target, "w") as f:
            json.dump({"Preset3": " 95.800"}, f)
        os.symlink("../../dotfiles/wavedeck.json", os.path.join(folder, "WAVEDECK.json"))
        w, boxes, _ = self.start_answering_boxes(config=config)
        self.assertEqual(boxes, 0)
        self.no_box_shows(w)
        self.assertEqual(w.close_window(), 0)
        self.assertNotIn("settings cannot be saved", w.stderr_text())
        self.assertEqual(os.readlink(os.path.join(folder, "WAVEDECK.json")),
                         "../../dotfiles/wavedeck.json")
        self.assertEqual(os.listdir(folder), ["WAVEDECK.json"])
        with open(target) as f:
            stored = json.load(f)
        self.assertEqual(stored.get("Preset3"), " 95.800")
        for name, value in EXIT_VALUES.items():
            self.assertEqual(stored.get(name), value, name)


if __name__ == "__main__":
    unittest.main()
