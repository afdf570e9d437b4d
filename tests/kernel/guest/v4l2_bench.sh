# The V4L2 tuning benchmark on vivid's radio receiver (busybox sh, as root): the tuner's own
# cost against the bare ioctls, a quick run first to warm the guest up, then the measured one.
set -u
. /test/lib.sh
load_vivid_radio
case_ warm $W/wd_bench_v4l2 --quick "$radio"
/opt/wd/wd_bench_v4l2 --tunings 1000 "$radio" > /out/bench.json 2> /out/bench.err
echo $? > /out/bench.status
# What reading vivid's RDS costs at 95.0 MHz, against the same tuner on the same node without
# RDS: two rounds of 10 s each, alternating, the least of each row counting, since the emulated
# processor's time grows with the host's load. Then the decoder's fixed work, timed, for the
# emulated processor's speed against the host's.
/opt/wd/wd_bench_rds --seconds 10 --rounds 2 "$radio" > /out/rds.json 2> /out/rds.err
echo $? > /out/rds.status
/opt/wd/wd_bench_rds --calibrate > /out/calibrate.json 2>> /out/rds.err
exit 0
