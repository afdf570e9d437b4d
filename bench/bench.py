#!/usr/bin/env python3
"""WAVEDECK's benchmarks: what the radio costs the machine, each measure held against its floor
(the protocol's sleeps, a bare Qt window) taken in the same run, since the machines are shared
and noisy. Prints one table: measure, WAVEDECK, reference, ratio, target, result.

--quick runs each measure once, briefly, and judges nothing: it only shows that every benchmark
still builds, runs and yields numbers. The docked measure needs a shell that grants auto-hide;
without one it is reported as not measured, and quick mode exits 77 (skipped) when nothing it
was asked for could be measured. A full run exits 0 only when every target is met.
"""

import argparse
import datetime
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # leave no caches in the source tree
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from harness import Desktop, Wavedeck, wait_for  # noqa: E402

SKIPPED = 77
STARTUP_TUNING_MS = 400
# Before the idle measures: Qt's pixmap cache, filled by the window icon at start, flushes itself
# 30 and 60 s after its first entry and then stops; what a program left on all day costs is
# what comes after that.
QUIET_AFTER_START_S = 63
# The rows that other work fills, named so that the table shows where they stand.
PENDING_ROWS = (
    ("sound loop: latency, CPU (against alsaloop / pw-loopback)", "<= 60 ms, <= 1% of a core",
     "measured in the kernel rig: kernel_sound_bench, kernel_sound_server_bench (docs/BENCHMARKS.md)"),
)
GROUPS = ("tuning", "fill", "v4l2", "rds", "tick", "floating", "docked", "armed", "slide",
          "pending")
DOCKED_SETTINGS = {"Dock": "Top", "AutoHide": 1}


def armed_settings():
    """Floating with the daily alarm armed for a moment about twelve hours away: what a user
    who keeps the radio as an alarm clock leaves running all day."""
    at = time.localtime(time.time() + 12 * 3600)
    hour = at.tm_hour % 12 or 12
    return {"AlarmActive": 1, "AlarmFreq": " 95.800",
            "AlarmTime": f"{hour}:{at.tm_min:02d}:00 {'AM' if at.tm_hour < 12 else 'PM'}"}
POINTER_PARK = (512, 600)  # well away from the bar, docked or floating


class NotMeasured(Exception):
    """A benchmark that failed to yield its numbers; the reason is the message."""


class StartUpStuck(NotMeasured):
    """The program's start-up never reached its tuning, e.g. held by a message box. For the docked
    program that means no shell granted auto-hide: that measure is then skipped, not failed."""


# --- what /proc tells about a process, summed over its threads ---------------------------------

def _task_files(pid, name):
    base = f"/proc/{pid}/task"
    for tid in os.listdir(base):
        try:
            with open(os.path.join(base, tid, name)) as f:
                yield f.read()
        except FileNotFoundError:
            pass  # the thread ended meanwhile


def voluntary_switches(pid):
    total = 0
    for text in _task_files(pid, "status"):
        for line in text.splitlines():
            if line.startswith("voluntary_ctxt_switches:"):
                total += int(line.split()[1])
    return total


def cpu_ns(pid):
    return sum(int(text.split()[0]) for text in _task_files(pid, "schedstat"))


def rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise NotMeasured(f"no VmRSS for pid {pid}")


# --- programs on their own displays ----------------------------------------------------------

