"""Remote control of the real program: the command line through the running copy (each
command, each bad value, none running), MPRIS 2 on the session bus with playerctl, busctl and
dbus-monitor, and a second user who reaches neither. Run under dbus-run-session, so that the
program and the tools share a private session bus."""

import json
import os
import re
import stat
import subprocess
import sys
import time
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(__file__))
from harness import PROGRAM, Desktop, Wavedeck, wait_for  # noqa: E402
from test_radio import at, tunings  # noqa: E402

STATIONS = "88.5,95.8,101.1,104.2"
PRESETS = {"Preset1": " 88.500", "Preset2": " 95.800", "Preset3": "104.200"}
TUNE_RIGHT = (400 + 28 + 80, 1 + 8)  # btnTune's next arrow
NOBODY = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]
GDBUS = ["gdbus", "call", "--session", "-d", "org.mpris.MediaPlayer2.wavedeck", "-o",
         "/org/mpris/MediaPlayer2"]


def read(path):
    with open(path) as f:
        return f.read()


class RemoteTest(unittest.TestCase):
    def setUp(self):
        if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
            self.skipTest("needs a session bus: run under dbus-run-session")
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)

    def start(self, args=()):
        w = Wavedeck(self.desktop, settings=dict(PRESETS),
                     env={"WAVEDECK_SIM_STATIONS": STATIONS}, args=args)
        w.wait_window()
        return w

    def cli(self, w, *args, display=False, prefix=()):
        """A later copy's command as a terminal or a cron job gives it: no display."""
        env = dict(w.env)
        if not display:
            env.pop("DISPLAY", None)
        return subprocess.run([*prefix, PROGRAM, *args], env=env, capture_output=True,
                              text=True, timeout=30)

    def status(self, w):
        r = self.cli(w, "--status", "--json")
        self.assertEqual(r.returncode, 0, r.stderr)
        return json.loads(r.stdout)

    def tool(self, *argv, check=True):
        r = subprocess.run(list(argv), capture_output=True, text=True, timeout=20)
        if check:
            self.assertEqual(r.returncode, 0, f"{argv}: {r.stderr}")
        return r.stdout.strip()

    def writes_since(self, w, count):
        return [l for l in w.trace_lines()[count:] if l.startswith("out")]

    # --- the command line ---

    def test_command_line_table(self):
        os.makedirs(os.path.join(self.desktop.tmp, "runtime"), mode=0o700, exist_ok=True)
        r = subprocess.run([PROGRAM, "--status"], env=dict(
            os.environ, XDG_RUNTIME_DIR=os.path.join(self.desktop.tmp, "runtime")),
            capture_output=True, text=True, timeout=30)
        self.assertEqual((r.returncode, r.stdout), (3, ""), r.stderr)
        self.assertIn("WAVEDECK is not running", r.stderr)

        w = self.start()
        # (arguments, the tunings it adds, the writes it ends with, the status it leaves)
        table = [
            (["--tune", "95.8"], ["95.800"], None,
             {"frequency": 95.8, "preset": None, "stereo": True}),
            (["--preset", "1"], ["88.500"], None, {"frequency": 88.5, "preset": 1}),
            (["--next"], ["95.800"], None, {"preset": 2}),
            (["--next"], ["104.200"], None, {"preset": 3}),
            # Presets 4 to 16 hold the first start's 101.100 alike: 4 stands for them all.
            (["--next"], ["101.100"], None, {"preset": 4}),
            (["--next"], ["88.500"], None, {"preset": 1}),
            (["--previous"], ["101.100"], None, {"preset": 4}),
            (["--mute"], [], ["out 0x30C 0x00"], {"muted": True}),
            (["--mute"], [], [], {"muted": True}),
            (["--unmute"], [], ["out 0x30C 0x00", "out 0x30C 0xC8"], {"muted": False}),
            (["--toggle-mute"], [], ["out 0x30C 0x00"], {"muted": True}),
            (["--toggle-mute"], [], ["out 0x30C 0x00", "out 0x30C 0xC8"], {"muted": False}),
            (["--volume-up"], [], ["out 0x30C 0x88", "out 0x30C 0xC8"], {"volume": 0.5625}),
            (["--volume-down"], [], ["out 0x30C 0x48", "out 0x30C 0xC8"], {"volume": 0.5}),
            (["--tune=101.1"], ["101.100"], None, {"frequency": 101.1, "preset": None}),
        ]
        for args, added, writes, expected in table:
            with self.subTest(args=args):
                before = len(w.trace_lines())
                old = tunings(w.trace_lines())
                r = self.cli(w, *args)
                self.assertEqual((r.returncode, r.stdout, r.stderr), (0, "", ""))
                # The command has been carried out when the answer comes.
                self.assertEqual(tunings(w.trace_lines())[len(old):], added)
                if writes is not None:
                    self.assertEqual(self.writes_since(w, before), writes)
                s = self.status(w)
                self.assertEqual({k: s[k] for k in expected}, expected)

        # A scan up from 101.1 passes the empty channels and stops on 104.2.
        r = self.cli(w, "--scan", "up")
        self.assertEqual(r.returncode, 0, r.stderr)
        wait_for(lambda: tunings(w.trace_lines())[-1] == "104.200" and
                 self.status(w)["frequency"] == 104.2, timeout=60, what="the scan")

        line = self.cli(w, "--status")
        self.assertEqual(line.returncode, 0)
        self.assertEqual(line.stdout,
                         "104.200 MHz, no station name, stereo, playing, no preset, alarm off\n")

        # Bad values: exit status 2, a message that names the fault, nothing sent to the card.
        bad = [
            (["--tune", "87.5"], "--tune: '87.5' is outside the band"),
            (["--tune", "108.1"], "is outside the band"),
            (["--tune", "abc"], "'abc' is not a frequency in MHz"),
            (["--tune", "9" * 100000], "too long"),
            (["--tune"], "needs a value"),
            (["--preset", "0"], "not a preset number from 1 to 16"),
            (["--preset", "17"], "not a preset number from 1 to 16"),
            (["--preset", "x"], "not a preset number"),
            (["--scan", "sideways"], "neither up nor down"),
            (["--mute", "--next"], "one command at a time"),
            (["--json"], "--json goes with --status"),
            (["--frobnicate"], "unknown argument"),
        ]
        time.sleep(0.6)  # a tick: the trace is at rest
        before = w.trace_lines()
        for args, message in bad:
            with self.subTest(args=args[:2]):
                r = self.cli(w, *args)
                self.assertEqual(r.returncode, 2, r.stderr)
                self.assertIn(message, r.stderr)
                self.assertEqual(r.stdout, "")
        # The running copy checks what reaches it too, whoever wrote it.
        sock_path = os.path.join(w.runtime, "wavedeck", "wavedeck.socket")
        for raw in (b"WAVEDECK command tune 200\n", b"WAVEDECK command preset 17\n",
                    b"WAVEDECK command tune 95.8 96\n"):
            with self.subTest(raw=raw):
                self.assertTrue(self.raw_request(sock_path, raw).startswith(b"invalid "))
        time.sleep(0.6)
        self.assertEqual(w.trace_lines(), before)

        # No copy running: a command starts the radio and then carries it out.
        self.assertEqual(w.close_window(), 0)
        self.assertEqual(self.cli(w, "--status").returncode, 3)
        started = Wavedeck(self.desktop, config=w.config, env={"WAVEDECK_SIM_STATIONS": STATIONS},
                           args=["--preset", "2"])
        started.wait_window()
        wait_for(lambda: tunings(started.trace_lines()) == ["104.200", "95.800"],
                 what="the start-up's tuning, then preset 2")
        self.assertEqual(self.status(started)["preset"], 2)
        self.assertEqual(started.close_window(), 0)

    def raw_request(self, path, data):
        import socket
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
            s.settimeout(10)
            s.connect(path)
            s.sendall(data)
            out = b""
            while not out.endswith(b"\n"):
                chunk = s.recv(4096)
                if not chunk:
                    break
                out += chunk
            return out

    # --- MPRIS 2 ---

    def test_mpris(self):
        w = self.start()
        player = ["playerctl", "-p", "wavedeck"]
        wait_for(lambda: "wavedeck" in self.tool("playerctl", "-l", check=False).split(),
                 what="the player on the bus")
        monitor_out = os.path.join(self.desktop.tmp, "monitor.txt")
        with open(monitor_out, "w") as out:
            monitor = subprocess.Popen(
                ["dbus-monitor", "--session",
                 "type='signal',interface='org.freedesktop.DBus.Properties',"
                 "member='PropertiesChanged',path='/org/mpris/MediaPlayer2'"],
                stdout=out, stderr=subprocess.DEVNULL)
        self.desktop.procs.append(monitor)
        wait_for(lambda: os.path.getsize(monitor_out) > 0, what="dbus-monitor")

        # Both interfaces whole, with their types: a live radio that cannot seek.
        root = self.tool(*GDBUS, "-m", "org.freedesktop.DBus.Properties.GetAll",
                         "org.mpris.MediaPlayer2")
        for prop in ("'CanQuit': <true>", "'CanRaise': <true>", "'HasTrackList': <false>",
                     "'Identity': <'WAVEDECK'>", "'DesktopEntry': <'wavedeck'>",
                     "'SupportedUriSchemes': <@as []>", "'SupportedMimeTypes': <@as []>"):
            self.assertIn(prop, root)
        props = self.tool(*GDBUS, "-m", "org.freedesktop.DBus.Properties.GetAll",
                          "org.mpris.MediaPlayer2.Player")
        for prop in ("'PlaybackStatus': <'Playing'>", "'Rate': <1.0>", "'MinimumRate': <1.0>",
                     "'MaximumRate': <1.0>", "'Volume': <0.5>", "'Position': <int64 0>",
                     "'CanGoNext': <true>", "'CanGoPrevious': <true>", "'CanPlay': <true>",
                     "'CanPause': <true>", "'CanSeek': <false>", "'CanControl': <true>",
                     "'mpris:trackid': <objectpath '/net/zyn/wavedeck/frequency/101100'>"):
            self.assertIn(prop, props)
        # What a radio cannot do is left alone, without an error.
        before = len(w.trace_lines())
        self.tool(*GDBUS, "-m", "org.mpris.MediaPlayer2.Player.Seek", "5000000")
        self.tool(*GDBUS, "-m", "org.mpris.MediaPlayer2.Player.OpenUri", "http://example.org/")
        self.assertEqual(len(w.trace_lines()), before)

        self.assertEqual(self.tool(*player, "status"), "Playing")
        self.assertEqual(self.tool(*player, "metadata", "xesam:title"), "101.100 MHz")
        self.assertEqual(float(self.tool(*player, "volume")), 0.5)

        # Next: the preset nearest above 101.1 is 3, 104.2; then 4 (101.1, for 4 to 16, which
        # the first start left alike), then round to 1; and back.
        for key, mhz in (("next", "104.200"), ("next", "101.100"), ("next", "88.500"),
                         ("previous", "101.100"), ("previous", "104.200")):
            count = len(tunings(w.trace_lines()))
            self.tool(*player, key)
            wait_for(lambda: tunings(w.trace_lines())[count:] == [mhz], what=f"{key} to {mhz}")
        self.assertEqual(self.tool(*player, "metadata", "xesam:title"), "104.200 MHz")
        # playerctl prints an object path in quotes, a string without.
        self.assertEqual(self.tool(*player, "metadata", "mpris:trackid"),
                         "'/net/zyn/wavedeck/preset/3'")
        # The track id is an object path (o), not a string.
        meta = self.tool(*GDBUS, "-m", "org.freedesktop.DBus.Properties.Get",
                         "org.mpris.MediaPlayer2.Player", "Metadata")
        self.assertIn("'mpris:trackid': <objectpath '/net/zyn/wavedeck/preset/3'>", meta)
        self.assertIn("'wavedeck:frequency': <104.2>", meta)
        self.assertIn("'xesam:title': <'104.200 MHz'>", meta)

        # Play-pause mutes and unmutes.
        before = len(w.trace_lines())
        self.tool(*player, "play-pause")
        wait_for(lambda: self.tool(*player, "status") == "Paused", what="paused")
        self.assertEqual(self.writes_since(w, before), ["out 0x30C 0x00"])
        self.assertTrue(self.status(w)["muted"])
        self.tool(*player, "play")
        wait_for(lambda: self.tool(*player, "status") == "Playing", what="playing")
        self.assertFalse(self.status(w)["muted"])

        # A volume becomes volume steps: 0.625 is two steps above the middle.
        before = len(w.trace_lines())
        self.tool(*player, "volume", "0.625")
        wait_for(lambda: float(self.tool(*player, "volume")) == 0.625, what="the volume")
        self.assertEqual(self.writes_since(w, before), ["out 0x30C 0x88", "out 0x30C 0xC8"] * 2)

        # A tuning at the panel is announced.
        count = len(read(monitor_out))
        w.click(*at(TUNE_RIGHT))
        wait_for(lambda: tunings(w.trace_lines())[-1:] == ["105.200"], what="the panel's step")
        wait_for(lambda: "/net/zyn/wavedeck/frequency/105200" in read(monitor_out)[count:],
                 what="PropertiesChanged after the panel's tuning")
        seen = read(monitor_out)[count:]
        self.assertIn('string "org.mpris.MediaPlayer2.Player"', seen)
        self.assertIn('string "105.200 MHz"', seen)
        self.assertIn('object path "/net/zyn/wavedeck/frequency/105200"', seen)

        # Raise brings the panel forward, Quit ends it as Exit does.
        other = self.desktop.other_window("cover")
        self.desktop.xdotool("windowactivate", "--sync", other)
        self.tool(*GDBUS, "-m", "org.mpris.MediaPlayer2.Raise")
        wait_for(lambda: self.desktop.active_window() == int(w.window, 0), what="raised")
        self.tool(*GDBUS, "-m", "org.mpris.MediaPlayer2.Quit")
        self.assertEqual(w.wait_exit(), 0)
        self.assertEqual(w.settings()["LastFreq"], "105.200")

    def test_without_a_session_bus_nothing_registers(self):
        w = Wavedeck(self.desktop, env={"DBUS_SESSION_BUS_ADDRESS": "unix:path=/nonexistent"})
        w.wait_window()
        lines = [l for l in w.stderr_text().splitlines() if "session bus" in l]
        self.assertEqual(len(lines), 1, w.stderr_text())
        self.assertIn("media keys", lines[0])
        # The command line works all the same.
        r = self.cli(w, "--tune", "95.8")
        self.assertEqual(r.returncode, 0, r.stderr)
        wait_for(lambda: tunings(w.trace_lines())[-1:] == ["95.800"], what="the tuning")
        self.assertNotIn("wavedeck", self.tool("playerctl", "-l", check=False).split())
        self.assertEqual(w.close_window(), 0)

    # --- another user ---

    def test_a_second_user_reaches_neither(self):
        if os.geteuid() != 0:
            self.skipTest("needs root to act as another user")
        w = self.start()
        wait_for(lambda: "wavedeck" in self.tool("playerctl", "-l", check=False).split(),
                 what="the player on the bus")
        folder = os.path.join(w.runtime, "wavedeck")
        sock_path = os.path.join(folder, "wavedeck.socket")
        self.assertEqual(stat.S_IMODE(os.stat(folder).st_mode), 0o700)
        self.assertEqual(stat.S_IMODE(os.stat(sock_path).st_mode), 0o600)
        time.sleep(0.6)
        before = w.trace_lines()

        # The channel: the folder is closed to the stranger, so is the socket itself.
        r = self.cli(w, "--status", prefix=NOBODY)
        self.assertEqual(r.returncode, 3, r.stderr)
        self.assertIn("no running WAVEDECK can be reached", r.stderr)
        self.assertIn("Permission denied", r.stderr)
        probe = ("import socket,sys\ns=socket.socket(socket.AF_UNIX)\ntry:\n s.connect(sys.argv[1])"
                 "\n print('connected')\nexcept OSError as e:\n print(type(e).__name__)")
        r = subprocess.run([*NOBODY, "/usr/bin/python3", "-c", probe, sock_path],
                           capture_output=True, text=True, timeout=20)
        self.assertEqual(r.stdout.strip(), "PermissionError", r.stderr)

        # The session bus is this user's: the bus refuses another user's connection.
        for argv in (["playerctl", "-p", "wavedeck", "next"],
                     [*GDBUS, "-m", "org.mpris.MediaPlayer2.Player.Next"]):
            with self.subTest(tool=argv[0]):
                r = subprocess.run([*NOBODY, *argv], capture_output=True, text=True,
                                   timeout=20)
                self.assertNotEqual(r.returncode, 0, r.stdout)
                # Refused at the connection, by the bus itself: not a player that was missing.
                self.assertIn("connection is closed", r.stderr)
        time.sleep(0.6)
        self.assertEqual(w.trace_lines(), before)
        self.assertEqual(self.status(w)["frequency"], 101.1)
        self.assertEqual(w.close_window(), 0)


if __name__ == "__main__":
    unittest.main()
