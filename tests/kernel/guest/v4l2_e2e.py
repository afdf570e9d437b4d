"""Drives the real program on vivid's radio inside the guest (/usr/bin/python3, as root), on an
Xvfb with openbox, through the end-to-end harness. It judges nothing: each step's observations go
to /out/e2e.json as soon as they are made, so that a step that hangs or fails leaves the earlier
ones, and the host's test decides.

    v4l2_e2e.py /dev/radioN
"""

import glob
import json
import os
import re
import subprocess
import sys
import time
import traceback

sys.dont_write_bytecode = True
sys.path.insert(0, "/test")
from harness import Desktop, Wavedeck, dialog_windows, wait_for  # noqa: E402

RADIO = sys.argv[1]
OUT = "/out/e2e.json"
VIVID_ARGS = ["n_devs=1", "node_types=0x10"]
# ImageMagick's "import" is a link through /etc/alternatives, which the guest lacks.
IMPORT = ([p for p in sorted(glob.glob("/usr/bin/import-im*")) if os.path.exists(p)]
          or ["import"])[0]
FAKETIME = "/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1"

# Window-relative points of the panel, as tests/e2e/test_radio.py clicks them: the client area
# starts at (4, 22) inside the window.
CLIENT = (4, 22)
PRESET_3 = (2 * 22 + 11, 2 + 8)
SEEK_RIGHT = (400 + 28 + 80, 23 + 8)
FREQ_READOUT = (179 + 3 + 20, 20 + 8)
# The display panel sits at (179, 0) in the client area; the lamps' rectangles inside it.
STEREO_LAMP = (179 + 157, 6, 11, 15)
SCAN_LAMP = (179 + 142, 22, 28, 15)
# The read-out's first cells, left of where the entry field covers it.
READOUT_FIRST_CELLS = (179 + 3, 20, 27, 17)

results = {"steps": []}
placed = {}


def save():
    with open(OUT + ".part", "w") as f:
        json.dump(results, f, indent=1)
    os.replace(OUT + ".part", OUT)


def step(name):
    """step(name)(fn) runs fn and records what it returned, or how it failed, and its time."""
    def run(fn):
        began = time.monotonic()
        try:
            results[name] = fn()
        except Exception:  # noqa: BLE001 - every failure is the host test's to judge
            results[name] = {"error": traceback.format_exc()}
        results["steps"].append([name, round(time.monotonic() - began, 2)])
        save()
        return results[name]
    return run


def at(point):
    return CLIENT[0] + point[0], CLIENT[1] + point[1]


def device_mhz():
    """Where vivid is tuned, as v4l2-ctl reads it (None while the node is gone)."""
    r = subprocess.run(["/usr/bin/v4l2-ctl", "-d", RADIO, "--get-freq"], capture_output=True,
                       text=True)
    m = re.search(r"\((\d+\.\d+) MHz\)", r.stdout)
    return round(float(m.group(1)), 3) if m else None


def settle_at(mhz, timeout=20):
    """Waits for the device to read mhz; what it read last and how long that took."""
    began = time.monotonic()
    seen = None
    deadline = began + timeout
    while time.monotonic() < deadline:
        seen = device_mhz()
        if seen == mhz:
            break
        time.sleep(0.1)
    return {"want": mhz, "device": seen, "seconds": round(time.monotonic() - began, 2)}


def pixels(desktop, w, rect):
    """The colours of a client-area rectangle in a screenshot, "RRGGBB" each, row by row."""
    # The window stays where it was put; asking each time would slow the polls down.
    if w.window not in placed:
        placed[w.window] = w.geometry()
    x, y, _, _ = placed[w.window]
    lx, ly, width, height = rect
    text = desktop.run([IMPORT, "-window", "root", "-crop",
                        f"{width}x{height}+{x + CLIENT[0] + lx}+{y + CLIENT[1] + ly}", "-depth",
                        "8", "txt:-"])
    return [m.group(1) for m in (re.search(r"#([0-9A-Fa-f]{6})", l)
                                 for l in text.splitlines()[1:]) if m]


def lamp(desktop, w, rect):
    """The lamp's pixels in a screenshot: how many are bright (lit text), how many dim (unlit
    text, so that the rectangle is known to hold the lamp), and the brightest channel."""
    bright = dim = top = 0
    for colour in pixels(desktop, w, rect):
        v = max(int(colour[i:i + 2], 16) for i in (0, 2, 4))
        top = max(top, v)
        bright += v >= 0xB0
        dim += 0x20 <= v < 0xB0
    return {"bright": bright, "dim": dim, "top": top}


