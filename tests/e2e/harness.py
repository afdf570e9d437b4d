"""End-to-end harness: the real program on its own Xvfb (and window manager), with the simulated
card, a port trace, and fresh XDG_CONFIG_HOME / XDG_RUNTIME_DIR folders.

Every process started here is stopped by Desktop.close(), also when a test fails."""

import json
import os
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


class Desktop:
    """An Xvfb display on a free number, optionally with openbox, for one test."""

    def __init__(self, wm="openbox", width=1024, height=768):
        self.tmp = tempfile.mkdtemp(prefix="wavedeck-e2e-")
        self.procs = []
        self.files = []
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        self.procs.append(xvfb)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            if not chunk:
                raise AssertionError("Xvfb did not start")
            number += chunk
        os.close(read_end)
        number = number.decode().strip()
        self.display = f":{number}"
        self.env = dict(os.environ, DISPLAY=self.display)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env.pop("QT_QPA_PLATFORM", None)
        if wm == "openbox":
            self.spawn(["openbox", "--sm-disable"])
            # openbox announces itself before it manages windows; the work area comes after.
            wait_for(lambda: self.run(["xprop", "-root", "_NET_WORKAREA"], check=False)
                     .find("=") >= 0, what="openbox")

    def spawn(self, argv, **kw):
        p = subprocess.Popen(argv, env=kw.pop("env", self.env), stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, **kw)
        self.procs.append(p)
        return p

    def run(self, argv, check=True):
        r = subprocess.run(argv, env=self.env, capture_output=True, text=True, timeout=20)
        if check and r.returncode != 0:
            raise AssertionError(f"{argv} failed: {r.stderr}")
        return r.stdout

    def xdotool(self, *args):
        return self.run(["xdotool", *[str(a) for a in args]])

    def screenshot(self, path):
        self.run(["import", "-window", "root", path])

    def close(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        for f in self.files:
            f.close()
        shutil.rmtree(self.tmp, ignore_errors=True)


class Wavedeck:
    """One run of the program on a desktop, with its own settings and trace."""

    def __init__(self, desktop, config=None, settings=None, env=None, program=PROGRAM):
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
        self.env.update(env or {})
        self.stderr_path = os.path.join(desktop.tmp, f"stderr-{time.monotonic_ns()}.txt")
        self.stderr = open(self.stderr_path, "w")
        desktop.files.append(self.stderr)
        self.proc = subprocess.Popen([program], env=self.env, stdout=subprocess.DEVNULL,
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
                return [l.rstrip("\n") for l in f if l.strip()]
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
            ids = r.stdout.split()
            return ids[-1] if ids else None
        self.window = wait_for(find, timeout=timeout, what="the WAVEDECK window")
        # The start-up ends with the tuning's last byte.
        wait_for(lambda: any(l.endswith("0xE8") for l in self.trace_lines()), timeout=timeout,
                 what="the start-up tuning")
        return self.window

    def geometry(self):
        """(x, y, width, height) of the window as the X server sees it."""
        out = self.desktop.run(["xwininfo", "-id", self.window])
        vals = {}
        for line in out.splitlines():
            line = line.strip()
            for key in ("Absolute upper-left X:", "Absolute upper-left Y:", "Width:", "Height:"):
                if line.startswith(key):
                    vals[key] = int(line.split(":")[1])
        return (vals["Absolute upper-left X:"], vals["Absolute upper-left Y:"], vals["Width:"],
                vals["Height:"])

    def click(self, x, y, button=1):
        """Clicks at window-relative (x, y)."""
        self.desktop.xdotool("mousemove", "--window", self.window, x, y)
        self.desktop.xdotool("click", button)

    def key(self, *keys):
        self.desktop.xdotool("windowactivate", "--sync", self.window)
        for k in keys:
            self.desktop.xdotool("key", "--window", self.window, k)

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
