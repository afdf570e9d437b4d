"""What the installed tree must hold, and a short headless run of an installed program."""

import json
import os
import signal
import subprocess
import tempfile
import time

ICON_SIZES = (16, 32, 48, 64, 128, 256)
PORT_HELPER = "libexec/wavedeck/wavedeck-port"


# The program's modules below the prefix, as the build made them (colon-separated).
MODULES = [m for m in os.environ.get("WAVEDECK_MODULES", "").split(":") if m]
# What only the modules may need: a start that loads none of them maps none of these.
MODULE_ONLY_LIBRARIES = ("libasound.so", "libspeexdsp.so", "libpulse.so", "libQt6WaylandClient.so",
                         "libwayland-client.so")


def expected_files(with_port_helper):
    """Every file below the prefix, relative to it."""
    files = {
        "bin/wavedeck",
        "share/applications/wavedeck.desktop",
        "share/icons/hicolor/scalable/apps/wavedeck.svg",
        "share/metainfo/org.zyn.wavedeck.metainfo.xml",
        "share/man/man1/wavedeck.1.gz",
        "share/doc/wavedeck/copyright",
        "share/doc/wavedeck/changelog.Debian.gz",
        "share/wavedeck/translations/wavedeck_de.qm",
    }
    files |= {f"share/icons/hicolor/{n}x{n}/apps/wavedeck.png" for n in ICON_SIZES}
    if with_port_helper:
        files.add(PORT_HELPER)
    files |= set(MODULES)
    return files


def needed_libraries(path):
    """The shared libraries an ELF file names as needed (readelf -d)."""
    out = subprocess.run(["readelf", "-d", path], capture_output=True, text=True, check=True).stdout
    return [line.split("[", 1)[1].rstrip("]") for line in out.splitlines() if "(NEEDED)" in line]


def dynamic_symbols(path, *which):
    """(type, name) of each dynamic symbol nm lists."""
    out = subprocess.run(["nm", "-D", *which, path], capture_output=True, text=True,
                         check=True).stdout
    return [(line.split()[-2], line.split()[-1]) for line in out.splitlines()
            if len(line.split()) >= 2]


def exported(path):
    """The functions a module exports (nm -D --defined-only, text symbols)."""
    return sorted(n for t, n in dynamic_symbols(path, "--defined-only") if t == "T")


def needs_sanitizer_runtime(path):
    return any(n.startswith(("__asan_", "__ubsan_"))
               for _, n in dynamic_symbols(path, "--undefined-only"))


def module_header(path):
    """(version, kind) that the module's one entry point answers, loaded as the program loads it."""
    import ctypes

    class Header(ctypes.Structure):
        _fields_ = [("version", ctypes.c_uint32), ("kind", ctypes.c_char_p)]

    library = ctypes.CDLL(path, mode=os.RTLD_NOW | os.RTLD_LOCAL)
    entry = library.wavedeck_module_entry
    entry.restype = ctypes.POINTER(Header)
    header = entry().contents
    return header.version, header.kind.decode()


def check_modules(test, prefix):
    """The program needs none of the modules' libraries; each module is where the program looks
    for it (its installed library folder, from the program's own) and answers its entry point."""
    needed = needed_libraries(os.path.join(prefix, "bin", "wavedeck"))
    for lib in MODULE_ONLY_LIBRARIES:
        with test.subTest(library=lib):
            test.assertFalse([n for n in needed if n.startswith(lib)], needed)
    test.assertTrue(MODULES, "the build names no modules")
    kinds = {"wavedeck-sound.so": "sound", "wavedeck-wayland.so": "wayland-shell"}
    for rel in MODULES:
        with test.subTest(module=rel):
            path = os.path.join(prefix, rel)
            test.assertEqual(os.path.dirname(rel), os.environ["WAVEDECK_MODULE_FOLDER"])
            test.assertEqual(exported(path), ["wavedeck_module_entry"])
            if needs_sanitizer_runtime(path):
                # Built under the sanitizers, a module takes their runtime from the program
                # that loads it; this process has none.
                print(f"{rel}: not loaded here, it needs the sanitizers' runtime", flush=True)
                continue
            version, kind = module_header(path)
            test.assertEqual(kind, kinds[os.path.basename(rel)])
            test.assertGreaterEqual(version, 1)


def files_below(root):
    out = set()
    for dirpath, _, names in os.walk(root):
        for name in names:
            out.add(os.path.relpath(os.path.join(dirpath, name), root))
    return out


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise AssertionError(f"{path} is not a PNG file")
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def desktop_entry(path):
    """The [Desktop Entry] group as a dict."""
    entry, group = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line.startswith("["):
                group = line
            elif group == "[Desktop Entry]" and "=" in line and not line.startswith("#"):
                key, value = line.split("=", 1)
                entry[key] = value
    return entry


def run_headless(program, seconds=1.0, timeout=20.0):
    """Starts the program on the offscreen platform with the simulated card and throw-away
    settings, lets it run, stops it with SIGTERM and returns (exit status, trace lines, stderr,
    settings stored). Raises when it ends early or does not finish its start-up."""
    with tempfile.TemporaryDirectory(prefix="wavedeck-pkg-") as tmp:
        runtime = os.path.join(tmp, "runtime")
        os.mkdir(runtime, 0o700)
        trace = os.path.join(tmp, "trace.txt")
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", WAVEDECK_CARD="simulated",
                   WAVEDECK_PORT_TRACE=trace, XDG_CONFIG_HOME=os.path.join(tmp, "config"),
                   XDG_RUNTIME_DIR=runtime)
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        err_path = os.path.join(tmp, "stderr.txt")
        with open(err_path, "w") as err:
            proc = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=err)
        try:
            # The start-up sequence ends with the last byte of its first tuning.
            deadline = time.monotonic() + timeout
            while not _trace_ends_start_up(trace):
                if proc.poll() is not None:
                    raise AssertionError(f"{program} ended early with {proc.returncode}: "
                                         f"{_read(err_path)}")
                if time.monotonic() > deadline:
                    raise AssertionError(f"{program} did not finish its start-up")
                time.sleep(0.05)
            started = time.monotonic()
            while time.monotonic() - started < seconds:
                if proc.poll() is not None:
                    raise AssertionError(f"{program} ended by itself with {proc.returncode}: "
                                         f"{_read(err_path)}")
                time.sleep(0.05)
            proc.send_signal(signal.SIGTERM)
            status = proc.wait(10)
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        stored = _read(os.path.join(tmp, "config", "ZYN", "WAVEDECK.json"))
        return status, _read(trace).splitlines(), _read(err_path), json.loads(stored or "{}")


def _trace_ends_start_up(trace):
    return any(line.endswith(" 0xE8") for line in _read(trace).splitlines())


def _read(path):
    try:
        with open(path) as f:
            return f.read()
    except FileNotFoundError:
        return ""



def check_program_runs(test, program, version):
    """The program at this path answers --version, starts on the simulated card and stores its
    exit settings when stopped."""
    r = subprocess.run([program, "--version"], capture_output=True, text=True, timeout=20)
    test.assertEqual((r.returncode, r.stdout), (0, f"wavedeck {version}\n"))
    status, trace, stderr, settings = run_headless(program)
    test.assertIn("simulated card at port 0x30C", stderr)
    test.assertEqual(trace[0], "out 0x30C 0x00")
    # SIGTERM closes the window the ordinary way, which stores the exit settings.
    test.assertEqual(status, 0, stderr)
    test.assertEqual(settings.get("LastFreq"), "101.100")
