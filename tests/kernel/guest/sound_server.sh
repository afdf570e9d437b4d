# The sound group through a sound server (busybox sh, as root): vivid's radio and snd-aloop as
# before, with PipeWire, WirePlumber and pipewire-pulse running for the user, as on a desktop.
# The server takes the loopback card's PCMs as its sources and sinks, the first (hw:0,0) its
# default sink; the tone goes into that PCM's source from the second PCM, and what the server's
# default sink plays arrives on the second too.
set -u
. /test/lib.sh
load_vivid_radio
load_module snd_aloop || exit 1
chmod 666 "$radio"
prepare_sound_server
cat > /tmp/session.sh <<'EOS'
set -u
. /test/lib.sh
start_sound_server
S=/tmp/srv
export WAVEDECK_AUDIO_IN=hw:Loopback,0,0
WAVEDECK_KERNEL_SERVER=1 /opt/wd/wd-kernel-sound "$1" hw:Loopback,1,0 hw:Loopback,1,0 \
    > $S/loop.txt 2>&1
echo $? > $S/loop.status
/usr/bin/pactl list short modules > $S/modules_after.txt 2>&1
WAVEDECK_CARD=v4l2 program_until_announced /opt/wd/wavedeck > $S/named.txt 2>&1
/usr/bin/pactl list short modules > $S/modules_after_program.txt 2>&1
EOS
as_user /usr/bin/dbus-run-session -- sh /tmp/session.sh "$radio" > /out/session.txt 2>&1
cp /tmp/srv/* /out/
exit 0
