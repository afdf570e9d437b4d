"""A throw-away Linux guest for tests that need a real kernel: I/O port access, file
capabilities, drivers holding ports, V4L2 devices.

Debian's own kernel, busybox and kernel headers are fetched with `apt-get download` into a cache
outside the source tree (WAVEDECK_KERNEL_CACHE, else ~/.cache/wavedeck/kernel-rig) and reused.
A boot gets a fresh initramfs: busybox, the modules asked for with what they depend on, the
program's binaries and the group's script. The host's /usr is shared read-only over 9p, so the
Qt program runs there as built; /out is shared writable and brings back what the script wrote.
"""

import fcntl
import glob
import lzma
import os
import re
import shutil
import subprocess
import tempfile
import time

DEFAULT_CACHE = os.path.join(os.path.expanduser("~"), ".cache", "wavedeck", "kernel-rig")

# The port shares of the card family, for QEMU's recording ISA device.
CARD_PORTS = (0x30C, 0x20C)

# Every boot mounts the host's /usr and the output folder.
BASE_MODULES = ("9p", "9pnet_virtio", "virtio_pci")

# The guest's init says this first; a boot that has not said it soon has hung in the firmware.
INIT_SIGN = "rig: guest init reached"
KVM_SIGN_WITHIN = 30

INIT = r"""#!/bin/busybox sh
echo "rig: guest init reached"
/bin/busybox --install -s /bin
export PATH=/bin:/usr/bin:/usr/sbin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
mount -t tmpfs -o mode=1777 tmp /tmp
. /modules/load.sh
for m in $(cat /modules/boot); do load_module $m; done
mount -t 9p -o trans=virtio,version=9p2000.L,ro,msize=262144 usr /usr
mount -t 9p -o trans=virtio,version=9p2000.L,msize=262144 out /out
hostname wavedeck-guest
cd /test
sh /test/run.sh > /out/log 2>&1
echo $? > /out/status
sync
poweroff -f
"""


LOAD_SH = r"""# load_module NAME [ARGS...]: loads what NAME needs, then NAME with ARGS.
load_module() {
    _name=$1
    shift
    for _m in $(cat /modules/$_name.order); do
        grep -q "^$_m " /proc/modules && continue
        if [ "$_m" = "$_name" ]; then
            insmod /modules/$_m.ko "$@" || return 1
        else
            insmod /modules/$_m.ko || return 1
        fi
    done
}
"""


class RigUnavailable(Exception):
    """What the host lacks for a guest, said so that the user can get it."""


class Boot:
    """What one boot brought back."""

    def __init__(self, status, out, serial, accel, seconds, ports):
        self.status, self.out, self.serial = status, out, serial
        self.accel, self.seconds, self.ports = accel, seconds, ports

    def text(self, name):
        path = os.path.join(self.out, name)
        if not os.path.exists(path):
            return None
        with open(path, errors="replace") as f:
            return f.read()

    def log(self):
        return self.text("log") or ""

    def port_bytes(self, port):
        """Every byte the guest wrote to port, in order (reads are not recorded)."""
        with open(self.ports[port], "rb") as f:
            return f.read()


def choose_accelerator():
    """(QEMU arguments, words for the log). KVM where it boots; nested paravirtual KVM
    (kvm_pvm) hangs in the firmware, so TCG there."""
    forced = os.environ.get("WAVEDECK_KERNEL_ACCEL")
    if forced == "tcg" or (forced is None and os.path.isdir("/sys/module/kvm_pvm")):
        why = "forced" if forced else "this host's KVM is nested paravirtual (kvm_pvm), " \
                                      "which hangs a stock kernel"
        return ["-accel", "tcg,thread=multi", "-cpu", "max"], f"tcg ({why})"
    if forced == "kvm" or (forced is None and os.access("/dev/kvm", os.R_OK | os.W_OK)):
        return ["-accel", "kvm", "-cpu", "host"], "kvm"
    return ["-accel", "tcg,thread=multi", "-cpu", "max"], "tcg (no usable /dev/kvm)"


