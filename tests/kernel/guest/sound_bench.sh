# The sound loop's benchmark (busybox sh, as root): snd-aloop, then wd_bench_sound runs the
# program's loop and alsaloop in turn on the same substreams, twice.
set -u
. /test/lib.sh
load_module snd_aloop || exit 1
# Two rounds of 15 s: the least of each loop's counts, the host's load slowing the guest now and
# then for tens of seconds.
/opt/wd/wd_bench_sound hw:Loopback,0,0 hw:Loopback,1,0 hw:Loopback,0,1 hw:Loopback,1,1 15 \
    /usr/bin/alsaloop > /out/bench.json 2> /out/bench.err &&
    /opt/wd/wd_bench_sound hw:Loopback,0,0 hw:Loopback,1,0 hw:Loopback,0,1 hw:Loopback,1,1 15 \
        /usr/bin/alsaloop > /out/bench2.json 2>> /out/bench.err
echo $? > /out/bench.status
exit 0
