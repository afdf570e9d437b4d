"""End-to-end harness: the real program on its own Xvfb (and window manager), with the simulated
card, a port trace, and fresh XDG_CONFIG_HOME / XDG_RUNTIME_DIR folders.

Every process started here is stopped by Desktop.close(), also when a test fails."""

import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

PROGRAM = os.environ.get("WAVEDECK_BIN", "")


def word_writes(word, port="0x30C"):
    """The 96 trace lines that clock a 24-bit frequency word into the card, bit 0 first."""
    out = []
    for bit in range(24):
        one = (word >> bit) & 1
        low, high = (5, 7) if one else (1, 3)
        out += [f"out {port} 0x0{low}"] * 2 + [f"out {port} 0x0{high}"] * 2
    return out


def tuning(word, port="0x30C", status="0xFD"):
    """The trace of one whole tuning: the word, the latch, the status read, the rest value."""
    return word_writes(word, port) + [
        f"out {port} 0x00", "sleep 100", f"out {port} 0xC8", f"out {port} 0xF8", "sleep 150",
        f"in {port} {status}", "sleep 150", f"out {port} 0xE8"]


def wait_for(predicate, timeout=10.0, interval=0.05, what="condition"):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(interval)


def dialog_windows(desktop, w):
    """The program's windows that the window manager manages as dialogs."""
    out = []
    for i in desktop.windows_of(w.proc):
        p = desktop.run(["xprop", "-id", str(i), "_NET_WM_WINDOW_TYPE", "WM_STATE"], check=False)
        if "_NET_WM_WINDOW_TYPE_DIALOG" in p and "WM_STATE(WM_STATE)" in p:
            out.append(i)
    return out


WINDOW_MANAGERS = ("openbox", "xfwm4", "icewm")

# tint2 as a desktop has it: a strip along a whole edge with task buttons and a clock, its
# strut as thick as the panel.
PANEL_CONFIG = """\
# Backgrounds
rounded = 0
border_width = 0
background_color = #2b3a4a 100
border_color = #000000 0

rounded = 2
border_width = 1
background_color = #46607a 100
border_color = #6f8aa5 100

panel_items = TC
panel_size = 100% {thickness}
panel_margin = 0 0
panel_padding = 4 2 4
panel_background_id = 1
panel_position = {position}
panel_layer = top
panel_monitor = all
autohide = 0
strut_policy = follow_size
disable_transparency = 1
taskbar_mode = single_desktop
task_background_id = 2
task_active_background_id = 2
task_font = sans 9
task_font_color = #ffffff 100
task_maximum_size = 160 {thickness}
time1_format = %H:%M
time1_font = sans bold 10
clock_font_color = #ffffff 100
"""


# xfce4-panel with one panel along an edge (position 6: the top, 10: the bottom) and a clock.
XFCE_PANEL_CONFIG = """\
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p={position};x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="{thickness}"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="clock"/>
  </property>
</channel>
"""

# lxqt-panel with one panel along an edge, a task bar and a clock.
LXQT_PANEL_CONFIG = """\
[General]
__userfile__=true
panels=panel1

[panel1]
plugins=taskbar,worldclock
position={position}
panelSize={thickness}
desktop=0

[taskbar]
type=taskbar

[worldclock]
type=worldclock
"""


