"""A burst of remote commands at the real program: a thousand from several clients at once,
through the single-instance socket and MPRIS 2 on the session bus together. Every command is
answered or refused, the program holds no more connections than its limit, the card sees only
whole sequences, and the memory is back where it was. Run under dbus-run-session."""

import os
import socket
import subprocess
import sys
import threading
import time
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(__file__))
from harness import Desktop, Wavedeck, wait_for  # noqa: E402

SOCKET_CLIENTS = 8
SOCKET_COMMANDS = 100  # each
BUS_CLIENTS = 2
BUS_COMMANDS = 100  # each
MAX_PEERS = 16  # SingleInstanceLocal::kMaxPeers
COMMANDS = [b"volume-up", b"volume-down", b"mute", b"unmute", b"tune 95.800", b"preset 2",
            b"status", b"next", b"tune 200", b"preset 99"]
GDBUS = ["gdbus", "call", "--session", "-d", "org.mpris.MediaPlayer2.wavedeck", "-o",
         "/org/mpris/MediaPlayer2"]
BUS_METHODS = ["org.mpris.MediaPlayer2.Player.Next", "org.mpris.MediaPlayer2.Player.PlayPause",
               "org.mpris.MediaPlayer2.Player.Previous"]


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def open_fds(pid):
    return len(os.listdir(f"/proc/{pid}/fd"))


def whole_sequences(values):
    """The card's writes cut into whole operations; the first write that begins none, or None."""
    i, n = 0, len(values)
    while i < n:
        v = values[i]
        if v in (0x01, 0x05):  # a tuning: 24 bits of four writes, then latch and status
            bits = values[i:i + 96]
            if len(bits) < 96:
                return i
            for b in range(24):
                one = bits[4 * b] == 0x05
                if bits[4 * b:4 * b + 4] != ([5, 5, 7, 7] if one else [1, 1, 3, 3]):
                    return i
            if values[i + 96:i + 100] != [0x00, 0xC8, 0xF8, 0xE8]:
                return i
            i += 100
        elif v in (0x88, 0x48):  # a volume pulse
            if values[i + 1:i + 2] != [0xC8]:
                return i
            i += 2
        elif v == 0x00:  # off, or off and on
            i += 2 if values[i + 1:i + 2] == [0xC8] else 1
        else:
            return i
    return None


class RemoteLoadTest(unittest.TestCase):
    def setUp(self):
        if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
            self.skipTest("needs a session bus: run under dbus-run-session")
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)

    def request(self, path, line):
        """'answered' with the reply's first word, or 'refused' when the program hung up or
        turned the connection away."""
        try:
            with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
                s.settimeout(30)
                s.connect(path)
                s.sendall(b"WAVEDECK command " + line + b"\n")
                out = b""
                while not out.endswith(b"\n"):
                    chunk = s.recv(4096)
                    if not chunk:
                        break
                    out += chunk
        except (ConnectionRefusedError, ConnectionResetError, BlockingIOError, BrokenPipeError):
            return "refused"
        return out.split(b" ", 1)[0].decode() if out.endswith(b"\n") else "refused"

    def test_a_thousand_commands_at_once(self):
        w = Wavedeck(self.desktop, settings={"Preset1": " 88.500", "Preset2": " 95.800"},
                     env={"WAVEDECK_SIM_STATIONS": "88.5,95.8,101.1"})
        w.wait_window()
        path = os.path.join(w.runtime, "wavedeck", "wavedeck.socket")
        wait_for(lambda: os.path.exists(path), what="the channel")
        pid = w.proc.pid
        # Warm up every path once, so that what is measured is what stays.
        for line in COMMANDS:
            self.request(path, line)
        subprocess.run(GDBUS + ["-m", "org.mpris.MediaPlayer2.Player.Next"], capture_output=True,
                       timeout=20)
        time.sleep(1)
        before_rss = rss_kib(pid)
        before_fds = open_fds(pid)

        outcomes = []
        lock = threading.Lock()
        most_fds = [before_fds]
        done = threading.Event()

        def socket_client(k):
            for j in range(SOCKET_COMMANDS):
                r = self.request(path, COMMANDS[(k + j) % len(COMMANDS)])
                with lock:
                    outcomes.append(r)

        def bus_client(k):
            for j in range(BUS_COMMANDS):
                r = subprocess.run(GDBUS + ["-m", BUS_METHODS[(k + j) % len(BUS_METHODS)]],
                                   capture_output=True, text=True, timeout=60)
                with lock:
                    outcomes.append("bus-answered" if r.returncode == 0 else "bus-refused")

        def watch_fds():
            while not done.is_set():
                most_fds[0] = max(most_fds[0], open_fds(pid))
                time.sleep(0.01)

        watcher = threading.Thread(target=watch_fds)
        watcher.start()
        clients = [threading.Thread(target=socket_client, args=(k,))
                   for k in range(SOCKET_CLIENTS)]
        clients += [threading.Thread(target=bus_client, args=(k,)) for k in range(BUS_CLIENTS)]
        for c in clients:
            c.start()
        for c in clients:
            c.join(timeout=600)
        done.set()
        watcher.join()

        total = SOCKET_CLIENTS * SOCKET_COMMANDS + BUS_CLIENTS * BUS_COMMANDS
        self.assertEqual(len(outcomes), total)
        counts = {k: outcomes.count(k) for k in set(outcomes)}
        print(f"remote burst: {counts}, descriptors {before_fds} -> at most {most_fds[0]}",
              file=sys.stderr)
        # Answered (done, refused as invalid, or failed with a reason) or turned away: nothing
        # else, and the bus answers every call it takes.
        self.assertTrue(set(counts) <= {"ok", "invalid", "error", "refused", "bus-answered",
                                        "bus-refused"}, counts)
        self.assertGreater(counts.get("ok", 0), 0)
        self.assertGreater(counts.get("invalid", 0), 0)  # tune 200 and preset 99
        self.assertGreater(counts.get("bus-answered", 0), 0)
        # The peers waiting are bounded: the socket's limit, and the bus's one connection.
        self.assertLessEqual(most_fds[0], before_fds + MAX_PEERS + 2)
        self.assertIsNone(w.proc.poll(), "the program ended under the burst")

        # Only whole card sequences reached the card.
        writes = [int(l.split()[2], 16) for l in w.trace_lines() if l.startswith("out")]
        broken = whole_sequences(writes)
        self.assertIsNone(broken, f"a broken sequence at write {broken}: "
                                  f"{[hex(v) for v in writes[max(0, (broken or 0) - 8):][:24]]}")

        # The memory is back where it was, give or take what the allocator keeps.
        for line in (b"status", b"status"):
            self.assertEqual(self.request(path, line), "ok")
        time.sleep(1)
        after_rss = rss_kib(pid)
        print(f"remote burst: resident {before_rss} KiB before, {after_rss} KiB after",
              file=sys.stderr)
        # AddressSanitizer keeps what is freed in quarantine: the memory says nothing there.
        if not os.environ.get("ASAN_OPTIONS"):
            self.assertLess(after_rss - before_rss, 2048)
        self.assertEqual(w.close_window(), 0)


if __name__ == "__main__":
    unittest.main()
