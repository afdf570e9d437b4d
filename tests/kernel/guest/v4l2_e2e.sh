# The program on vivid's radio end to end (busybox sh, as root): first WAVEDECK_CARD=v4l2 with no
# radio node at all, then vivid loaded and the panel driven on an Xvfb by v4l2_e2e.py.
set -u
. /test/lib.sh
# Before any radio exists: one line and status 1, offscreen, no display needed.
case_ no_node sh -c '. /test/lib.sh; WAVEDECK_CARD=v4l2 program_env timeout 60 /opt/wd/wavedeck'
load_vivid_radio
# Xvfb keeps its compiled keymaps here.
mkdir -p /var/lib/xkb
case_ panel /usr/bin/python3 /test/v4l2_e2e.py "$radio"
exit 0
