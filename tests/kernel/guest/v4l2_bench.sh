# The V4L2 tuning benchmark on vivid's radio receiver (busybox sh, as root): the tuner's own
# cost against the bare ioctls, a quick run first to warm the guest up, then the measured one.
set -u
. /test/lib.sh
load_module vivid n_devs=1 node_types=0x10
radio=
for n in /sys/class/video4linux/radio*; do
    grep -q '^vivid-.*rad-rx' $n/name 2>/dev/null && radio=/dev/$(basename $n)
done
echo "$radio" > /out/radio_node.txt
case_ warm $W/wd_bench_v4l2 --quick "$radio"
/opt/wd/wd_bench_v4l2 --tunings 1000 "$radio" > /out/bench.json 2> /out/bench.err
echo $? > /out/bench.status
exit 0