def lamp_until(desktop, w, rect, lit, timeout=10):
    """Screenshots until the lamp is lit (or dark); the last reading."""
    began = time.monotonic()
    while True:
        seen = lamp(desktop, w, rect)
        seen["seconds"] = round(time.monotonic() - began, 2)
        if (seen["bright"] > 0) == lit or time.monotonic() - began > timeout:
            return seen
        time.sleep(0.1)


def title(w):
    """The window's title as the window manager shows it (_NET_WM_NAME, UTF-8)."""
    out = w.desktop.run(["xprop", "-id", str(w.window), "_NET_WM_NAME"], check=False)
    value = out.partition("=")[2].strip()
    return value[1:-1] if value.startswith('"') else None


def titles_for(w, seconds, until=None):
    """Every title seen over seconds (in order, each change once), or until one equals until;
    with the time each first came."""
    began = time.monotonic()
    seen = []
    while time.monotonic() - began < seconds:
        t = title(w)
        if not seen or seen[-1][0] != t:
            seen.append([t, round(time.monotonic() - began, 2)])
        if until is not None and t == until:
            break
        time.sleep(0.05)
    return seen


def enter(w, text):
    """Direct entry: click the read-out, type over its text, Enter."""
    keys = ["period" if c == "." else c for c in text]
    w.click(*at(FREQ_READOUT))
    w.key("ctrl+a", *keys, "Return")


def alive(desktop, w):
    return {"running": w.proc.poll() is None, "windows": len(desktop.windows_of(w.proc))}


def bring_back():
    """vivid's radio back: the module loaded where it is not, else its device bound again."""
    with open("/proc/modules") as f:
        loaded = any(line.startswith("vivid ") for line in f)
    if loaded:
        with open("/sys/bus/platform/drivers/vivid/bind", "w") as f:
            f.write("vivid.0")
        return {"bind": 0}
    r = subprocess.run(["sh", "-c", ". /modules/load.sh; load_module vivid "
                        + " ".join(VIVID_ARGS)], capture_output=True, text=True)
    return {"load_module": r.returncode, "output": (r.stdout + r.stderr).strip()}


def wait_line(w, pattern, timeout=20):
    """Waits for a stderr line matching pattern; the line, or None."""
    try:
        return wait_for(lambda: next((l for l in w.stderr_text().splitlines()
                                      if re.search(pattern, l)), None),
                        timeout=timeout, interval=0.1, what=pattern)
    except AssertionError:
        return None


def start(desktop, settings=None, env=None):
    env = dict({"WAVEDECK_CARD": "v4l2", "WAVEDECK_PORT_TRACE": None}, **(env or {}))
    w = Wavedeck(desktop, settings=settings, env=env, program="/opt/wd/wavedeck")

    def window():
        if w.proc.poll() is not None:
            raise AssertionError(f"the program ended: {w.stderr_text()}")
        ids = [i for i in desktop.run(["xdotool", "search", "--onlyvisible", "--pid",
                                       str(w.proc.pid)], check=False).split()
               if desktop.run(["xprop", "-id", i, "WM_NAME"], check=False)
               .partition("=")[2].strip(' \n"')]
        return ids[-1] if ids else None
    w.window = wait_for(window, timeout=60, interval=0.1, what="the WAVEDECK window")
    return w


def main():
    os.environ.update(HOME="/tmp/home", DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent",
                      NO_AT_BRIDGE="1")
    os.makedirs("/tmp/home", exist_ok=True)
    began = time.monotonic()
    desktop = Desktop(wm="openbox")
    results["desktop_seconds"] = round(time.monotonic() - began, 2)
    try:
        run_panel(desktop)
        run_alarm(desktop)
        run_band_fill(desktop)
    finally:
        desktop.close()
        save()


