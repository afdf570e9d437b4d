"""A headless sway (wlroots, with the layer shell) for the end-to-end tests, and what the tests
need around it: a pointer and keys (sway headless has no input device), the usable area of the
output as sway lays out windows, screenshots.

sway refuses to run as root: as root, it, the program and every helper run as the unprivileged
user wdtest (made here when missing), with a private XDG_RUNTIME_DIR that user owns."""

import glob
import json
import os
import pwd
import shutil
import subprocess
import tempfile
import time

from harness import PROGRAM, Desktop, Wavedeck, wait_for

USER = "wdtest"
POINTER = os.environ.get("WAVEDECK_WL_POINTER", "")

SWAY_CONFIG = """\
output HEADLESS-1 resolution {width}x{height} position 0 0 background #202020 solid_color
default_border none
focus_follows_mouse no
xwayland {xwayland}
"""

# Linux input codes of the buttons.
BUTTONS = {1: 272, 3: 273}


def have_sway():
    return bool(shutil.which("sway") and shutil.which("swaymsg") and shutil.which("grim")
                and shutil.which("wtype") and POINTER and os.path.exists(POINTER))


def _reachable_by_others(path):
    """Whether every folder above path lets other users through, and the file is theirs to run."""
    path = os.path.abspath(path)
    if not os.stat(path).st_mode & 0o001:
        return False
    folder = os.path.dirname(path)
    while True:
        if not os.stat(folder).st_mode & 0o001:
            return False
        if folder == os.path.dirname(folder):
            return True
        folder = os.path.dirname(folder)


def _user():
    """(uid, gid) of the user everything runs as; made when missing, as root."""
    if os.geteuid() != 0:
        return os.getuid(), os.getgid()
    try:
        p = pwd.getpwnam(USER)
    except KeyError:
        subprocess.run(["useradd", "-m", USER], check=True, capture_output=True)
        p = pwd.getpwnam(USER)
    return p.pw_uid, p.pw_gid


