"""The V4L2 radio's sound on a real kernel: vivid as the radio, snd-aloop as its capture device
and as the output. A tone played into one loopback substream is looped by the program's sound
classes to the other, where the guest records it: it arrives at the set volume (vivid's own
volume control takes the buttons' steps, so the loop's are set on the loop), a mute silences
it within 100 ms, an unmute brings it back, the end stops it. The program itself names the
sound's way in its start-up line. One boot."""

import json
import math
import os
import statistics
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rig  # noqa: E402

SILENT = 50.0      # RMS below this is silence (the loopback's own is exactly 0)


class RadioSound(unittest.TestCase):
    GROUP, SCRIPT = "sound", "sound.sh"
    SILENT_WITHIN = 0.100  # s: a mute or the end silences the output this soon
    BACK_WITHIN = 1.0      # s: an unmute brings the tone back this soon

    @classmethod
    def setUpClass(cls):
        cls.rig, cls.boot = rig.boot_group(
            cls.GROUP, cls.SCRIPT, modules=["vivid", "snd-aloop"],
            extra_files=[(os.environ["WAVEDECK_KERNEL_SOUND"], "/opt/wd/wd-kernel-sound")])
        text = cls.boot.text("loop.txt") or ""
        cls.status = (cls.boot.text("loop.status") or "").strip()
        cls.loop_text = text
        try:
            cls.run_ = json.loads(text[text.index("{"):])
        except ValueError:
            cls.run_ = None
        if cls.run_:
            cls.ev = cls.run_["events"]
            cls.blocks = cls.run_["blocks"]
            # The level of the tone as captured, and at four steps down (3 dB each).
            cls.full = cls.run_["amplitude"] / math.sqrt(2)
            cls.down = cls.full * 10 ** (-12 / 20)
            print("sound: full %.0f (expected %.0f), down %.0f (expected %.0f); "
                  "heard %.0f ms after the first unmute, silent %.0f ms after the mute, "
                  "back %.0f ms after the unmute, silent %.0f ms after the end" % (
                      cls.level("unmute", "down4", 0.7), cls.full,
                      cls.level("loop12", "mute", 0.7), cls.down,
                      1000 * cls.first_loud_after("unmute", "down4"),
                      1000 * cls.last_loud_after("mute", "unmute2"),
                      1000 * cls.first_loud_after("unmute2", "exit"),
                      1000 * cls.last_loud_after("exit", None)), flush=True)

    @classmethod
    def window(cls, start, end, settle=0.0):
        lo = cls.ev[start] + settle
        hi = cls.ev[end] if end else float("inf")
        return [b for b in cls.blocks if lo <= b[0] < hi]

    @classmethod
    def level(cls, start, end, settle):
        # The settling time counts from when the tone is first heard in the phase: through the
        # server an unmute loads its loopback, which under emulation has taken up to 1.45 s
        # before the tone came back (how soon it comes is judged on its own).
        w = cls.window(start, end, cls.first_loud_after(start, end) + settle)
        return statistics.median(r for _, r in w) if w else float("nan")

    @classmethod
    def last_loud_after(cls, start, end):
        loud = [t for t, r in cls.window(start, end) if r > SILENT]
        return (loud[-1] - cls.ev[start]) if loud else 0.0

    @classmethod
    def first_loud_after(cls, start, end):
        loud = [t for t, r in cls.window(start, end) if r > SILENT]
        return (loud[0] - cls.ev[start]) if loud else float("inf")

    def setUp(self):
        self.assertEqual(self.status, "0", self.loop_text[-3000:])
        self.assertIsNotNone(self.run_, self.loop_text[-3000:])

    def test_the_sound_goes_the_way_the_description_says(self):
        self.assertTrue(self.run_["description"].endswith(
            "; sound from hw:Loopback,1,0 to hw:Loopback,0,1 (ALSA directly)"),
            self.run_["description"])

    def test_nothing_plays_before_the_radio_is_unmuted(self):
        w = self.window("start", "unmute", 0.0)
        self.assertGreater(len(w), 20, "the recording did not run")
        self.assertLess(max(r for _, r in w), SILENT)

    def test_the_tone_arrives_at_the_set_volume(self):
        for start, end, want in (("unmute", "down4", self.full), ("down4", "loop12", self.full),
                                 ("loop12", "mute", self.down), ("unmute2", "exit", self.down)):
            with self.subTest(phase=start):
                got = self.level(start, end, 0.7)
                self.assertLess(abs(got - want), 0.1 * want,
                                f"{got:.0f} for {want:.0f} (heard "
                                f"{self.first_loud_after(start, end):.3f} s after the {start})")

    def test_the_volume_buttons_step_the_radios_own_control_where_it_has_one(self):
        before, after = self.run_["volume"]
        self.assertGreater(before, 0)
        self.assertLess(after, before)

    def test_a_mute_silences_it_at_once_and_an_unmute_brings_it_back(self):
        self.assertLess(self.last_loud_after("mute", "unmute2"), self.SILENT_WITHIN)
        quiet = self.window("mute", "unmute2", self.SILENT_WITHIN)
        self.assertLess(max(r for _, r in quiet), SILENT)
        for unmute, end in (("unmute", "down4"), ("unmute2", "exit")):
            with self.subTest(unmute=unmute):
                self.assertLess(self.first_loud_after(unmute, end), self.BACK_WITHIN)

    def test_the_end_stops_it(self):
        self.assertLess(self.last_loud_after("exit", None), self.SILENT_WITHIN)
        self.assertLess(self.ev["exited"] - self.ev["exit"], 0.5)

    def test_clocks_apart_neither_fill_nor_drain_the_buffer(self):
        # The input's cable has its rate shifted by 0.1 %: the rate is corrected by about as
        # much (snd-aloop's shift of 100100 makes that cable the slower one: about -1000 ppm),
        # and the playback stays near its fill level. A drift left uncorrected drains or fills
        # the buffer over seconds, the fill walking away from its level before it runs dry or
        # over. An emulated guest also stops now and then, and a stop longer than the loop's
        # cushion drains the playback whatever the loop does: an xrun in a second (or the one
        # after) in which the guest stood still that long is the machine's. Under emulation the
        # loop costs 20 to 30 % of a core (natively under 1 %) on a thread of ordinary priority,
        # and an xrun of its own from a fill that was at its level the second before is its
        # timing there, not drift: the full runs of the suite on this machine met none to two in
        # the minute, the guest standing still no more than 11 ms. Up to three are taken; the
        # seconds of recovery after each are not judged, and drift still shows in the rest.
        self.assertEqual(self.boot.text("shift.status").strip(), "0", self.boot.text("shift.txt"))
        text = self.boot.text("drift.txt")
        self.assertEqual(self.boot.text("drift.status").strip(), "0", text[-2000:])
        samples = json.loads(text[text.index("{"):])["samples"]
        self.assertEqual(len(samples), 60)
        print("drift: %s; the guest stood still %.1f ms at most" % (
            " ".join(f"{s[0] - s[1]:+d}/{s[2]:+.0f}" for s in samples[::5]),
            max(s[5] for s in samples)), flush=True)
        cushion_ms = samples[-1][1] / 48.0  # the fill level's frames at 48 kHz
        judged, machine, own = [], [], []
        recovering = 0
        for i, (fill, target, ppm, under, over, stop_ms) in enumerate(samples):
            xruns = under + over - (samples[i - 1][3] + samples[i - 1][4] if i else 0)
            if xruns:
                stopped = max(stop_ms, samples[i - 1][5] if i else 0.0)
                if stopped > cushion_ms:
                    machine.append((i, stopped))
                else:
                    before = samples[i - 1][0] - samples[i - 1][1] if i else 0
                    self.assertLess(abs(before), 960,
                                    f"second {i}: ran dry or over from a fill {before:+d} off its "
                                    f"level: {samples}")
                    own.append(i)
                recovering = 5
            elif recovering:
                recovering -= 1
            else:
                judged.append((i, fill - target, ppm))
        if machine or own:
            print(f"drift: xruns in seconds the guest stood still (s, ms): {machine}; "
                  f"of the loop's own (s): {own}", flush=True)
        # A guest that stops every few seconds is no measure of the loop at all.
        self.assertLessEqual(len(machine), 3, samples)
        self.assertLessEqual(len(own), 3, samples)
        settled = [j for j in judged if j[0] >= 30]
        self.assertGreaterEqual(len(settled), 12, samples)
        self.assertLess(abs(statistics.mean(abs(p) for _, _, p in settled[-20:]) - 1000), 300,
                        samples)
        for i, off, _ in settled:
            self.assertLess(abs(off), 960, (i, samples))
        # Corrected one way throughout once settled: not a controller swinging across zero.
        self.assertEqual(len({p > 0 for _, _, p in settled[-20:]}), 1, samples)

    def test_the_program_names_the_sound_or_says_there_is_none(self):
        node = self.boot.text("radio_node.txt").strip()
        named = self.boot.text("named.txt")
        self.assertIn(f'WAVEDECK: driving the V4L2 radio "vivid" at {node}; sound from '
                      f'hw:Loopback,1,0 to hw:Loopback,0,1 (ALSA directly)\n', named)
        moduleless = self.boot.text("moduleless.txt")
        self.assertIn(f"WAVEDECK: no sound is looped for the radio {node} (from hw:Loopback,1,0): "
                      f"the sound module wavedeck-sound.so is in none of /tmp/alone, ",
                      moduleless)
        self.assertIn(f'WAVEDECK: driving the V4L2 radio "vivid" at {node}\n', moduleless)
        unnamed = self.boot.text("unnamed.txt")
        self.assertIn(f"WAVEDECK: no sound is looped for the radio {node}: it is no USB device",
                      unnamed)
        self.assertIn(f'WAVEDECK: driving the V4L2 radio "vivid" at {node}\n', unnamed)


if __name__ == "__main__":
    unittest.main()
