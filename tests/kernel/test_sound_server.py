"""The V4L2 radio's sound through the user's sound server on a real kernel: PipeWire,
WirePlumber and pipewire-pulse run for the guest's user beside vivid and snd-aloop, and hold
the loopback card as a desktop's server holds a USB stick. The program's sound classes find the
server's source from the ALSA card and play it through the server's loopback: the tone arrives
at the set volume (set through the server), a mute and the end silence it at once (but for the
server's own latency), an unmute brings it back, and nothing of the loopback is left on the
server afterwards. One boot."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import test_sound  # noqa: E402  (the module, so that its own group is not run here)


class ServerSound(test_sound.RadioSound):
    GROUP, SCRIPT = "sound_server", "sound_server.sh"
    SOURCE = "alsa_input._sys_devices_platform_snd_aloop.0_sound_card0.capture.0.0"
    # Through the server an unmute loads its loopback, which the server then links: in the
    # emulated guest the tone came back 0.4 to 1.45 s after it (the same steps take tens of
    # milliseconds natively). A mute or the end unloads it, after which what the server has
    # mixed still plays (its latency, about 60 ms) and the unload's call itself took 40 ms
    # there: silences came 38 to 102 ms after.
    SILENT_WITHIN = 0.150
    BACK_WITHIN = 2.0

    def test_the_server_runs_and_holds_the_card(self):
        info = self.boot.text("info.txt") or ""
        self.assertIn("Server Name: PulseAudio (on PipeWire", info,
                      (self.boot.text("session.txt") or "") + info)
        self.assertIn(f"Name: {self.SOURCE}", self.boot.text("sources.txt") or "")

    def test_the_sound_goes_the_way_the_description_says(self):
        self.assertTrue(self.run_["description"].endswith(
            "; sound from hw:Loopback,0,0 to default (through PipeWire)"),
            self.run_["description"] + self.loop_text[-1500:])

    def test_clocks_apart_neither_fill_nor_drain_the_buffer(self):
        self.skipTest("the server corrects the drift between its devices itself")

    def test_nothing_of_the_loopback_is_left_on_the_server(self):
        for name in ("modules_after.txt", "modules_after_program.txt"):
            with self.subTest(after=name):
                modules = self.boot.text(name)
                self.assertIsNotNone(modules)
                self.assertNotIn("module-loopback", modules)

    def test_the_program_names_the_sound_or_says_there_is_none(self):
        node = self.boot.text("radio_node.txt").strip()
        named = self.boot.text("named.txt")
        self.assertIn(f"WAVEDECK: the sound goes through PipeWire's loopback, from its source "
                      f"{self.SOURCE} to its default sink\n", named)
        self.assertIn(f'WAVEDECK: driving the V4L2 radio "vivid" at {node}; sound from '
                      f'hw:Loopback,0,0 to default (through PipeWire)\n', named)


if __name__ == "__main__":
    unittest.main()
