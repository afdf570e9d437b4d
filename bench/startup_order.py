#!/usr/bin/env python3
"""Writes the order in which the linker lays out the program's functions: those that run while
WAVEDECK starts and then idles (a minute turning on the clock included) first, together, so that
the pages of code an idle radio keeps are few (docs/BENCHMARKS.md, resident memory). The kernel
maps a file's pages in windows of 64 KiB around each one touched: scattered over all of the code,
a few hundred functions keep nearly all of it resident.

Run it after the start-up or the idle tick changed, on a release build configured with
-DWD_ORDER_FUNCTIONS=OFF (callgrind cannot name the functions of a program laid out this way);
it runs the program under callgrind on a display of its own for about 70 seconds:

    cmake -S . -B build-order -G Ninja -DCMAKE_BUILD_TYPE=Release -DWD_ORDER_FUNCTIONS=OFF
    cmake --build build-order --target wavedeck
    bench/startup_order.py build-order > src/app/startup-order.txt

Names the linker no longer finds are passed over, so a file that fell behind costs only memory.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from harness import Desktop, Wavedeck, wait_for  # noqa: E402

# Long enough for the clock's minute to turn once, the idle panel's only work.
IDLE_S = int(os.environ.get("WD_ORDER_IDLE_S", "65"))


def executed_functions(profile, program):
    """The symbols of program that a callgrind profile (strings not compressed) saw run."""
    names, current = set(), None
    with open(profile, errors="replace") as f:
        for line in f:
            if line.startswith("ob="):
                current = os.path.realpath(line[3:].strip())
            elif line.startswith("fn=") and current == program:
                # A recursive call's frames carry their depth: name'2.
                name = line[3:].strip().split("'")[0]
                # callgrind names code it has no symbol for by its address.
                if not name.startswith("0x") and " " not in name:
                    names.add(name)
    return names


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("build", help="a release build folder holding the program")
    args = ap.parse_args()
    program = os.path.realpath(os.path.join(args.build, "wavedeck"))
    sections = subprocess.run(["readelf", "-SW", program], capture_output=True, text=True,
                              check=True).stdout
    if ".text.startup_order" in sections:
        sys.exit(f"{program} is laid out by the order already: configure its build with "
                 "-DWD_ORDER_FUNCTIONS=OFF")
    work = tempfile.mkdtemp(prefix="wavedeck-order-")
    profile = os.path.join(work, "callgrind.out")
    desktop = Desktop()
    try:
        run = Wavedeck(desktop, program="valgrind",
                       args=["--tool=callgrind", "--demangle=no", "--compress-strings=no",
                             "--compress-pos=no", "--dump-instr=no",
                             f"--callgrind-out-file={profile}", program])
        wait_for(lambda: any(l.endswith("0xE8") for l in run.trace_lines()), timeout=120,
                 what="the start-up tuning under callgrind")
        time.sleep(IDLE_S)
        # Dumped while it idles: the shut-down's code is none of the idle radio's.
        subprocess.run(["callgrind_control", "--dump", str(run.proc.pid)], check=True,
                       capture_output=True, timeout=60)
        wait_for(lambda: any(n.startswith("callgrind.out.") for n in os.listdir(work)),
                 timeout=60, what="callgrind's dump")
        time.sleep(1)
        dumps = [os.path.join(work, n) for n in os.listdir(work) if n.startswith("callgrind.out.")]
    finally:
        desktop.close()
    names = set()
    for dump in dumps:
        names |= executed_functions(dump, program)
    if not names:
        sys.exit("no function of the program was seen running")
    print("\n".join(sorted(names)))


if __name__ == "__main__":
    main()