class Program:
    """One program started on a desktop the way the e2e tests start WAVEDECK, with the time from
    its start to its first window mapped taken by the X probe."""

    def __init__(self, tools, desktop, program, settings=None, env=None, is_wavedeck=True):
        self.desktop = desktop
        probe = subprocess.Popen([tools.xprobe, "30"], env=desktop.env, stdin=subprocess.PIPE,
                                 stdout=subprocess.PIPE, text=True)
        desktop.procs.append(probe)
        if probe.stdout.readline().strip() != "ready":
            raise NotMeasured("the X probe could not watch the display")
        start = time.monotonic_ns()
        self.run = Wavedeck(desktop, settings=settings, env=env, program=program)
        probe.stdin.write(f"{self.run.proc.pid}\n")
        probe.stdin.flush()
        answer = probe.stdout.readline().split()
        probe.wait(5)
        if len(answer) != 3 or answer[0] != "mapped":
            raise NotMeasured(f"{os.path.basename(program)} mapped no window: "
                              f"{self.run.stderr_text().strip()}")
        self.map_ms = (int(answer[2]) - start) / 1e6
        self.run.window = answer[1]
        self.pid = self.run.proc.pid
        if is_wavedeck:
            # The start-up ends with the tuning's last byte, before the window is shown.
            try:
                wait_for(lambda: any(l.endswith("0xE8") for l in self.run.trace_lines()),
                         timeout=5, what="the start-up tuning")
            except AssertionError:
                titles = [desktop.run(["xdotool", "getwindowname", w], check=False).strip()
                          for w in self.windows()]
                raise StartUpStuck("the start-up did not finish; windows shown: "
                                   + ", ".join(f'"{t}"' for t in titles))

    def windows(self):
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.pid)],
                           env=self.desktop.env, capture_output=True, text=True)
        return r.stdout.split()

    def geometry(self):
        try:
            return self.run.geometry()
        except (AssertionError, KeyError, subprocess.SubprocessError):
            # The window may have been made anew; take the bar among the visible ones.
            for w in self.windows():
                self.run.window = w
                g = self.run.geometry()
                if g[2] >= 700:
                    return g
            raise


def park_pointer(desktop):
    desktop.xdotool("mousemove", *POINTER_PARK)


def is_hidden_at_top(geometry):
    x, y, width, height = geometry
    return y < 0 and y + height <= 8


# --- the measures ----------------------------------------------------------------------------

def measure_tuning(tools, quick):
    out = subprocess.run([tools.tuning] + (["--quick"] if quick else []), capture_output=True,
                         text=True, timeout=120)
    if out.returncode != 0:
        raise NotMeasured(f"tuning benchmark failed: {out.stdout}{out.stderr}")
    return json.loads(out.stdout)


