"""Drives the real program's sound inside the guest (/usr/bin/python3, as root): vivid's radio
with its sound from snd-aloop, the program on an Xvfb with openbox through the end-to-end
harness. A tone is played into one loopback substream and what the program plays on the other
is recorded, while its keys mute and unmute it and step the volume, and the program ends. It judges nothing: the recording's levels and each action's time go to
/out/sound_e2e.json for the host's test.

    sound_e2e.py /dev/radioN
"""

import glob
import json
import math
import os
import re
import struct
import subprocess
import sys
import threading
import time
import traceback

sys.dont_write_bytecode = True
sys.path.insert(0, "/test")
from harness import Desktop, Wavedeck, wait_for  # noqa: E402

RADIO = sys.argv[1]
OUT = "/out/sound_e2e.json"
RATE = 48000
BLOCK = RATE // 100  # 10 ms of frames
# ImageMagick's "import" is a link through /etc/alternatives, which the guest lacks.
IMPORT = ([p for p in sorted(glob.glob("/usr/bin/import-im*")) if os.path.exists(p)]
          or ["import"])[0]
AMPLITUDE = 8000.0

results = {"events": {}, "blocks": []}


def save():
    with open(OUT + ".part", "w") as f:
        json.dump(results, f)
    os.replace(OUT + ".part", OUT)


def device_volume():
    r = subprocess.run(["/usr/bin/v4l2-ctl", "-d", RADIO, "--get-ctrl=volume"],
                       capture_output=True, text=True)
    m = re.search(r"volume: (\d+)", r.stdout)
    return int(m.group(1)) if m else None


def play_tone(stop):
    p = subprocess.Popen(["/usr/bin/aplay", "-q", "-D", "hw:Loopback,0,0", "-f", "S16_LE",
                          "-r", str(RATE), "-c", "2", "-t", "raw"], stdin=subprocess.PIPE)
    frame = 0
    try:
        while not stop.is_set():
            samples = []
            for _ in range(BLOCK):
                s = int(AMPLITUDE * math.sin(2 * math.pi * 1000.0 * frame / RATE))
                samples += (s, s)
                frame += 1
            p.stdin.write(struct.pack(f"<{len(samples)}h", *samples))
    except BrokenPipeError:
        pass
    finally:
        p.stdin.close()
        p.wait()


def record(stop):
    p = subprocess.Popen(["/usr/bin/arecord", "-q", "-D", "hw:Loopback,1,1", "-f", "S16_LE",
                          "-r", str(RATE), "-c", "2", "-t", "raw"], stdout=subprocess.PIPE)
    try:
        while not stop.is_set():
            data = p.stdout.read(BLOCK * 4)
            if not data:
                break
            n = len(data) // 2
            v = struct.unpack(f"<{n}h", data[:n * 2])
            rms = math.sqrt(sum(x * x for x in v) / n) if n else 0.0
            results["blocks"].append([round(time.monotonic(), 4), round(rms, 1)])
    finally:
        p.terminate()
        p.wait()


def event(name):
    results["events"][name] = round(time.monotonic(), 4)


def main():
    os.environ.update(HOME="/tmp/home", DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent",
                      NO_AT_BRIDGE="1")
    os.makedirs("/tmp/home", exist_ok=True)
    stop = threading.Event()
    threads = [threading.Thread(target=play_tone, args=(stop,)),
               threading.Thread(target=record, args=(stop,))]
    for t in threads:
        t.start()
    desktop = Desktop(wm="openbox")
    try:
        env = {"WAVEDECK_CARD": "v4l2", "WAVEDECK_PORT_TRACE": None,
               "WAVEDECK_AUDIO_IN": "hw:Loopback,1,0", "WAVEDECK_AUDIO_OUT": "hw:Loopback,0,1"}
        w = Wavedeck(desktop, env=env, program="/opt/wd/wavedeck")

        def window():
            if w.proc.poll() is not None:
                raise AssertionError(f"the program ended: {w.stderr_text()}")
            ids = desktop.run(["xdotool", "search", "--onlyvisible", "--pid", str(w.proc.pid)],
                              check=False).split()
            named = [i for i in ids if desktop.run(["xprop", "-id", i, "WM_NAME"], check=False)
                     .partition("=")[2].strip(' \n"')]
            return named[-1] if named else None
        w.window = wait_for(window, timeout=60, interval=0.1, what="the WAVEDECK window")
        event("shown")
        results["announced"] = wait_for(
            lambda: next((l for l in w.stderr_text().splitlines() if "driving the" in l), None),
            timeout=20, interval=0.1, what="the start-up line")
        time.sleep(2.5)
        def press(name, *keys):
            # The key's time is when xdotool has handed it to the X server: starting xdotool
            # takes a good part of a second in the emulated guest, which is no part of the
            # program's reaction.
            desktop.xdotool("windowactivate", "--sync", w.window)
            results["events"][name + "_asked"] = round(time.monotonic(), 4)
            for k in keys:
                desktop.xdotool("key", "--window", w.window, k)
            event(name)

        press("mute", "m")
        time.sleep(1.5)
        press("unmute", "m")
        time.sleep(2.0)
        results["volume_before"] = device_volume()
        press("down4", "minus", "minus", "minus", "minus")
        time.sleep(1.0)
        results["volume_after"] = device_volume()
        # The about box names the sound's way too: a screenshot of it for the eye.
        try:
            w.menu("b")
            time.sleep(1.5)
            desktop.run([IMPORT, "-window", "root", "/out/about.png"])
            desktop.xdotool("key", "Escape")
            time.sleep(0.5)
        except Exception:  # noqa: BLE001 - a picture only, judged by no test
            results["about_error"] = traceback.format_exc()
        event("exit")
        w.proc.terminate()
        w.proc.wait(timeout=20)
        event("exited")
        results["stderr"] = w.stderr_text()[-3000:]
        time.sleep(1.0)
    except Exception:  # noqa: BLE001 - the host's test judges
        results["error"] = traceback.format_exc()
    finally:
        stop.set()
        for t in threads:
            t.join(timeout=10)
        desktop.close()
        save()


main()
