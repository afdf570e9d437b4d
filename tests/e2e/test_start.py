"""scripts/start on a machine without a display: it starts Xvfb and openbox, waits until openbox
has taken the screen, starts the program there (which then uses the X11 shell and docks), passes
a stop on to the program and stops everything it started when the program ends. When the window
manager never comes, it says so and the program starts without docking."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Desktop, Wavedeck, wait_for  # noqa: E402

SOURCE = os.environ["WAVEDECK_SOURCE_DIR"]
BUILD = os.environ["WAVEDECK_BUILD_DIR"]
FLOATING = (10, 10, 770, 67)
BOTTOM = (0, 768 - 49, 1024, 49)
DISPLAY_LINE = "No display found; WAVEDECK runs on the virtual display "


def proc_stat(pid):
    """(command name, state, parent, start time) of a process, or None when there is none."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            text = f.read()
    except (FileNotFoundError, ProcessLookupError):
        return None
    name = text[text.index("(") + 1:text.rindex(")")]
    fields = text[text.rindex(")") + 2:].split()
    return name, fields[0], int(fields[1]), int(fields[19])


def children_of(parent):
    """{pid: (name, start time)} of the live children of a process."""
    out = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            st = proc_stat(int(entry))
            if st and st[2] == parent and st[1] != "Z":
                out[int(entry)] = (st[0], st[3])
    return out


def same_process_alive(pid, start):
    st = proc_stat(pid)
    return st is not None and st[3] == start and st[1] != "Z"


class Child:
    """A process scripts/start started, watched through /proc (the script reaps it, so only
    the script knows its exit status)."""

    def __init__(self, pid, start):
        self.pid, self.start = pid, start

    def poll(self):
        return None if same_process_alive(self.pid, self.start) else 0

    def wait(self, timeout):
        wait_for(lambda: self.poll() is not None, timeout=timeout, what=f"process {self.pid} to end")


class StartedDesktop(Desktop):
    """The display scripts/start made: nothing of it is ours to start or stop."""

    def __init__(self, display, tmp):
        self.wm = "openbox"
        self.tmp = tmp
        self.procs, self.groups, self.files = [], [], []
        self.display = display
        self.env = dict(os.environ, DISPLAY=display)
        self.env.pop("WAYLAND_DISPLAY", None)


class StartedProgram(Wavedeck):
    """The program as scripts/start started it, with the settings and trace the test chose."""

    def __init__(self, desktop, child, config, trace, stderr):
        self.desktop, self.proc, self.config, self.trace = desktop, child, config, trace
        self.stderr, self.stderr_path = stderr, stderr.name
        self.window = None