class SwayDesktop(Desktop):
    """sway on the headless backend with the pixman renderer, on its own socket."""

    def __init__(self, width=1024, height=768, xwayland=False):
        self.wm = "sway"
        self.width, self.height = width, height
        self.tmp = tempfile.mkdtemp(prefix="wavedeck-sway-")
        self.procs = []
        self.groups = []
        self.files = []
        try:
            self.uid, self.gid = _user()
            os.chmod(self.tmp, 0o755)
            os.chown(self.tmp, self.uid, self.gid)
            runtime = os.path.join(self.tmp, "runtime")
            os.makedirs(runtime, mode=0o700)
            os.chown(runtime, self.uid, self.gid)
            config = os.path.join(self.tmp, "sway.cfg")
            with open(config, "w") as f:
                f.write(SWAY_CONFIG.format(width=width, height=height,
                                           xwayland="enable" if xwayland else "disable"))
            home = os.path.join(self.tmp, "home")
            os.makedirs(home)
            os.chown(home, self.uid, self.gid)
            self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home,
                        "XDG_RUNTIME_DIR": runtime, "QT_QPA_PLATFORM": "wayland",
                        "LANG": "C.UTF-8"}
            for name in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"):
                if name in os.environ:
                    self.env[name] = os.environ[name]
            sway_env = dict(self.env, WLR_BACKENDS="headless", WLR_RENDERER="pixman",
                            WLR_LIBINPUT_NO_DEVICES="1",
                            XDG_CONFIG_HOME=os.path.join(home, "config"))
            self.groups.append(subprocess.Popen(
                self.as_user(["sway", "-c", config]), env=sway_env, stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL, start_new_session=True))

            def ready():
                socks = [s for s in os.listdir(runtime) if s.startswith("wayland-")
                         and not s.endswith(".lock")]
                ipc = glob.glob(os.path.join(runtime, "sway-ipc.*.sock"))
                return (socks[0], ipc[0]) if socks and ipc else None
            socket, ipc = wait_for(ready, what="sway's sockets")
            self.env.update(WAYLAND_DISPLAY=socket, SWAYSOCK=ipc)
            # The user runs the program and the pointer from where it can reach them: a build
            # tree in a private folder is copied (both link the project's libraries statically).
            self.program, self.pointer_program = PROGRAM, POINTER
            if os.geteuid() == 0 and not all(map(_reachable_by_others, (PROGRAM, POINTER))):
                bin_dir = os.path.join(self.tmp, "bin")
                os.makedirs(bin_dir, mode=0o755)
                self.program = shutil.copy2(PROGRAM, bin_dir)
                # Its modules lie beside it, where it looks for them.
                for module in glob.glob(os.path.join(os.path.dirname(PROGRAM), "wavedeck-*.so")):
                    shutil.copy2(module, bin_dir)
                self.pointer_program = shutil.copy2(POINTER, bin_dir)
            wait_for(lambda: self.outputs(), what="sway to answer")
            # The pointer is there before any client, as a real one would be: a seat that gains
            # one under a running program may deliver its first events before the program has
            # bound it.
            self.pointer = None
            self.point(width - 1, height // 2)
        except BaseException:
            self.close()
            raise

    def as_user(self, argv):
        if os.geteuid() != 0:
            return list(argv)
        return ["setpriv", f"--reuid={self.uid}", f"--regid={self.gid}", "--init-groups",
                "--", *argv]

    def run(self, argv, check=True):
        r = subprocess.run(self.as_user(argv), env=self.env, capture_output=True, text=True,
                           timeout=20)
        if check and r.returncode != 0:
            raise AssertionError(f"{argv} failed: {r.stderr}")
        return r.stdout

    def spawn(self, argv, **kw):
        p = subprocess.Popen(self.as_user(argv), env=kw.pop("env", self.env),
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kw)
        self.procs.append(p)
        return p

    def x_display(self):
        """The X display of sway's Xwayland (started on the first X client)."""
        path = os.path.join(self.tmp, "home", "display")
        self.msg("exec", f"echo $DISPLAY > {path}")
        return wait_for(lambda: os.path.exists(path) and open(path).read().strip(),
                        what="sway's X display")

    def start_notification_area(self):
        """A session bus with a StatusNotifier host on it, as a panel (waybar, KDE's) offers;
        the programs started afterwards use that bus. A function giving the items registered."""
        read_end, write_end = os.pipe()
        bus = subprocess.Popen(
            self.as_user(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                          f"--print-address={write_end}"]),
            env=self.env, pass_fds=(write_end,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(write_end)
        self.groups.append(bus)
        with os.fdopen(read_end) as pipe:
            self.env["DBUS_SESSION_BUS_ADDRESS"] = pipe.readline().strip()
        items = os.path.join(self.tmp, "home", "items")
        self.spawn(["/usr/bin/python3", os.path.join(os.path.dirname(__file__), "sni_host.py"),
                    items])

        def registered():
            try:
                with open(items) as f:
                    return [l.strip() for l in f if l.strip()]
            except FileNotFoundError:
                return []
        wait_for(lambda: "ready" in registered(), what="the StatusNotifier host")
        return lambda: [i for i in registered() if i != "ready"]

    def msg(self, *args):
        return self.run(["swaymsg", *args])

    def outputs(self):
        try:
            return json.loads(self.run(["swaymsg", "-t", "get_outputs"], check=False) or "[]")
        except json.JSONDecodeError:
            return []

    def tree(self):
        return json.loads(self.run(["swaymsg", "-t", "get_tree"]))

    def nodes(self, kind):
        out = []

        def walk(n):
            if n.get("type") == kind:
                out.append(n)
            for c in n.get("nodes", []) + n.get("floating_nodes", []):
                walk(c)
        walk(self.tree())
        return out

    @staticmethod
    def rect(node):
        r = node["rect"]
        return (r["x"], r["y"], r["width"], r["height"])

    def work_area(self):
        """The usable area of the output: what sway gives tiled windows, past the strips that
        layer surfaces reserve."""
        spaces = [n for n in self.nodes("workspace") if not n["name"].startswith("__")]
        return self.rect(spaces[0]) if spaces else None

    def client(self, name):
        """A tiled client of its own (weston-flower), waited for until sway lays it out."""
        proc = self.spawn(["weston-flower"])
        proc.node = lambda: next((n for n in self.nodes("con") if n.get("pid") == proc.pid
                                  or n.get("name") == "Flower"), None)
        wait_for(proc.node, what=f"the client {name}")
        return proc

    def client_rect(self, proc):
        node = proc.node()
        return self.rect(node) if node else None

    # Input: a virtual pointer that lives as long as the desktop, keys through wtype.
    def point(self, x, y):
        if not self.pointer:
            self.pointer = subprocess.Popen(
                self.as_user([self.pointer_program, str(self.width), str(self.height)]),
                env=self.env,
                stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                text=True)
            self.procs.append(self.pointer)
            self._pointer_ok()
        self._pointer(f"move {x} {y}")

    def _pointer(self, line):
        self.pointer.stdin.write(line + "\n")
        self.pointer.stdin.flush()
        self._pointer_ok()

    def _pointer_ok(self):
        if self.pointer.stdout.readline().strip() != "ok":
            raise AssertionError("the virtual pointer failed")

    def click(self, x, y, button=1):
        self.point(x, y)
        self._pointer(f"press {BUTTONS[button]}")
        self._pointer(f"release {BUTTONS[button]}")

    def drag(self, start, end, steps=12):
        """A drag with the first button at a hand's pace: press, move in steps, release."""
        (x0, y0), (x1, y1) = start, end
        self.point(x0, y0)
        self.point(x0 + 1, y0)
        # The program sees the pointer arrive (enter, then motion) before the button goes down,
        # as it would under a hand.
        time.sleep(0.3)
        self._pointer(f"press {BUTTONS[1]}")
        for i in range(1, steps + 1):
            time.sleep(0.04)
            self.point(x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps)
        time.sleep(0.1)
        self._pointer(f"release {BUTTONS[1]}")

    def keys(self, *keys):
        """Presses the keys one by one. The virtual keyboard is new for each call: the first
        key waits until the seat has announced it to the program."""
        argv = ["wtype", "-s", "500"]
        for k in keys:
            argv += ["-k", k, "-s", "250"]
        self.run(argv)

    def close(self):
        if getattr(self, "pointer", None):
            self.pointer.stdin.close()
            self.pointer.stdout.close()
        super().close()

    def screenshot(self, path):
        self.run(["grim", os.path.join(self.tmp, "shot.png")])
        shutil.copyfile(os.path.join(self.tmp, "shot.png"), path)

    def pixel(self, x, y):
        """The colour at (x, y) of a screenshot, as ImageMagick writes it."""
        shot = os.path.join(self.tmp, f"px-{time.monotonic_ns()}.png")
        self.run(["grim", shot])
        return subprocess.run(["convert", shot, "-format", f"%[pixel:p{{{x},{y}}}]", "info:"],
                              capture_output=True, text=True, check=True).stdout.strip()


class SwayWavedeck(Wavedeck):
    """The program on sway, as the desktop's user, with its settings where that user can write."""

    def __init__(self, desktop, settings=None, env=None, config=None):
        if config is None:
            config = tempfile.mkdtemp(prefix="cfg-", dir=desktop.tmp)
            os.chmod(config, 0o755)
            os.makedirs(os.path.join(config, "ZYN"))
            for d in (config, os.path.join(config, "ZYN")):
                os.chown(d, desktop.uid, desktop.gid)
        argv = desktop.as_user([desktop.program])
        super().__init__(desktop, config=config, settings=settings, env=env, program=argv[0],
                         args=argv[1:])
        if settings is not None:
            os.chown(self.settings_path(), desktop.uid, desktop.gid)

    def menu(self, *keys, at=(654, 24), origin=(0, 0)):
        """Opens the pop-up menu with a right click at `at` of the bar placed at `origin`, and
        presses the keys in it."""
        self.desktop.click(origin[0] + at[0], origin[1] + at[1], button=3)
        time.sleep(0.3)
        self.desktop.keys(*keys)