def measure_fill(tools, quick):
    """One sweep of the preset fill on the simulated card, its sleeps added up on a fake clock:
    the wall time is the program's own cost on top of them."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    out = subprocess.run([tools.fill] + (["--quick"] if quick else []), capture_output=True,
                         text=True, env=env, timeout=120)
    if out.returncode != 0:
        raise NotMeasured(f"fill benchmark failed: {out.stdout}{out.stderr}")
    return json.loads(out.stdout)


def measure_v4l2(tools, quick):
    """The V4L2 tuner's own cost per tuning on this machine's first radio node, against the bare
    ioctls; skipped where there is none (the kernel test kernel_v4l2_bench runs it on vivid)."""
    out = subprocess.run([tools.v4l2] + (["--quick"] if quick else []), capture_output=True,
                         text=True, timeout=120)
    if out.returncode == SKIPPED:
        return {"skipped": out.stderr.strip().removeprefix("wd_bench_v4l2: ")}
    if out.returncode != 0:
        raise NotMeasured(f"V4L2 tuning benchmark failed: {out.stdout}{out.stderr}")
    return json.loads(out.stdout)


def measure_rds(tools, quick):
    """What reading RDS costs: the tuner reading the simulated card's RDS (the kernel test
    kernel_v4l2_bench runs it on vivid), against the same tuner on a card without RDS."""
    out = subprocess.run([tools.rds, "--seconds", "2" if quick else "20"], capture_output=True,
                         text=True, timeout=180)
    if out.returncode != 0:
        raise NotMeasured(f"RDS benchmark failed: {out.stdout}{out.stderr}")
    return json.loads(out.stdout)


def measure_tick(tools, quick):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    plain = subprocess.run([tools.tick], capture_output=True, text=True, env=env, timeout=120)
    if plain.returncode != 0:
        raise NotMeasured(f"tick benchmark failed: {plain.stdout}{plain.stderr}")
    result = json.loads(plain.stdout)
    result["instructions"] = None
    if quick:
        return result
    if not result["callgrind_macros"]:
        result["why_no_instructions"] = "built without valgrind/callgrind.h"
    elif subprocess.run(["which", "valgrind"], capture_output=True).returncode != 0:
        result["why_no_instructions"] = "valgrind is not installed"
    else:
        with tempfile.TemporaryDirectory(prefix="wavedeck-cg-") as tmp:
            cg = os.path.join(tmp, "callgrind.out")
            run = subprocess.run(["valgrind", "--tool=callgrind", "--instr-atstart=no",
                                  f"--callgrind-out-file={cg}", tools.tick],
                                 capture_output=True, text=True, env=env, timeout=600)
            if run.returncode != 0:
                raise NotMeasured(f"callgrind run failed: {run.stderr[-2000:]}")
            with open(cg) as f:
                # "totals:" is the cost collected while instrumentation was on.
                for line in f:
                    if line.startswith("totals:"):
                        result["instructions"] = int(line.split()[1])
            if tools.keep_callgrind:
                os.replace(cg, tools.keep_callgrind)
    return result


def slide_round_trip(desktop, program):
    """Docks the floating bar at the top through its menu and floats it again; returns the CPU
    time and wall time of both moves. CPU counts from before the key that picks the command to
    when the window has stood still at its target; wall from the first frame that moved it to the
    first frame at the target, so neither side flatters the ratio."""
    results = []
    screen_width = 1024
    floating = program.geometry()
    for pick, target in (("t", lambda g: g[0] == 0 and g[1] == 0 and g[2] == screen_width),
                         ("f", lambda g: g == floating)):
        before = program.geometry()
        if target(before):
            raise NotMeasured(f"the bar already is where the command would move it: {before}")
        x, y = (300, 20)
        desktop.xdotool("mousemove", "--window", program.run.window, x, y)
        shown = len(program.windows())
        desktop.xdotool("click", 3)
        wait_for(lambda: len(program.windows()) > shown, timeout=5, what="the pop-up menu")
        desktop.xdotool("key", "d")
        wait_for(lambda: len(program.windows()) > shown + 1, timeout=5, what="the dock menu")
        cpu0 = cpu_ns(program.pid)
        desktop.xdotool("key", pick)
        first_move = None
        arrived = None
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            g = program.geometry()
            now = time.monotonic_ns()
            if first_move is None and g != before:
                first_move = now
            if target(g):
                arrived = now
                break
        if arrived is None:
            raise NotMeasured(f"the dock menu did not move the bar (it stayed at {g})")
        # Standing still: no change over 150 ms.
        last = program.geometry()
        still_since = time.monotonic()
        while time.monotonic() - still_since < 0.15:
            g = program.geometry()
            if g != last:
                last, still_since = g, time.monotonic()
        cpu1 = cpu_ns(program.pid)
        results.append({"command": pick, "cpu_ms": (cpu1 - cpu0) / 1e6,
                        "wall_ms": (arrived - first_move) / 1e6})
    return results


def measure_starts(tools, count):
    """Start to first window mapped, for the program and the bare window, alternating which goes
    first, each start on a fresh display."""
    times = {"floating": [], "reference": []}
    for i in range(count):
        pair = [("reference", tools.reference, False), ("floating", tools.wavedeck, True)]
        if i % 2:
            pair.reverse()
        for name, binary, is_wavedeck in pair:
            d = Desktop()
            try:
                park_pointer(d)
                times[name].append(Program(tools, d, binary, env=tools.shell_env,
                                           is_wavedeck=is_wavedeck).map_ms)
            finally:
                d.close()
    return times


def measure_desktops(tools, groups, idle_s, settle_s, quiet_s, order):
    """One run of the measures that need a display: start time, memory and idle wake-ups of the
    floating program and the bare window, idle wake-ups of the docked hidden program, a slide.
    The idle periods of all programs run at the same time, each on its own display."""
    desktops = []
    res = {}
    try:
        programs = {}
        need_float = "floating" in groups or "slide" in groups
        starts = []
        if "floating" in groups or "docked" in groups or "armed" in groups:
            starts.append(("reference", None, False))
        if need_float:
            starts.append(("floating", None, True))
        if "docked" in groups:
            starts.append(("docked", DOCKED_SETTINGS, True))
        if "armed" in groups:
            starts.append(("armed", armed_settings(), True))
        if order % 2:
            starts.reverse()
        for name, settings, is_wavedeck in starts:
            d = Desktop()
            desktops.append(d)
            park_pointer(d)
            binary = tools.wavedeck if is_wavedeck else tools.reference
            try:
                programs[name] = Program(tools, d, binary, settings=settings,
                                         env=tools.shell_env, is_wavedeck=is_wavedeck)
            except StartUpStuck as e:
                # Docked with auto-hide needs a shell that grants it; without one the start-up
                # waits on the refusal message.
                res[name] = {"skipped" if name == "docked" else "error": str(e)}
            except NotMeasured as e:
                res[name] = {"error": str(e)}

        if "docked" in programs:
            p = programs["docked"]
            try:
                wait_for(lambda: is_hidden_at_top(p.geometry()), timeout=10,
                         what="the docked bar to hide")
            except AssertionError:
                res["docked"] = {"skipped": "the program did not dock hidden at the top edge "
                                            f"(window at {p.geometry()})"}
                del programs["docked"]

        time.sleep(settle_s)
        for name in ("floating", "reference"):
            if name in programs:
                res[name] = {"map_ms": programs[name].map_ms,
                             "rss_kb": rss_kb(programs[name].pid)}
        time.sleep(quiet_s)
        idlers = {n: p for n, p in programs.items() if n != "floating" or "floating" in groups}
        # The clock's change after each turn of the minute within the idle period, read from the
        # floating program's pixels by a probe of its own.
        minutes = int(idle_s // 60) if "floating" in groups and "floating" in programs else 0
        probe = None
        if minutes:
            p = programs["floating"]
            probe = subprocess.Popen([tools.xprobe, "minute", str(p.run.window), "0", "0",
                                      "770", "67", str(minutes)], env=p.desktop.env,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            p.desktop.procs.append(probe)
        c0 = {n: voluntary_switches(p.pid) for n, p in idlers.items()}
        t0 = time.monotonic()
        time.sleep(idle_s)
        c1 = {n: voluntary_switches(p.pid) for n, p in idlers.items()}
        elapsed = time.monotonic() - t0
        if probe:
            out, err = probe.communicate(timeout=70)
            delays = [l.split()[1] for l in out.splitlines() if l.startswith("minute ")]
            res["floating"]["minute_ms"] = [None if d == "none" else float(d) for d in delays]
            if probe.returncode != 0 or not delays:
                res["floating"]["minute_error"] = err.strip() or "the minute probe said nothing"
        for n in idlers:
            res.setdefault(n, {})["wakeups_per_s"] = (c1[n] - c0[n]) / elapsed
        if "docked" in programs:
            res["docked"]["still_hidden"] = is_hidden_at_top(programs["docked"].geometry())

        if "slide" in groups and "floating" in programs:
            d = programs["floating"].desktop
            try:
                res["slide"] = slide_round_trip(d, programs["floating"])
            except (NotMeasured, AssertionError) as e:
                res["slide"] = {"error": str(e)}
        elif "slide" in groups:
            res["slide"] = {"error": res.get("floating", {}).get("error", "no floating program")}
        for p in programs.values():
            if p.run.proc.poll() is not None:
                raise NotMeasured(f"the program ended during the run: {p.run.stderr_text()}")
        return res
    finally:
        for d in desktops:
            d.close()


# --- the table -------------------------------------------------------------------------------

class Row:
    """One line of the table. ok is None for a row that was not measured; skipped tells whether
    that is for want of something this build or machine lacks, rather than a failure."""

    def __init__(self, measure, wavedeck="-", reference="-", ratio="-", target="-", ok=None,
                 note="", skipped=False):
        self.cells = [measure, wavedeck, reference, ratio, target]
        self.ok = ok
        self.note = note
        self.skipped = skipped

    @property
    def measured(self):
        return self.ok is not None


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def collect(runs, key, sub):
    return [r[key][sub] for r in runs if isinstance(r.get(key), dict) and sub in r[key]]


def missing(measure, runs, *keys):
    """The row for a measure that yielded nothing, with the first reason given."""
    for r in runs:
        for k in keys:
            v = r.get(k)
            if isinstance(v, dict) and "error" in v:
                return Row(measure, note=v["error"])
            if isinstance(v, dict) and "skipped" in v:
                return Row(measure, note=v["skipped"], skipped=True)
    return Row(measure, note="no result")


def rows_for(results, groups):
    rows = []

    if "tuning" in groups:
        tun = results.get("tuning")
        if isinstance(tun, list) and tun:
            ratio = median([t["elapsed_ms"] / t["sleeps_ms"] for t in tun])
            rows.append(Row(f"tuning time ({tun[0]['tunings']} tunings)",
                            f"{median([t['elapsed_ms'] for t in tun]):.1f} ms",
                            f"{tun[0]['sleeps_ms']:.0f} ms of sleeps", f"{ratio:.4f}x",
                            "<= 1.01x", ratio <= 1.01))
        else:
            rows.append(missing("tuning time", [results], "tuning"))

    if "fill" in groups:
        fill = results.get("fill")
        if isinstance(fill, list) and fill:
            # The sleeps are the floor; the sweep's own work on top of them, per sweep.
            ratio = median([(f["sleeps_ms"] + f["elapsed_ms"]) / f["sleeps_ms"] for f in fill])
            per = fill[0]["sweeps"]
            rows.append(Row(f"preset fill sweep ({fill[0]['tunings'] // per} tunings a sweep)",
                            f"{median([f['sleeps_ms'] + f['elapsed_ms'] for f in fill]) / per:.0f}"
                            " ms a sweep", f"{fill[0]['sleeps_ms'] / per:.0f} ms of sleeps",
                            f"{ratio:.4f}x", "<= 1.05x", ratio <= 1.05))
        else:
            rows.append(missing("preset fill sweep", [results], "fill"))

    if "v4l2" in groups:
        v4 = results.get("v4l2")
        name = "V4L2 tuning, the tuner's own cost"
        if isinstance(v4, list) and v4:
            diff = median([v["difference_us_per_tuning"] for v in v4])
            rows.append(Row(f"{name} ({v4[0]['tunings']} tunings, {v4[0]['card']})",
                            f"{median([v['tuner_us_per_tuning'] for v in v4]):.1f} us a tuning",
                            f"{median([v['bare_us_per_tuning'] for v in v4]):.1f} us of bare "
                            "ioctls", f"+{diff:.1f} us", "<= +1 ms a tuning", diff <= 1000))
            opened = median([v["guarded_open_us"] - v["bare_open_us"] for v in v4])
            rows.append(Row(f"V4L2 open off the GUI thread ({v4[0]['opens']} opens)",
                            f"{median([v['guarded_open_us'] for v in v4]):.1f} us an open",
                            f"{median([v['bare_open_us'] for v in v4]):.1f} us of bare "
                            "open and close", f"+{opened:.1f} us", "<= +5 ms an open",
                            opened <= 5000))
        else:
            row = missing(name, [results], "v4l2")
            row.cells[4] = "<= +1 ms a tuning over the bare loop"
            rows.append(row)

    if "rds" in groups:
        rds = results.get("rds")
        if isinstance(rds, dict) and "with_rds" in rds:
            w, wo = rds["with_rds"], rds["without_rds"]
            rows.append(Row(f"RDS reading, {rds['source']} ({rds['seconds']:.0f} s)",
                            f"{w['cpu_percent_of_a_core']:.3f} % of a core, "
                            f"{w['wakeups_per_second']:.1f} wake-ups/s",
                            f"{wo['cpu_percent_of_a_core']:.3f} % without RDS", "-",
                            "<= 0.1 % of a core", w["cpu_percent_of_a_core"] <= 0.1
                            and w["name"] != ""))
            rows.append(Row("idle without RDS: the tuner alone",
                            f"{wo['wakeups_per_second']:.2f} wake-ups/s", "-", "-",
                            "<= 0.5 wake-ups/s", wo["wakeups_per_second"] <= 0.5))
        else:
            rows.append(missing("RDS reading", [results], "rds"))

    desk = results.get("desktop", [])
    if "floating" in groups:
        wd = median(collect(desk, "floating", "wakeups_per_s"))
        ref = median(collect(desk, "reference", "wakeups_per_s"))
        name = "idle wake-ups, floating"
        if wd is not None and ref is not None:
            rows.append(Row(name, f"{wd:.3f}/s", f"{ref:.3f}/s", f"+{wd - ref:.3f}/s",
                            "<= +0.05/s over the bare window", wd - ref <= 0.05))
        else:
            rows.append(missing(name, desk, "floating", "reference"))
        wd_rss = median(collect(desk, "floating", "rss_kb"))
        ref_rss = median(collect(desk, "reference", "rss_kb"))
        name = "resident memory after start"
        if wd_rss and ref_rss:
            ratio = wd_rss / ref_rss
            rows.append(Row(name, f"{wd_rss / 1024:.1f} MiB", f"{ref_rss / 1024:.1f} MiB",
                            f"{ratio:.2f}x", "<= 1.05x", ratio <= 1.05))
        else:
            rows.append(missing(name, desk, "floating", "reference"))
        starts = results.get("starts", {})
        name = "start to first frame, less the 400 ms tuning"
        if isinstance(starts, dict) and starts.get("floating") and starts.get("reference"):
            wd_map = median([m - STARTUP_TUNING_MS for m in starts["floating"]])
            ref_map = median(starts["reference"])
            ratio = wd_map / ref_map
            rows.append(Row(name, f"{wd_map:.1f} ms", f"{ref_map:.1f} ms", f"{ratio:.2f}x",
                            "<= 1.05x", ratio <= 1.05))
        else:
            rows.append(missing(name, [results], "starts"))

        name = "clock change after the minute"
        delays = [d for r in desk if isinstance(r.get("floating"), dict)
                  for d in r["floating"].get("minute_ms", [])]
        errors = [r["floating"]["minute_error"] for r in desk
                  if isinstance(r.get("floating"), dict) and "minute_error" in r["floating"]]
        if delays and None not in delays and not errors:
            rows.append(Row(f"{name} ({len(delays)} minutes)",
                            f"{median(delays):.1f} ms median, {max(delays):.1f} ms at most",
                            "-", "-", "<= 50 ms", max(delays) <= 50))
        elif errors or None in delays:
            rows.append(Row(name, target="<= 50 ms",
                            note=errors[0] if errors else "the clock did not change"))
        else:
            rows.append(Row(name, target="<= 50 ms", skipped=True,
                            note="no turn of the minute in an idle period this short"))

    if "docked" in groups:
        dk = median(collect(desk, "docked", "wakeups_per_s"))
        name = "idle wake-ups, docked auto-hide, hidden"
        ref = median(collect(desk, "reference", "wakeups_per_s"))
        if dk is not None and ref is not None:
            hidden = all(collect(desk, "docked", "still_hidden"))
            rows.append(Row(name, f"{dk:.3f}/s", f"{ref:.3f}/s", f"+{dk - ref:.3f}/s",
                            "<= +0.05/s over the bare window", dk - ref <= 0.05 and hidden,
                            "" if hidden else "the bar did not stay hidden"))
        else:
            rows.append(missing(name, desk, "docked"))

    if "armed" in groups:
        ar = median(collect(desk, "armed", "wakeups_per_s"))
        name = "idle wake-ups, floating, alarm armed"
        ref = median(collect(desk, "reference", "wakeups_per_s"))
        if ar is not None and ref is not None:
            rows.append(Row(name, f"{ar:.3f}/s", f"{ref:.3f}/s", f"+{ar - ref:.3f}/s",
                            "<= +0.05/s over the bare window", ar - ref <= 0.05))
        else:
            rows.append(missing(name, desk, "armed"))

    if "slide" in groups:
        slides = [r["slide"] for r in desk if isinstance(r.get("slide"), list)]
        name = "CPU during a slide (dock, float back)"
        if slides:
            cpu = median([sum(m["cpu_ms"] for m in s) for s in slides])
            wall = median([sum(m["wall_ms"] for m in s) for s in slides])
            share = cpu / wall if wall > 0 else float("inf")
            rows.append(Row(name, f"{cpu:.0f} ms CPU", f"{wall:.0f} ms wall",
                            f"{100 * share:.1f}%", "<= 20% of one core", share <= 0.20))
        else:
            rows.append(missing(name, desk, "slide", "floating"))

    if "tick" in groups:
        tick = results.get("tick")
        if isinstance(tick, dict) and "error" not in tick:
            instr = tick.get("instructions")
            painted = tick["idle_paint_events"]
            if instr is not None:
                rows.append(Row("idle tick", f"{instr} instructions, {painted} paints", "-", "-",
                                "<= 20000 instructions, nothing painted",
                                instr <= 20000 and painted == 0))
            else:
                rows.append(Row("idle tick", f"{painted} paints", "-", "-",
                                "<= 20000 instructions, nothing painted", False,
                                tick.get("why_no_instructions", "instructions not counted")))
            cells = tick["minute_pixels"] / tick["cell_pixels"]
            rows.append(Row('clock minute change, "12:05 PM" to "12:06 PM"',
                            f"{tick['minute_pixels']:.0f} px",
                            f"{tick['readout_pixels']} px whole read-out", f"{cells:.2f} cells",
                            "<= 2 cells' area", cells <= 2))
        else:
            rows.append(missing("idle tick, clock minute change", [results], "tick"))

    if "pending" in groups:
        for measure, target, note in PENDING_ROWS:
            rows.append(Row(measure, target=target, note=note, skipped=True))
    return rows


def print_table(rows, quick, header):
    print(header)
    print()
    titles = ["measure", "WAVEDECK", "reference", "ratio", "target", "result"]
    lines = []
    for r in rows:
        if not r.measured:
            result = ("not measured: " if r.skipped else "ERROR: ") + r.note
        elif quick:
            result = "ran, not judged"
        else:
            result = ("pass" if r.ok else "FAIL") + (f"; {r.note}" if r.note else "")
        lines.append(r.cells + [result])
    widths = [max(len(str(x)) for x in col) for col in zip(titles, *lines)]
    fmt = "| " + " | ".join(f"{{:<{w}}}" for w in widths) + " |"
    print(fmt.format(*titles))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for line in lines:
        print(fmt.format(*line))
    sys.stdout.flush()


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--bin", required=True, help="build directory holding wavedeck and bench/")
    ap.add_argument("--quick", action="store_true")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--idle", type=float, default=120.0,
                    help="seconds of each idle measure; whole minutes, each holding one turn of "
                         "the clock's minute")
    ap.add_argument("--starts", type=int, default=15, help="starts of each program timed")
    ap.add_argument("--only", default=",".join(GROUPS), help="comma-separated: " +
                    ", ".join(GROUPS))
    ap.add_argument("--shell", default="", help="WAVEDECK_SHELL for the program")
    ap.add_argument("--json", help="write the raw results here")
    ap.add_argument("--keep-callgrind", help="keep the idle tick's callgrind profile here")
    args = ap.parse_args()

    groups = [g for g in args.only.split(",") if g]
    unknown = set(groups) - set(GROUPS)
    if unknown:
        ap.error(f"unknown groups: {', '.join(sorted(unknown))}")
    runs = 1 if args.quick else args.runs
    idle_s = min(args.idle, 3.0) if args.quick else args.idle
    settle_s = 1.0 if args.quick else 2.0
    quiet_s = 0.0 if args.quick else QUIET_AFTER_START_S

    class Tools:
        wavedeck = os.path.join(args.bin, "wavedeck")
        bench = os.path.join(args.bin, "bench")
        reference = os.path.join(bench, "wd_bench_reference")
        xprobe = os.path.join(bench, "wd_bench_xprobe")
        tuning = os.path.join(bench, "wd_bench_tuning")
        fill = os.path.join(bench, "wd_bench_fill")
        tick = os.path.join(bench, "wd_bench_tick")
        v4l2 = os.path.join(bench, "wd_bench_v4l2")
        rds = os.path.join(bench, "wd_bench_rds")
        shell_env = {"WAVEDECK_SHELL": args.shell} if args.shell else {}
        keep_callgrind = args.keep_callgrind

    results = {}
    if "tuning" in groups:
        try:
            results["tuning"] = [measure_tuning(Tools, args.quick) for _ in range(runs)]
        except NotMeasured as e:
            results["tuning"] = {"error": str(e)}
    if "fill" in groups:
        try:
            results["fill"] = [measure_fill(Tools, args.quick) for _ in range(runs)]
        except NotMeasured as e:
            results["fill"] = {"error": str(e)}
    if "v4l2" in groups:
        try:
            first = measure_v4l2(Tools, args.quick)
            results["v4l2"] = first if "skipped" in first else \
                [first] + [measure_v4l2(Tools, args.quick) for _ in range(runs - 1)]
        except NotMeasured as e:
            results["v4l2"] = {"error": str(e)}
    if "rds" in groups:
        try:
            results["rds"] = measure_rds(Tools, args.quick)
        except NotMeasured as e:
            results["rds"] = {"error": str(e)}
    if "tick" in groups:
        try:
            results["tick"] = measure_tick(Tools, args.quick)
        except NotMeasured as e:
            results["tick"] = {"error": str(e)}
    if "floating" in groups:
        try:
            results["starts"] = measure_starts(Tools, 1 if args.quick else args.starts)
        except (NotMeasured, AssertionError) as e:
            results["starts"] = {"error": str(e)}
    desktop_groups = [g for g in groups if g in ("floating", "docked", "armed", "slide")]
    if desktop_groups:
        results["desktop"] = []
        for i in range(runs):
            try:
                results["desktop"].append(
                    measure_desktops(Tools, desktop_groups, idle_s, settle_s, quiet_s, i))
            except (NotMeasured, AssertionError) as e:
                results["desktop"].append({g: {"error": str(e)} for g in desktop_groups})

    try:
        qt = subprocess.run([Tools.tuning, "--qt-version"], capture_output=True, text=True,
                            timeout=10).stdout.strip() or "?"
    except OSError:
        qt = "?"
    header = (f"WAVEDECK benchmarks, {datetime.datetime.now().strftime('%Y-%m-%d %H:%M')}, "
              f"{os.cpu_count()} cores, Qt {qt}, {runs} run(s), idle {idle_s:g} s"
              + (", quick mode: nothing judged" if args.quick else ", medians"))
    rows = rows_for(results, groups)
    print_table(rows, args.quick, header)
    if args.json:
        with open(args.json, "w") as f:
            json.dump(results, f, indent=1)

    if any(not r.measured and not r.skipped for r in rows):
        return 1
    if args.quick:
        return SKIPPED if all(r.skipped for r in rows) else 0
    # A row this machine cannot measure (no radio node; a measure another issue brings) is shown
    # with where it is measured, and fails nothing; every row measured must meet its target.
    return 0 if all(r.ok for r in rows if r.measured) else 1


if __name__ == "__main__":
    sys.exit(main())
