# The V4L2 group, run as root in the guest (busybox sh): vivid as a radio receiver, found by its
# driver's name rather than by number, tuned and read back with v4l2-ctl.
set -u
. /test/lib.sh
load_vivid_radio
case_ info /usr/bin/v4l2-ctl -d "$radio" --info
case_ tuner /usr/bin/v4l2-ctl -d "$radio" --get-tuner
case_ start_freq /usr/bin/v4l2-ctl -d "$radio" --get-freq
# A table of settings and what the device reads back, one file each.
for mhz in 88.0 101.1 107.95; do
    case_ set_$mhz /usr/bin/v4l2-ctl -d "$radio" --set-freq=$mhz
    case_ get_$mhz /usr/bin/v4l2-ctl -d "$radio" --get-freq
    case_ signal_$mhz /usr/bin/v4l2-ctl -d "$radio" --get-tuner
done
exit 0