class Desktop:
    """An Xvfb display on a free number, optionally with a window manager (openbox, xfwm4 or
    icewm), for one test."""

    def __init__(self, wm="openbox", width=1024, height=768, taskbar=False):
        """taskbar: icewm with its own task bar (at the bottom, 26 pixels high)."""
        if wm not in WINDOW_MANAGERS + (None,):
            raise ValueError(f"unknown window manager {wm!r}")
        self.wm = wm
        self.taskbar = taskbar
        self.tmp = tempfile.mkdtemp(prefix="wavedeck-e2e-")
        self.procs = []
        self.groups = []
        self.files = []
        try:
            self.display = ":" + self._read_line_from(
                ["Xvfb", "-displayfd", "{fd}", "-screen", "0", f"{width}x{height}x24",
                 "-nolisten", "tcp"], "Xvfb")
            self.env = dict(os.environ, DISPLAY=self.display)
            self.env.pop("WAYLAND_DISPLAY", None)
            self.env.pop("QT_QPA_PLATFORM", None)
            if wm:
                self._start_wm(wm)
        except BaseException:
            self.close()
            raise

    def _read_line_from(self, argv, what, env=None, group=False):
        """Starts argv with "{fd}" replaced by a pipe it writes one line to; that line."""
        read_end, write_end = os.pipe()
        try:
            proc = subprocess.Popen([a.replace("{fd}", str(write_end)) for a in argv],
                                    env=env, pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL, start_new_session=group)
        finally:
            os.close(write_end)
        (self.groups if group else self.procs).append(proc)
        line = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not line.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    raise AssertionError(f"{what} did not start")
                line += chunk
        return line.decode().strip()

    def _start_wm(self, wm):
        home = os.path.join(self.tmp, wm)
        os.makedirs(home)
        # The window manager's own settings and caches stay in the test's folder.
        env = dict(self.env, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_CACHE_HOME=os.path.join(home, "cache"), NO_AT_BRIDGE="1")
        # What it says goes to a file of the test's, for the message when it does not come up.
        log = open(os.path.join(home, "stderr.txt"), "w")
        self.files.append(log)
        if wm == "openbox":
            proc = self.spawn(["openbox", "--sm-disable"], env=env, stderr=log)
        elif wm == "xfwm4":
            # xfwm4 reads its settings through xfconfd, which a session bus starts on demand.
            # The bus runs in a process group of its own, so that xfconfd ends with it.
            env["DBUS_SESSION_BUS_ADDRESS"] = self._read_line_from(
                ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address={fd}"],
                "the session bus", env=env, group=True)
            proc = self.spawn(["xfwm4", "--compositor=off"], env=env, stderr=log)
        else:
            # Without its task bar unless asked for, as its strip would change every work area
            # asked about.
            env["ICEWM_PRIVCFG"] = home
            with open(os.path.join(home, "preferences"), "w") as f:
                f.write(f"ShowTaskBar={int(self.taskbar)}\nTaskBarAutoHide=0\n")
            proc = self.spawn(["icewm"], env=env, stderr=log)

        def up(predicate):
            # A window manager that ended says why at once; one that is slow to come up on a
            # loaded machine (a dozen tests and emulated guests at once) is given half a minute.
            def check():
                if proc.poll():
                    log.flush()
                    with open(log.name) as f:
                        said = f.read()[-2000:]
                    raise AssertionError(f"{wm} ended with {proc.returncode}: {said}")
                return predicate()
            return check

        if wm == "openbox":
            # openbox announces itself before it manages windows; the work area comes after.
            wait_for(up(lambda: self.run(["xprop", "-root", "_NET_WORKAREA"], check=False)
                        .find("=") >= 0), timeout=30, what=wm)
        else:
            # The others give no such sign (icewm sets no work area until a strut appears): a
            # window mapped for the purpose shows that they manage windows.
            wait_for(up(lambda: "window id" in self.run(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)), timeout=30,
                what=wm)
            probe = self.spawn(["xmessage", "-name", "wmprobe", "ready"])
            wait_for(lambda: any("WM_STATE(WM_STATE)" in self.run(["xprop", "-id", w, "WM_STATE"],
                                                                  check=False)
                                 for w in self.run(["xdotool", "search", "--classname",
                                                    "wmprobe"], check=False).split()),
                     what=f"{wm} to manage a window")
            probe.terminate()
            probe.wait(5)
            wait_for(lambda: not self.run(["xdotool", "search", "--classname", "wmprobe"],
                                          check=False).split(), what="the probe window to go")

    def spawn(self, argv, **kw):
        p = subprocess.Popen(argv, env=kw.pop("env", self.env), stdout=subprocess.DEVNULL,
                             stderr=kw.pop("stderr", subprocess.DEVNULL), **kw)
        self.procs.append(p)
        return p

    def run(self, argv, check=True):
        r = subprocess.run(argv, env=self.env, capture_output=True, text=True, timeout=20)
        if check and r.returncode != 0:
            raise AssertionError(f"{argv} failed: {r.stderr}")
        return r.stdout

    def resize(self, width, height):
        """Gives the screen a new size with RandR, as a monitor's new mode does. Xvfb shrinks
        below its start size and grows back up to it."""
        mode = f"{width}x{height}"
        if mode not in self.run(["xrandr"]):
            self.run(["xrandr", "--newmode", mode, "40", str(width), str(width + 40),
                      str(width + 168), str(width + 256), str(height), str(height + 1),
                      str(height + 5), str(height + 28)])
            self.run(["xrandr", "--addmode", "screen", mode])
        self.run(["xrandr", "--output", "screen", "--mode", mode])

    def set_monitors(self, monitors):
        """Splits Xvfb's one output into RandR monitors, as xrandr --setmonitor does for a
        desktop spread over several screens: monitors is a list of (name, x, y, width, height),
        the first the primary one, which takes the output. Waited for until RandR lists them."""
        for i, (name, x, y, width, height) in enumerate(monitors):
            mm = f"{width * 254 // 960}x{height * 254 // 960}"
            mm_w, mm_h = mm.split("x")
            self.run(["xrandr", "--setmonitor", name, f"{width}/{mm_w}x{height}/{mm_h}+{x}+{y}",
                      "screen" if i == 0 else "none"])
        names = [m[0] for m in monitors]
        wait_for(lambda: [l.split()[1].lstrip("+*") for l in
                          self.run(["xrandr", "--listmonitors"]).splitlines()[1:]] == names,
                 what=f"the monitors {names}")

    def remove_monitor(self, name):
        """Unplugs a monitor set with set_monitors."""
        self.run(["xrandr", "--delmonitor", name])

    def xdotool(self, *args):
        return self.run(["xdotool", *[str(a) for a in args]])

    def screenshot(self, path):
        self.run(["import", "-window", "root", path])

    def window_geometry(self, window):
        """(x, y, width, height) of a window, or None while it is between frames or gone."""
        out = self.run(["xwininfo", "-id", str(window)], check=False)
        keys = ("Absolute upper-left X:", "Absolute upper-left Y:", "Width:", "Height:")
        vals = {}
        for line in out.splitlines():
            line = line.strip()
            for key in keys:
                if line.startswith(key):
                    vals[key] = int(line.split(":")[1])
        return tuple(vals[k] for k in keys) if len(vals) == len(keys) else None

    def work_area(self):
        """The root's _NET_WORKAREA for the first desktop; the whole screen when it is not set
        (icewm sets none until a strut appears)."""
        out = self.run(["xprop", "-root", "_NET_WORKAREA"], check=False)
        if "=" not in out:
            out = self.run(["xprop", "-root", "_NET_DESKTOP_GEOMETRY"])
            width, height = (int(v) for v in out.split("=")[1].split(",")[:2])
            return (0, 0, width, height)
        return tuple(int(v) for v in out.split("=")[1].split(",")[:4])

    def active_window(self):
        out = self.run(["xprop", "-root", "_NET_ACTIVE_WINDOW"], check=False)
        found = re.search(r"0x[0-9a-f]+", out)
        return int(found.group(0), 16) if found else None

    def other_window(self, name, text="other"):
        """An ordinary client (xmessage, which sets no _NET_WM_PID); its window id."""
        self.spawn(["xmessage", "-name", name, text])
        # A search can trip over a window that vanishes meanwhile; it is asked again.
        return wait_for(lambda: self.run(["xdotool", "search", "--onlyvisible", "--classname",
                                          name], check=False).split(),
                        what=f"the {name} window")[0]

    def windows_of(self, proc):
        """The visible windows of one of our processes."""
        return [int(i) for i in self.run(["xdotool", "search", "--onlyvisible", "--pid",
                                          str(proc.pid)], check=False).split()]

    def start_tray(self):
        """An XEmbed notification area (trayer) at the bottom right; it is waited for."""
        self.tray = self.spawn(
            ["trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel",
             "--width", "120", "--heighttype", "pixel", "--height", "32"])
        wait_for(lambda: self.windows_of(self.tray), what="trayer's panel")

    def tray_icons(self, proc):
        """The windows of proc that sit inside the tray's window tree."""
        inside = set()
        for tw in self.windows_of(self.tray):
            tree = self.run(["xwininfo", "-tree", "-id", str(tw)], check=False)
            inside |= {int(h, 16) for h in re.findall(r"^\s+(0x[0-9a-f]+) ", tree, re.M)}
        return [i for i in self.windows_of(proc) if i in inside]

    def start_panel(self, edge, thickness=30):
        """A desktop panel (tint2, a DOCK client with _NET_WM_STRUT_PARTIAL) along the whole of
        one edge ("top", "bottom", "left" or "right"), thickness pixels thick, with a task bar
        and a clock; waited for until its strut is set. Its process, for the test to end."""
        home = os.path.join(self.tmp, f"tint2-{time.monotonic_ns()}")
        os.makedirs(home)
        rc = os.path.join(home, "tint2rc")
        with open(rc, "w") as f:
            position = (f"{edge} center horizontal" if edge in ("top", "bottom")
                        else f"center {edge} vertical")
            f.write(PANEL_CONFIG.format(position=position, thickness=thickness))
        env = dict(self.env, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_CACHE_HOME=os.path.join(home, "cache"))
        proc = self.spawn(["tint2", "-c", rc], env=env)
        proc.rc = rc

        def strut():
            for w in self.windows_of(proc):
                if "=" in self.run(["xprop", "-id", str(w), "_NET_WM_STRUT_PARTIAL"], check=False):
                    return w
            return None
        proc.window = wait_for(strut, what="tint2's panel")
        return proc

    def start_desktop_panel(self, kind, edge, thickness=30):
        """The panel of a desktop environment along the whole of one edge ("top" or "bottom"),
        about thickness pixels thick (each draws its own border): kind "xfce" (xfce4-panel, with
        a clock) or "lxqt" (lxqt-panel, with a task bar and a clock), on a session bus of its
        own, its settings in the test's folder. Waited for until the work area leaves its strip
        out. Its process, for the test to end."""
        home = os.path.join(self.tmp, f"{kind}-{time.monotonic_ns()}")
        config = os.path.join(home, "config")
        env = dict(self.env, XDG_CONFIG_HOME=config, XDG_CACHE_HOME=os.path.join(home, "cache"),
                   NO_AT_BRIDGE="1")
        if kind == "xfce":
            folder = os.path.join(config, "xfce4", "xfconf", "xfce-perchannel-xml")
            os.makedirs(folder)
            with open(os.path.join(folder, "xfce4-panel.xml"), "w") as f:
                f.write(XFCE_PANEL_CONFIG.format(position=6 if edge == "top" else 10,
                                                 thickness=thickness))
            argv = ["xfce4-panel"]
        elif kind == "lxqt":
            os.makedirs(os.path.join(config, "lxqt"))
            with open(os.path.join(config, "lxqt", "panel.conf"), "w") as f:
                f.write(LXQT_PANEL_CONFIG.format(position=edge.capitalize(), thickness=thickness))
            env["QT_QPA_PLATFORM"] = "xcb"
            argv = ["lxqt-panel"]
        else:
            raise ValueError(f"unknown panel {kind!r}")
        # The panel's settings daemon (xfconfd) comes with the bus and ends with its group.
        env["DBUS_SESSION_BUS_ADDRESS"] = self._read_line_from(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address={fd}"],
            "the panel's session bus", env=env, group=True)
        before = self.work_area()
        proc = self.spawn(argv, env=env)
        wait_for(lambda: self.work_area() != before, what=f"{argv[0]}'s strip")
        return proc

    def drag(self, start, end, steps=12):
        """A real drag with the first button: press, move in steps, release."""
        x0, y0 = start
        x1, y1 = end
        self.xdotool("mousemove", x0, y0)
        self.xdotool("mousedown", 1)
        for i in range(1, steps + 1):
            time.sleep(0.04)  # a hand's pace: each step is its own motion event
            self.xdotool("mousemove", x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps)
        time.sleep(0.1)
        self.xdotool("mouseup", 1)

    def close(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        # Groups of our own making: a process and whatever it started.
        for p in self.groups:
            try:
                os.killpg(p.pid, signal.SIGTERM)
                p.wait(5)
                deadline = time.monotonic() + 2
                while time.monotonic() < deadline:
                    os.killpg(p.pid, 0)
                    time.sleep(0.05)
                os.killpg(p.pid, signal.SIGKILL)
            except (ProcessLookupError, subprocess.TimeoutExpired):
                pass
            if p.poll() is None:
                os.killpg(p.pid, signal.SIGKILL)
                p.wait()
        for f in self.files:
            f.close()
        shutil.rmtree(self.tmp, ignore_errors=True)


class WaylandDesktop(Desktop):
    """A headless Weston compositor on its own socket, for one test: no X display at all."""

    def __init__(self, width=1024, height=768):
        self.wm = None
        self.tmp = tempfile.mkdtemp(prefix="wavedeck-e2e-")
        self.procs = []
        self.groups = []
        self.files = []
        try:
            runtime = os.path.join(self.tmp, "runtime")
            os.makedirs(runtime, mode=0o700)
            socket = "wavedeck-" + os.path.basename(self.tmp)
            self.env = dict(os.environ, XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY=socket,
                            QT_QPA_PLATFORM="wayland")
            self.env.pop("DISPLAY", None)
            if "ASAN_OPTIONS" in self.env:
                # Qt's Wayland client and Mesa keep their connection's objects to the end and
                # have no frame pointers: only a full unwind lets the leak suppressions see them.
                self.env["ASAN_OPTIONS"] += ":fast_unwind_on_malloc=0"
            # Its own group: Weston starts its shell and keyboard clients.
            self.groups.append(subprocess.Popen(
                ["weston", "--backend=headless-backend.so", f"--socket={socket}",
                 f"--width={width}", f"--height={height}", "--idle-time=0"],
                env=dict(self.env, XDG_CONFIG_HOME=os.path.join(self.tmp, "weston")),
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True))
            wait_for(lambda: os.path.exists(os.path.join(runtime, socket)), what="weston")
        except BaseException:
            self.close()
            raise


class Wavedeck:
    """One run of the program on a desktop, with its own settings and trace."""

    def __init__(self, desktop, config=None, settings=None, env=None, program=PROGRAM, args=()):
        """env: variables to set on top of the desktop's; None as a value unsets one."""
        self.desktop = desktop
        self.config = config or tempfile.mkdtemp(prefix="cfg-", dir=desktop.tmp)
        self.runtime = os.path.join(desktop.tmp, "runtime")
        os.makedirs(self.runtime, mode=0o700, exist_ok=True)
        self.trace = os.path.join(desktop.tmp, f"trace-{time.monotonic_ns()}.txt")
        if settings is not None:
            os.makedirs(os.path.join(self.config, "ZYN"), exist_ok=True)
            with open(self.settings_path(), "w") as f:
                json.dump(settings, f)
        self.env = dict(desktop.env, XDG_CONFIG_HOME=self.config, XDG_RUNTIME_DIR=self.runtime,
                        WAVEDECK_CARD="simulated", WAVEDECK_PORT_TRACE=self.trace)
        for name, value in (env or {}).items():
            if value is None:
                self.env.pop(name, None)
            else:
                self.env[name] = value
        self.stderr_path = os.path.join(desktop.tmp, f"stderr-{time.monotonic_ns()}.txt")
        self.stderr = open(self.stderr_path, "w")
        desktop.files.append(self.stderr)
        self.proc = subprocess.Popen([program, *args], env=self.env, stdout=subprocess.DEVNULL,
                                     stderr=self.stderr)
        desktop.procs.append(self.proc)
        self.window = None

    def settings_path(self):
        return os.path.join(self.config, "ZYN", "WAVEDECK.json")

    def settings(self):
        try:
            with open(self.settings_path()) as f:
                return json.load(f)
        except FileNotFoundError:
            return {}

    def trace_lines(self):
        try:
            with open(self.trace) as f:
                # The program may be mid-line: only whole lines count.
                return [l.rstrip("\n") for l in f if l.endswith("\n") and l.strip()]
        except FileNotFoundError:
            return []

    def stderr_text(self):
        self.stderr.flush()
        with open(self.stderr_path) as f:
            return f.read()

    def wait_window(self, timeout=15):
        def find():
            if self.proc.poll() is not None:
                raise AssertionError(f"program ended early: {self.stderr_text()}")
            r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                str(self.proc.pid)], env=self.desktop.env, capture_output=True,
                               text=True)
            # The tray icon's window is ours too, and may be shown first; it has no title.
            ids = [i for i in r.stdout.split() if self.desktop.run(
                ["xprop", "-id", i, "WM_NAME"], check=False).partition("=")[2].strip(' \n"')]
            return ids[-1] if ids else None
        self.window = wait_for(find, timeout=timeout, what="the WAVEDECK window")
        self.wait_started(timeout)
        return self.window

    def wait_started(self, timeout=15):
        # The start-up ends with the tuning's last byte.
        wait_for(lambda: any(l.endswith("0xE8") for l in self.trace_lines()), timeout=timeout,
                 what="the start-up tuning")

    def popup_menus(self):
        """Our mapped override-redirect windows other than the bar: the open pop-up menus."""
        out = []
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid)],
                           env=self.desktop.env, capture_output=True, text=True)
        for i in r.stdout.split():
            if int(i) == int(self.window, 0):
                continue
            info = self.desktop.run(["xwininfo", "-id", i], check=False)
            if "Override Redirect State: yes" in info and "IsViewable" in info:
                out.append(i)
        return out

    def menu(self, *keys, at=None, ends=False):
        """Opens the pop-up menu with a right click on the panel (window-relative point `at`,
        an empty spot of it by default) and types keys into it. With `ends`, the last key ends
        the program, and the display may be gone with it (scripts/start stops its own): xdotool
        failing on that key is no fault."""
        x, y, width, height = self.geometry()
        px, py = at or (654, height - 25)
        self.desktop.xdotool("mousemove", x + px, y + py)
        self.desktop.xdotool("click", 3)
        wait_for(self.popup_menus, what="the pop-up menu")
        # The menu grabs the keyboard once the toolkit has seen it mapped; until then keys go to
        # whichever window has the focus, and nothing outside shows the grab. A short pause.
        time.sleep(0.2)
        for i, k in enumerate(keys):
            last = i == len(keys) - 1
            self.desktop.run(["xdotool", "key", k], check=not (ends and last))

    def geometry(self):
        """(x, y, width, height) of the window as the X server sees it."""
        # While the window manager gives the window a new frame (a dock is mapped anew when it
        # changes type), the query can meet the old frame gone: it is asked again.
        return wait_for(lambda: self.desktop.window_geometry(self.window), timeout=5,
                        what="the window's geometry")

    def click(self, x, y, button=1):
        """Clicks at window-relative (x, y)."""
        self.desktop.xdotool("mousemove", "--window", self.window, x, y)
        self.desktop.xdotool("click", button)

    def key(self, *keys):
        self.desktop.xdotool("windowactivate", "--sync", self.window)
        for k in keys:
            self.desktop.xdotool("key", "--window", self.window, k)

    def key_that_ends(self, key, timeout=10):
        """Types a key that ends the program; its exit status. The window may be gone before
        the key's release reaches it, and xdotool then fails: that failure is no fault."""
        self.desktop.xdotool("windowactivate", "--sync", self.window)
        self.desktop.run(["xdotool", "key", "--window", str(self.window), key], check=False)
        return self.wait_exit(timeout)

    def close_window(self, timeout=10):
        """Closes the window as the window manager's close command does."""
        self.desktop.run(["wmctrl", "-i", "-c", self.window])
        return self.wait_exit(timeout)

    def wait_exit(self, timeout=10):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("program did not end")

    def kill(self, sig=signal.SIGKILL):
        self.proc.send_signal(sig)
        self.proc.wait(5)