class Rig:
    def __init__(self, cache=None):
        self.cache = cache or os.environ.get("WAVEDECK_KERNEL_CACHE") or DEFAULT_CACHE
        self.qemu = shutil.which("qemu-system-x86_64")
        if not self.qemu:
            raise RigUnavailable("qemu-system-x86_64 is not installed (Debian package "
                                 "qemu-system-x86: scripts/deps --test installs it)")
        for tool, package in (("cpio", "cpio"), ("dpkg-deb", "dpkg"), ("apt-get", "apt")):
            if not shutil.which(tool):
                raise RigUnavailable(f"{tool} is not installed (Debian package {package})")
        self.release = self._kernel_release()
        self.root = os.path.join(self.cache, self.release)
        os.makedirs(self.cache, exist_ok=True)
        # Groups run side by side; the first one in fetches and unpacks, the others wait.
        with open(os.path.join(self.cache, ".lock"), "w") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            self._unpack()
        self.modules_dir = os.path.join(self.root, "lib", "modules", self.release)
        self._index = self._module_index()

    # --- packages ---------------------------------------------------------------------------

    def _kernel_release(self):
        """The release linux-image-amd64 depends on today, e.g. 6.1.0-59-amd64."""
        r = subprocess.run(["apt-cache", "depends", "linux-image-amd64"], capture_output=True,
                           text=True)
        m = re.search(r"Depends: linux-image-(\S+)", r.stdout)
        if not m:
            raise RigUnavailable("apt knows no linux-image-amd64 (apt-get update, or check "
                                 f"the apt sources): {r.stderr.strip()}")
        return m.group(1)

    def _packages(self):
        flavour = self.release.rsplit("-", 1)[0]  # 6.1.0-59
        series = ".".join(self.release.split(".")[:2])  # 6.1
        return [f"linux-image-{self.release}", f"linux-headers-{self.release}",
                f"linux-headers-{flavour}-common", f"linux-kbuild-{series}", "busybox-static"]

    def _unpack(self):
        done = os.path.join(self.root, ".unpacked")
        if os.path.exists(done):
            return
        debs = os.path.join(self.cache, "debs")
        os.makedirs(debs, exist_ok=True)
        wanted = self._packages()
        have = {os.path.basename(p).split("_")[0] for p in glob.glob(os.path.join(debs, "*.deb"))}
        missing = [p for p in wanted if p not in have]
        if missing:
            r = subprocess.run(["apt-get", "download", *missing], cwd=debs,
                               capture_output=True, text=True)
            if r.returncode != 0:
                raise RigUnavailable(f"apt-get download {' '.join(missing)} failed: "
                                     f"{r.stderr.strip()[-600:]}")
        staging = self.root + ".partial"
        shutil.rmtree(staging, ignore_errors=True)
        os.makedirs(staging)
        for p in wanted:
            deb = sorted(glob.glob(os.path.join(debs, f"{p}_*.deb")))[-1]
            subprocess.run(["dpkg-deb", "-x", deb, staging], check=True)
        # QEMU boots the plain ELF directly (PVH): no XZ unpacking in the emulated guest, which
        # is most of a boot's time under TCG.
        with open(os.path.join(staging, "boot", f"vmlinuz-{self.release}"), "rb") as f:
            image = f.read()
        start = image.find(b"\xfd7zXZ\x00")
        if start < 0:
            raise RigUnavailable(f"vmlinuz-{self.release} holds no XZ stream to unpack")
        with open(os.path.join(staging, "vmlinux"), "wb") as f:
            f.write(lzma.LZMADecompressor().decompress(image[start:]))
        shutil.rmtree(self.root, ignore_errors=True)
        os.rename(staging, self.root)
        open(done, "w").close()

    def download_sizes(self):
        """{package file: bytes} of what the cache holds."""
        debs = os.path.join(self.cache, "debs")
        return {os.path.basename(p): os.path.getsize(p)
                for p in glob.glob(os.path.join(debs, "*.deb"))}

    # --- modules ----------------------------------------------------------------------------

    def _module_index(self):
        index = {}
        for path in glob.glob(os.path.join(self.modules_dir, "kernel", "**", "*.ko"),
                              recursive=True):
            index[os.path.basename(path)[:-3].replace("-", "_")] = path
        return index

    @staticmethod
    def _depends(path):
        with open(path, "rb") as f:
            m = re.search(rb"(?:^|\x00)depends=([^\x00]*)\x00", f.read())
        return [d.replace("-", "_") for d in m.group(1).decode().split(",") if d] if m else []

    def module_order(self, names):
        """names and everything they depend on, each after its dependencies."""
        order, seen = [], set()

        def visit(name):
            name = name.replace("-", "_")
            if name in seen:
                return
            seen.add(name)
            if name not in self._index:
                raise RigUnavailable(f"the kernel {self.release} has no module {name}")
            for d in self._depends(self._index[name]):
                visit(d)
            order.append(name)
        for n in names:
            visit(n)
        return order

    def build_module(self, source_dir, build_dir):
        """Builds an out-of-tree module against this kernel's headers; the .ko files made."""
        headers = os.path.join(self.root, "usr", "src", f"linux-headers-{self.release}")
        common = glob.glob(os.path.join(self.root, "usr", "src", "linux-headers-*-common"))[0]
        kbuild = glob.glob(os.path.join(self.root, "usr", "lib", "linux-kbuild-*"))[0]
        # The headers' Makefile and links name the common tree and kbuild by absolute path.
        tree = os.path.join(build_dir, "headers")
        shutil.rmtree(tree, ignore_errors=True)
        shutil.copytree(headers, tree, symlinks=True)
        with open(os.path.join(tree, "Makefile"), "w") as f:
            f.write(f"include {common}/Makefile\n")
        for link in ("scripts", "tools"):
            os.remove(os.path.join(tree, link))
            os.symlink(os.path.join(kbuild, link), os.path.join(tree, link))
        work = os.path.join(build_dir, "module")
        shutil.rmtree(work, ignore_errors=True)
        shutil.copytree(source_dir, work)
        r = subprocess.run(["make", "-C", tree, f"M={work}", "modules"], capture_output=True,
                           text=True)
        if r.returncode != 0:
            raise RigUnavailable(f"building the module in {source_dir} failed:\n"
                                 f"{r.stdout[-1500:]}{r.stderr[-1500:]}")
        return sorted(glob.glob(os.path.join(work, "*.ko")))

    # --- booting ----------------------------------------------------------------------------

    def boot(self, script, *, files=(), modules=(), readback=None, timeout=240, work=None):
        """Boots the kernel once and runs script (sh) as root in /test; returns a Boot.

        files: (host path, guest path) pairs copied into the initramfs (programs keep their
        mode, so that setcap can be given in the guest's own rootfs). modules: kernel modules
        (names of the kernel's, or paths of built .ko files) made available under /modules with
        what they need, loaded by the script with load_module. readback: {port: byte} the
        recording ISA device answers reads with."""
        readback = readback or {p: 0xFE for p in CARD_PORTS}
        work = work or tempfile.mkdtemp(prefix="wavedeck-kernel-")
        tree = os.path.join(work, "initramfs")
        out = os.path.join(work, "out")
        for d in (tree, out):
            shutil.rmtree(d, ignore_errors=True)
            os.makedirs(d)
        self._populate(tree, script, files, modules)
        initrd = os.path.join(work, "initrd.cpio")
        with open(initrd, "wb") as f:
            listing = subprocess.run(["find", "."], cwd=tree, capture_output=True,
                                     check=True).stdout
            subprocess.run(["cpio", "--quiet", "-o", "-H", "newc", "-R", "0:0"], cwd=tree,
                           input=listing, stdout=f, check=True)
        ports, devices = {}, []
        for i, port in enumerate(sorted(readback)):
            ports[port] = os.path.join(work, f"port-{port:03x}.bin")
            devices += ["-chardev", f"file,id=card{i},path={ports[port]}",
                        "-device", f"isa-debugcon,iobase={port:#x},chardev=card{i},"
                                   f"readback={readback[port]:#x}"]
        argv = ["-smp", "2", "-m", "1024", "-nographic", "-nodefaults",
                "-serial", "mon:stdio", "-no-reboot",
                "-kernel", os.path.join(self.root, "vmlinux"), "-initrd", initrd,
                "-append", "console=ttyS0 quiet panic=-1 rdinit=/init",
                "-virtfs", "local,path=/usr,mount_tag=usr,security_model=none,readonly=on",
                "-virtfs", f"local,path={out},mount_tag=out,security_model=none",
                *devices]
        accel, accel_said = choose_accelerator()
        serial_path = os.path.join(work, "serial.log")
        began = time.monotonic()
        ended = self._run(accel + argv, serial_path, timeout,
                          KVM_SIGN_WITHIN if accel_said == "kvm" else None)
        if ended == "no sign":
            # A KVM that never reaches the guest's init (a nested one the test did not know):
            # the same boot under TCG.
            accel = ["-accel", "tcg,thread=multi", "-cpu", "max"]
            accel_said = f"tcg (KVM did not reach the guest's init in {KVM_SIGN_WITHIN} s)"
            for p in ports.values():
                if os.path.exists(p):
                    os.remove(p)
            began = time.monotonic()
            ended = self._run(accel + argv, serial_path, timeout, None)
        with open(serial_path, errors="replace") as f:
            serial = f.read()
        if ended == "timeout":
            serial += f"\nrig: the guest did not power off within {timeout} s"
        seconds = time.monotonic() - began
        status_text = None
        if os.path.exists(os.path.join(out, "status")):
            with open(os.path.join(out, "status")) as f:
                status_text = f.read().strip()
        status = int(status_text) if status_text and status_text.isdigit() else None
        return Boot(status, out, serial, accel_said, seconds, ports)

    def _run(self, argv, serial_path, timeout, sign_within):
        """Runs QEMU with its console into serial_path: "ended", "timeout", or "no sign" when
        sign_within seconds passed without the guest's init saying it started."""
        began = time.monotonic()
        with open(serial_path, "wb") as log:
            p = subprocess.Popen([self.qemu, *argv], stdin=subprocess.DEVNULL, stdout=log,
                                 stderr=subprocess.STDOUT)
            try:
                while p.poll() is None:
                    waited = time.monotonic() - began
                    if sign_within is not None and waited > sign_within:
                        with open(serial_path, "rb") as f:
                            if INIT_SIGN.encode() not in f.read():
                                return "no sign"
                        sign_within = None
                    if waited > timeout:
                        return "timeout"
                    time.sleep(0.1)
                return "ended"
            finally:
                if p.poll() is None:
                    p.kill()
                p.wait()

    def _populate(self, tree, script, files, modules):
        for d in ("bin", "dev", "proc", "sys", "tmp", "usr", "out", "test", "modules", "etc",
                  "var/cache", "home/user", "run", "root"):
            os.makedirs(os.path.join(tree, d), exist_ok=True)
        busybox = os.path.join(self.root, "bin", "busybox")
        shutil.copy2(busybox, os.path.join(tree, "bin", "busybox"))
        # The host's merged /usr: its programs look for their loader and libraries here.
        for link, target in (("lib", "usr/lib"), ("lib64", "usr/lib64"), ("sbin", "usr/sbin")):
            os.symlink(target, os.path.join(tree, link))
        with open(os.path.join(tree, "init"), "w") as f:
            f.write(INIT)
        os.chmod(os.path.join(tree, "init"), 0o755)
        etc = os.path.join(tree, "etc")
        with open(os.path.join(etc, "passwd"), "w") as f:
            f.write("root:x:0:0:root:/root:/bin/sh\nuser:x:1000:1000:user:/home/user:/bin/sh\n")
        with open(os.path.join(etc, "group"), "w") as f:
            f.write("root:x:0:\nuser:x:1000:\n")
        os.chown(os.path.join(tree, "home", "user"), 1000, 1000)
        # Fontconfig rescans every font over 9p without the host's cache (a minute a start).
        shutil.copy2("/etc/ld.so.cache", etc)
        shutil.copytree("/etc/fonts", os.path.join(etc, "fonts"), symlinks=True)
        if os.path.isdir("/var/cache/fontconfig"):
            shutil.copytree("/var/cache/fontconfig", os.path.join(tree, "var/cache/fontconfig"))
        # Each module with what it needs, in loading order: /modules/NAME.order, loaded by
        # load_module NAME [ARGS] of /modules/load.sh. The base set is loaded at boot.
        orders = {}
        for m in (*BASE_MODULES, *modules):
            if os.path.isabs(m):
                name = os.path.basename(m)[:-3].replace("-", "_")
                shutil.copy2(m, os.path.join(tree, "modules", name + ".ko"))
                orders[name] = [name]
            else:
                name = m.replace("-", "_")
                orders[name] = self.module_order([name])
                for n in orders[name]:
                    shutil.copy2(self._index[n], os.path.join(tree, "modules", n + ".ko"))
        for name, order in orders.items():
            with open(os.path.join(tree, "modules", name + ".order"), "w") as f:
                f.write(" ".join(order) + "\n")
        with open(os.path.join(tree, "modules", "load.sh"), "w") as f:
            f.write(LOAD_SH)
        with open(os.path.join(tree, "modules", "boot"), "w") as f:
            f.write(" ".join(BASE_MODULES) + "\n")
        for host, guest in files:
            dest = os.path.join(tree, guest.lstrip("/"))
            os.makedirs(os.path.dirname(dest), exist_ok=True)
            shutil.copy2(host, dest)
        with open(os.path.join(tree, "test", "run.sh"), "w") as f:
            f.write(". /modules/load.sh\n" + script)


