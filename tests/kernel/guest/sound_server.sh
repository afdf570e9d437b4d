# The sound group through a sound server (busybox sh, as root): vivid's radio and snd-aloop as
# before, with PipeWire, WirePlumber and pipewire-pulse running for the user, as on a desktop.
# The server takes the loopback card's PCMs as its sources and sinks, the first (hw:0,0) its
# default sink; the tone goes into that PCM's source from the second PCM, and what the server's
# default sink plays arrives on the second too.
set -u
. /test/lib.sh
load_vivid_radio
load_module snd_aloop || exit 1
chmod 666 /dev/snd/* "$radio"
# What the server asks of a desktop session: a machine id, logind's folders, and udev's word
# that each sound card is set up (no udevd runs here).
echo 0123456789abcdef0123456789abcdef > /etc/machine-id
mkdir -p /run/systemd/seats /run/systemd/sessions /run/systemd/users /run/udev/data
for c in /sys/class/sound/card*; do
    printf 'I:1\nE:SOUND_INITIALIZED=1\n' > /run/udev/data/+sound:$(basename $c)
done
home=/tmp/home-1000
mkdir -p $home/run $home/config /tmp/srv
# WirePlumber's settings, with two changed: it gives ALSA devices in a virtual machine 8192
# frames of headroom (170 ms more in the sink's buffer, which a mute then waits for), where this
# guest stands in for a desktop machine; and its card profiles (ACP), whose probing of every
# PCM name of the loopback card now and then stalled WirePlumber for good under emulation, give
# way to a node for each PCM (hw:0,0 and hw:0,1), named and described as before.
cp -r /usr/share/wireplumber $home/config/wireplumber
sed -i -e 's/\["api.alsa.headroom"\] = 8192/["api.alsa.headroom"] = 0/' \
    -e 's/\["api.alsa.use-acp"\] = true/["api.alsa.use-acp"] = false/' \
    $home/config/wireplumber/main.lua.d/50-alsa-config.lua
chmod 700 $home/run
chown -R 1000:1000 $home /tmp/srv
cat > /tmp/session.sh <<'EOS'
set -u
. /test/lib.sh
export HOME=/tmp/home-1000 XDG_RUNTIME_DIR=/tmp/home-1000/run XDG_CONFIG_HOME=/tmp/home-1000/config
S=/tmp/srv
/usr/bin/pipewire > $S/pipewire.log 2>&1 &
/usr/bin/wireplumber > $S/wireplumber.log 2>&1 &
/usr/bin/pipewire-pulse > $S/pipewire-pulse.log 2>&1 &
n=0
until /usr/bin/pactl list short sources 2>/dev/null | grep -q alsa_input; do
    n=$((n + 1))
    [ $n -gt 300 ] && break
    sleep 0.1
done
/usr/bin/pactl info > $S/info.txt 2>&1
# A new sink starts at WirePlumber's 40 %: the test's levels are the loop's alone.
/usr/bin/pactl set-sink-volume @DEFAULT_SINK@ 100%
/usr/bin/pactl set-source-volume @DEFAULT_SOURCE@ 100%
/usr/bin/pactl list sources > $S/sources.txt 2>&1
/usr/bin/pactl list sinks > $S/sinks.txt 2>&1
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