class StartWithoutDisplay(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="wavedeck-start-")
        self.env = dict(os.environ, WAVEDECK_CARD="simulated", WAVEDECK_BUILD_DIR=BUILD,
                        # No session bus of the user's: the tray icon has nowhere to go.
                        DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent")
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "WAVEDECK_SHELL"):
            self.env.pop(name, None)
        self.script = None
        self.stderr = None
        self.started = {}
        self.addCleanup(self.cleanup)

    def cleanup(self):
        if self.script and self.script.poll() is None:
            self.script.terminate()
            try:
                self.script.wait(15)
            except subprocess.TimeoutExpired:
                self.script.kill()
                self.script.wait()
        # Whatever the script left behind after a failure: only the processes it started.
        for pid, (_, start) in self.started.items():
            if same_process_alive(pid, start):
                os.kill(pid, signal.SIGKILL)
        if self.stderr:
            self.stderr.close()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def start(self, **env):
        """Runs scripts/start with fresh settings, runtime folder and trace; the display it
        made and the program on it, once the program's window is up."""
        if self.stderr:
            self.stderr.close()
        run = tempfile.mkdtemp(dir=self.tmp)
        config = os.path.join(run, "config")
        runtime = os.path.join(run, "runtime")
        os.mkdir(runtime, 0o700)
        trace = os.path.join(run, "trace.txt")
        env = dict(self.env, XDG_CONFIG_HOME=config, XDG_RUNTIME_DIR=runtime,
                   WAVEDECK_PORT_TRACE=trace, **env)
        self.stderr = open(os.path.join(run, "stderr.txt"), "w")
        with open(os.path.join(run, "stdout.txt"), "w") as out:
            self.script = subprocess.Popen([os.path.join(SOURCE, "scripts", "start")], env=env,
                                           stdin=subprocess.DEVNULL, stdout=out,
                                           stderr=self.stderr)
        display = wait_for(self.display_named, timeout=120, what="the virtual display's number")
        desktop = StartedDesktop(display, self.tmp)

        def program():
            if self.script.poll() is not None:
                raise AssertionError(f"scripts/start ended with {self.script.returncode}: "
                                     f"{self.stderr_text()}")
            found = [(pid, s) for pid, s in children_of(self.script.pid).items()
                     if s[0] == "wavedeck"]
            return found[0] if found else None
        pid, (_, begun) = wait_for(program, timeout=30, what="the program")
        w = StartedProgram(desktop, Child(pid, begun), config, trace, self.stderr)
        w.wait_window()
        # Now the script only waits for the program: its children are all it started.
        self.started = children_of(self.script.pid)
        return desktop, w

    def stderr_text(self):
        self.stderr.flush()
        with open(self.stderr.name) as f:
            return f.read()

    def display_named(self):
        if self.script.poll() is not None:
            raise AssertionError(f"scripts/start ended with {self.script.returncode}: "
                                 f"{self.stderr_text()}")
        for line in self.stderr_text().splitlines():
            if line.startswith(DISPLAY_LINE):
                return line[len(DISPLAY_LINE):].rstrip(".")
        return None

    def program_lines(self):
        return [l for l in self.stderr_text().splitlines() if l.startswith("WAVEDECK: ")]

    def started_names(self):
        return sorted(name for name, _ in self.started.values())

    def assert_all_stopped(self):
        left = [f"{name} ({pid})" for pid, (name, start) in self.started.items()
                if same_process_alive(pid, start)]
        self.assertEqual(left, [], "scripts/start left these running")

    def test_waits_for_openbox_docks_and_stops_everything(self):
        desktop, w = self.start()
        lines = self.program_lines()
        shell = [l for l in lines if "application bar:" in l]
        self.assertEqual(shell, ["WAVEDECK: application bar: X11 shell (window manager Openbox)"],
                         lines)
        # Among the first lines the program prints, before anything else happens.
        self.assertIn(shell[0], lines[:2])
        self.assertEqual(self.started_names(), ["Xvfb", "openbox", "wavedeck"])
        self.assertEqual(w.geometry(), FLOATING)

        w.menu("d", "b")  # "&Dock" > "&Bottom"
        wait_for(lambda: w.geometry() == BOTTOM, what="the bar at the bottom")
        wait_for(lambda: desktop.work_area() == (0, 0, 1024, 768 - 49),
                 what="the work area without the bar's strip")
        self.assertIn("_NET_WM_WINDOW_TYPE_DOCK",
                      desktop.run(["xprop", "-id", w.window, "_NET_WM_WINDOW_TYPE"]))

        w.menu("x", ends=True)  # "E&xit"
        self.assertEqual(self.script.wait(30), 0, self.stderr_text())
        self.assertEqual(w.settings().get("Dock"), "Bottom")
        self.assert_all_stopped()

    def test_without_the_window_manager_it_says_so_and_starts_undocked(self):
        # Each stands in for openbox, first on PATH: what it does, what scripts/start says, and
        # what is left running of what the script started once the program is up.
        cases = [
            ("exec sleep 600", "has not taken the virtual display :{n} within 1 s",
             ["Xvfb", "sleep", "wavedeck"]),
            ("echo 'openbox: cannot open its configuration' >&2; exit 1",
             "ended before it took the virtual display :{n}", ["Xvfb", "wavedeck"]),
        ]
        for body, said, running in cases:
            with self.subTest(body=body):
                fake = tempfile.mkdtemp(dir=self.tmp)
                with open(os.path.join(fake, "openbox"), "w") as f:
                    f.write(f"#!/bin/sh\n{body}\n")
                os.chmod(os.path.join(fake, "openbox"), 0o755)
                desktop, w = self.start(PATH=fake + os.pathsep + self.env["PATH"],
                                        WAVEDECK_WM_WAIT="1")
                text = self.stderr_text()
                self.assertIn(said.format(n=desktop.display.lstrip(":")), text)
                self.assertIn("cannot dock", text)
                self.assertEqual(self.started_names(), running)
                if "exit 1" in body:
                    self.assertIn("openbox: cannot open its configuration", text)
                self.assertIn("WAVEDECK: application bar: simulated shell (no EWMH window "
                              "manager on the X display)", self.program_lines())
                # A stop asked of the script reaches the program, which stores and ends.
                self.script.send_signal(signal.SIGTERM)
                self.assertEqual(self.script.wait(30), 0, self.stderr_text())
                self.assertEqual(w.settings().get("LastFreq"), "101.100")
                self.assert_all_stopped()


if __name__ == "__main__":
    unittest.main()
