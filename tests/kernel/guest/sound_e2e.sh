# The program's sound end to end (busybox sh, as root): vivid's radio and snd-aloop, the panel
# on an Xvfb driven by sound_e2e.py.
set -u
. /test/lib.sh
load_vivid_radio
load_module snd_aloop || exit 1
# Xvfb keeps its compiled keymaps here.
mkdir -p /var/lib/xkb
case_ panel /usr/bin/python3 /test/sound_e2e.py "$radio"
exit 0
