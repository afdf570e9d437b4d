# The program on vivid's radio end to end (busybox sh, as root): first WAVEDECK_CARD=v4l2 with no
# radio node at all, then vivid loaded and the panel driven on an Xvfb by v4l2_e2e.py.
set -u
. /test/lib.sh
# Before any radio exists: one line and status 1, offscreen, no display needed.
case_ no_node sh -c '. /test/lib.sh; WAVEDECK_CARD=v4l2 program_env timeout 60 /opt/wd/wavedeck'
load_module vivid n_devs=1 node_types=0x10
radio=
for n in /sys/class/video4linux/radio*; do
    grep -q '^vivid-.*rad-rx' $n/name 2>/dev/null && radio=/dev/$(basename $n)
done
echo "$radio" > /out/radio_node.txt
# Xvfb keeps its compiled keymaps here.
mkdir -p /var/lib/xkb
case_ panel /usr/bin/python3 /test/v4l2_e2e.py "$radio"
exit 0
