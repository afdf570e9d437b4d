# The sound loop's benchmark through a sound server (busybox sh, as root): snd-aloop held by
# PipeWire for the user, then wd_bench_sound runs the program's choice (the server's loopback)
# and pw-loopback in turn from the same source to the default sink.
set -u
. /test/lib.sh
load_module snd_aloop || exit 1
prepare_sound_server
cat > /tmp/session.sh <<'EOS'
set -u
. /test/lib.sh
start_sound_server
# Two rounds of 15 s, the least of each loop's counting.
/opt/wd/wd_bench_sound hw:Loopback,1,0 hw:Loopback,0,0 default hw:Loopback,1,0 15 \
    /usr/bin/pw-loopback > /tmp/srv/bench.json 2> /tmp/srv/bench.err &&
    /opt/wd/wd_bench_sound hw:Loopback,1,0 hw:Loopback,0,0 default hw:Loopback,1,0 15 \
        /usr/bin/pw-loopback > /tmp/srv/bench2.json 2>> /tmp/srv/bench.err
echo $? > /tmp/srv/bench.status
EOS
as_user /usr/bin/dbus-run-session -- sh /tmp/session.sh > /out/session.txt 2>&1
cp /tmp/srv/* /out/
exit 0