def run_panel(desktop):
    began = time.monotonic()
    w = start(desktop)
    results["panel_start_seconds"] = round(time.monotonic() - began, 2)

    # The start-up tunes the stored (here: the default) frequency; vivid itself starts at 95.0.
    step("start")(lambda: dict(settle_at(101.1), announced=wait_line(w, r"driving the")))

    def tuned(mhz, lit):
        def run():
            enter(w, mhz)
            out = settle_at(float(mhz))
            out["lamp"] = lamp_until(desktop, w, STEREO_LAMP, lit)
            return out
        return run
    step("tune_95.0")(tuned("95.0", True))
    step("tune_95.05")(tuned("95.05", False))

    def rds_names():
        # vivid names each whole MHz by its frequency in kHz (" 95000.0"); between stations it
        # sends nothing. The title is set with the tray icon's tip, from the same text.
        out = {}
        enter(w, "95.0")
        out["at_95"] = titles_for(w, 8, until="WAVEDECK — 95000.0")
        enter(w, "96.0")
        out["at_96"] = titles_for(w, 8, until="WAVEDECK — 96000.0")
        # A while longer: the old name must not come back.
        out["at_96_after"] = titles_for(w, 2)
        enter(w, "95.5")
        out["between"] = titles_for(w, 4)
        return out
    step("rds_names")(rds_names)

    def scan():
        enter(w, "95.2")
        out = {"from": settle_at(95.2)}
        w.click(*at(SEEK_RIGHT))
        # Every frequency the device passes through, from the click until the scan lamp, once
        # lit, goes out again.
        passed = []
        lit = None
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            f = device_mhz()
            if not passed or passed[-1] != f:
                passed.append(f)
            reading = lamp(desktop, w, SCAN_LAMP)
            if reading["bright"] > 0 and lit is None:
                lit = reading
            if lit is not None and reading["bright"] == 0:
                break
        out["passed"] = passed
        out["scan_lamp_lit"] = lit
        out["scan_lamp_out"] = lamp(desktop, w, SCAN_LAMP)
        # Three ticks after the scan stopped: where the device stays.
        stay = []
        for _ in range(6):
            stay.append(device_mhz())
            time.sleep(0.25)
        out["after"] = stay
        out["stereo_lamp"] = lamp(desktop, w, STEREO_LAMP)
        return out
    step("scan")(scan)

    def preset():
        # Holding preset 3 through two ticks stores what is tuned (96.0 after the scan).
        out = {"before": device_mhz()}
        x, y = at(PRESET_3)
        desktop.xdotool("mousemove", "--window", w.window, x, y)
        desktop.xdotool("mousedown", 1)
        try:
            wait_for(lambda: w.settings().get("Preset3"), timeout=15, what="Preset3 stored")
        finally:
            desktop.xdotool("mouseup", 1)
        out["stored"] = w.settings().get("Preset3")
        enter(w, "99.0")
        out["away"] = settle_at(99.0)
        w.key("3")
        out["recalled"] = settle_at(96.0)
        return out
    step("preset")(preset)

    def rds_held():
        # Another program reads vivid's RDS: only one reader may, the program gets EBUSY.
        holder = subprocess.Popen(["cat", RADIO], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        try:
            def held():
                fd = os.open(RADIO, os.O_RDONLY | os.O_NONBLOCK)
                try:
                    os.read(fd, 3)
                    return False
                except OSError as e:
                    return e.errno == 16  # EBUSY: cat is the reader
                finally:
                    os.close(fd)
            # The program reads the RDS itself: cat is refused and ends, and so is this probe.
            out = {"held": bool(wait_for(held, timeout=10, what="the RDS held"))}
            out["holder_status"] = holder.wait(10)
            enter(w, "98.0")
            out["tuned"] = settle_at(98.0)
            out["lamp"] = lamp_until(desktop, w, STEREO_LAMP, True)
            out.update(alive(desktop, w))
            return out
        finally:
            holder.terminate()
            holder.wait(5)
    step("rds_held")(rds_held)

    def gone_and_back():
        out = {}
        # rmmod while the program holds the node open: what the kernel says is recorded.
        r = subprocess.run(["rmmod", "vivid"], capture_output=True, text=True)
        out["rmmod"] = {"status": r.returncode, "output": (r.stdout + r.stderr).strip()}
        if r.returncode != 0:
            # vivid owns the node's file operations, so the open node holds the module. Unbinding
            # its platform device takes the radio away as a pulled stick does.
            with open("/sys/bus/platform/drivers/vivid/unbind", "w") as f:
                f.write("vivid.0")
        out["taken_by"] = "unbind" if r.returncode != 0 else "rmmod"
        out["lost_line"] = wait_line(w, r"went away", timeout=15)
        out["node_left"] = os.path.exists(RADIO)
        out["after_loss"] = alive(desktop, w)
        # The loss is told in a notice too; it is read and closed as a user would.
        notice = wait_for(lambda: dialog_windows(desktop, w), timeout=15, what="the notice")[0]
        out["notice"] = desktop.run(["xprop", "-id", str(notice), "WM_NAME"]).partition("=")[2]\
            .strip(' \n"')
        desktop.xdotool("windowactivate", "--sync", notice)
        desktop.xdotool("key", "Return")
        wait_for(lambda: not dialog_windows(desktop, w), timeout=10, what="the notice to go")
        # A tuning while the device is gone: the panel keeps it for the device's return. The
        # read-out's first cell, which the entry field leaves uncovered, goes from blank to "1".
        before = pixels(desktop, w, READOUT_FIRST_CELLS)
        enter(w, "100.0")
        try:
            wait_for(lambda: pixels(desktop, w, READOUT_FIRST_CELLS) != before, timeout=10,
                     what="the read-out to show 100.0")
            out["shown_while_gone"] = True
        except AssertionError:
            out["shown_while_gone"] = False
        out["after_tuning_while_gone"] = alive(desktop, w)
        if out["taken_by"] == "unbind":
            # A program that let go of the lost node lets vivid be unloaded now.
            r = subprocess.run(["rmmod", "vivid"], capture_output=True, text=True)
            out["rmmod_after_loss"] = {"status": r.returncode,
                                       "output": (r.stdout + r.stderr).strip()}
        # Loaded again it is a new device with the same name and bus.
        out["brought_back_by"] = bring_back()
        out["back_line"] = wait_line(w, r"is back", timeout=20)
        out["retuned"] = settle_at(100.0)
        enter(w, "97.0")
        out["tuned_again"] = settle_at(97.0)
        out["lamp"] = lamp_until(desktop, w, STEREO_LAMP, True)
        out.update(alive(desktop, w))
        return out
    step("gone_and_back")(gone_and_back)

    def quit_():
        return {"exit": w.key_that_ends("x", timeout=20), "stderr": w.stderr_text()}
    step("quit")(quit_)


def run_alarm(desktop):
    def alarm():
        settings = {"AlarmActive": 1, "AlarmTime": "8:00:00 AM", "AlarmFreq": " 98.000",
                    "LastFreq": "101.100"}
        # The wall clock starts fifteen seconds before the alarm (the guest's start is slow);
        # the timers' monotonic clock stays real. File times stay real: faked ones make
        # fontconfig find its cache stale and scan every font over 9p (20 s here).
        env = {"LD_PRELOAD": FAKETIME, "FAKETIME": "@2026-03-02 07:59:45", "NO_FAKE_STAT": "1",
               "FAKETIME_DONT_FAKE_MONOTONIC": "1", "TZ": "UTC"}
        out = {}
        if not os.path.exists(RADIO):
            # A failed step before left vivid away; this run needs the radio.
            out["brought_back_by"] = bring_back()
            wait_for(lambda: os.path.exists(RADIO), timeout=10, what=RADIO)
        began = time.monotonic()
        w = start(desktop, settings=settings, env=env)
        out["window_seconds"] = round(time.monotonic() - began, 2)
        out["start"] = settle_at(101.1)
        out["start_seconds"] = round(time.monotonic() - began, 2)
        out["fired"] = settle_at(98.0, timeout=60)
        out["fired_seconds"] = round(time.monotonic() - began, 2)
        out["exit"] = w.key_that_ends("x", timeout=20)
        out["stderr"] = w.stderr_text()
        return out
    step("alarm")(alarm)


def run_band_fill(desktop):
    def band_fill():
        out = {}
        if not os.path.exists(RADIO):
            out["brought_back_by"] = bring_back()
            wait_for(lambda: os.path.exists(RADIO), timeout=10, what=RADIO)
        w = start(desktop, settings={"LastFreq": "101.100"})
        out["start"] = settle_at(101.1)
        began = time.monotonic()
        # "Fill presets from a band scan...": the first item of the pop-up menu.
        w.menu("Down", "Return")
        dialog = wait_for(lambda: dialog_windows(desktop, w), timeout=240, interval=0.2,
                          what="the confirmation box")[0]
        out["sweep_seconds"] = round(time.monotonic() - began, 2)
        out["title"] = desktop.run(["xprop", "-id", str(dialog), "WM_NAME"]).partition("=")[2]\
            .strip(' \n"')
        out["stored_before_answer"] = [k for k in w.settings() if k.startswith("Preset")]
        # Back where it played before the sweep while the box asks.
        out["back"] = settle_at(101.1)
        desktop.xdotool("windowactivate", "--sync", dialog)
        desktop.xdotool("key", "--window", dialog, "alt+r")
        wait_for(lambda: w.settings().get("Preset16"), timeout=20, what="the presets stored")
        s = w.settings()
        out["presets"] = [s.get(f"Preset{n}") for n in range(1, 17)]
        out["names"] = [s.get(f"PresetName{n}") for n in range(1, 17)]
        # Button 16 recalls the last of them.
        x, y = at((7 * 22 + 11, 21 + 8))
        w.click(x, y)
        out["recalled"] = settle_at(103.0)
        out["exit"] = w.key_that_ends("x", timeout=20)
        return out
    step("band_fill")(band_fill)


if __name__ == "__main__":
    main()