PROGRAM_MODULES = ("wavedeck-sound.so", "wavedeck-wayland.so")


def boot_group(name, script, *, modules=(), readback=None, extra_files=()):
    """Boots one test group with the program's binaries in /opt/wd and the group's script;
    prints the accelerator and the wall time for the test's log. A host that cannot run the
    guest fails the group, saying what is missing."""
    here = os.path.dirname(os.path.abspath(__file__))
    try:
        rig = Rig()
    except RigUnavailable as e:
        raise AssertionError(f"kernel tests cannot run here: {e}") from None
    binaries = {name: os.environ[var] for name, var in (
        ("wavedeck", "WAVEDECK_BIN"), ("wavedeck-port", "WAVEDECK_PORT_HELPER"),
        ("wd-kernel-card", "WAVEDECK_KERNEL_CARD"), ("wd-kernel-drop", "WAVEDECK_KERNEL_DROP"))}
    files = [(path, f"/opt/wd/{name}") for name, path in binaries.items()]
    # The program's modules lie beside it, where it looks for them.
    beside = os.path.dirname(binaries["wavedeck"])
    files += [(os.path.join(beside, m), f"/opt/wd/{m}") for m in PROGRAM_MODULES
              if os.path.isfile(os.path.join(beside, m))]
    files += [(os.path.join(here, "guest", "lib.sh"), "/test/lib.sh"), *extra_files]
    work = os.environ.get("WAVEDECK_KERNEL_WORK") or tempfile.mkdtemp(prefix="wavedeck-kernel-")
    os.makedirs(work, exist_ok=True)
    built = []
    for m in modules:
        if os.path.isdir(os.path.join(here, m)):
            built += rig.build_module(os.path.join(here, m), work)
        else:
            built.append(m)
    with open(os.path.join(here, "guest", script)) as f:
        text = f.read()
    boot = rig.boot(text, files=files, modules=built, readback=readback, work=work)
    print(f"kernel group {name}: kernel {rig.release}, accelerator {boot.accel}, "
          f"boot and run {boot.seconds:.1f} s", flush=True)
    if boot.status != 0:
        raise AssertionError(f"the guest script {script} ended with {boot.status}:\n"
                             f"{boot.log()[-3000:]}\nserial console:\n{boot.serial[-3000:]}")
    return rig, boot


def least_of_rounds(rounds):
    """Benchmark rounds of the same loops in one boot ({loop: {measure: value}, "seconds": n}
    each) as one: each loop's least CPU and latency over the rounds; its gaps seen, its xruns
    and the seconds added up. Under emulation the host's load slows the guest for tens of
    seconds at a time, and a loop measured then pays for it; its least over rounds run apart
    leaves that out."""
    merged = {"seconds": sum(r["seconds"] for r in rounds)}
    for name in rounds[0]:
        if name == "seconds":
            continue
        runs = [r[name] for r in rounds]
        m = dict(runs[0])
        for key in ("cpu_percent", "latency_ms"):
            m[key] = min(x[key] for x in runs)
        for key in ("gaps", "underruns", "overruns"):
            if key in m:
                m[key] = sum(x[key] for x in runs)
        if "ran" in m:
            m["ran"] = all(x["ran"] for x in runs)
        merged[name] = m
    return merged
