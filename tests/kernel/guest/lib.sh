# Shared by the guest scripts (busybox sh).
W=/opt/wd
as_user() {
    /usr/bin/setpriv --reuid=1000 --regid=1000 --clear-groups -- "$@"
}
# case NAME COMMAND...: runs the command, output and status into /out.
case_() {
    _name=$1
    shift
    "$@" > /out/$_name.txt 2>&1
    echo $? > /out/$_name.status
}
# The program as a user starts it: offscreen, its own settings and runtime folder. It takes
# the place of the calling shell, so that a stop sent to a background job reaches it.
program_env() {
    _home=/tmp/home-$(id -u)
    mkdir -p $_home/config $_home/run
    chmod 700 $_home/run
    exec env HOME=$_home XDG_CONFIG_HOME=$_home/config XDG_RUNTIME_DIR=$_home/run \
        QT_QPA_PLATFORM=offscreen DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent "$@"
}
# The program up long enough to say which card it drives, then stopped as a logout stops it.
program_until_announced() {
    _log=/tmp/program.$$.log
    program_env "$@" > $_log 2>&1 &
    _pid=$!
    _n=0
    while ! grep -q 'driving the' $_log && kill -0 $_pid 2>/dev/null && [ $_n -lt 200 ]; do
        sleep 0.1
        _n=$((_n + 1))
    done
    kill -TERM $_pid 2>/dev/null
    wait $_pid
    _status=$?
    cat $_log
    return $_status
}

# Loads vivid as one radio receiver. Its node goes to $radio and /out/radio_node.txt, found by
# the device's name: the number depends on what registered first.
load_vivid_radio() {
    load_module vivid n_devs=1 node_types=0x10 || return 1
    radio=
    for n in /sys/class/video4linux/radio*; do
        grep -q '^vivid-.*rad-rx' $n/name 2>/dev/null && radio=/dev/$(basename $n)
    done
    echo "$radio" > /out/radio_node.txt
}

# The user's sound server, as on a desktop: prepare_sound_server (as root, after the sound
# modules) sets up what PipeWire and WirePlumber ask of a session; start_sound_server (as the
# user, inside dbus-run-session) starts PipeWire, WirePlumber and pipewire-pulse, waits for the
# loopback card's source, and sets the sink and source to 100 % (a new sink starts at
# WirePlumber's 40 %), so that the levels measured are the loop's alone. Logs go to /tmp/srv.
prepare_sound_server() {
    chmod 666 /dev/snd/*
    # A machine id, logind's folders, and udev's word that each sound card is set up (no
    # udevd runs here).
    echo 0123456789abcdef0123456789abcdef > /etc/machine-id
    mkdir -p /run/systemd/seats /run/systemd/sessions /run/systemd/users /run/udev/data
    for _c in /sys/class/sound/card*; do
        printf 'I:1\nE:SOUND_INITIALIZED=1\n' > /run/udev/data/+sound:$(basename $_c)
    done
    _home=/tmp/home-1000
    mkdir -p $_home/run $_home/config /tmp/srv
    # WirePlumber's settings, with two changed: it gives ALSA devices in a virtual machine
    # 8192 frames of headroom (170 ms more in the sink's buffer, which a mute then waits for),
    # where this guest stands in for a desktop machine; and its card profiles (ACP), whose
    # probing of every PCM name of the loopback card now and then stalled WirePlumber for good
    # under emulation, give way to a node for each PCM (hw:0,0 and hw:0,1).
    cp -r /usr/share/wireplumber $_home/config/wireplumber
    sed -i -e 's/\["api.alsa.headroom"\] = 8192/["api.alsa.headroom"] = 0/' \
        -e 's/\["api.alsa.use-acp"\] = true/["api.alsa.use-acp"] = false/' \
        $_home/config/wireplumber/main.lua.d/50-alsa-config.lua
    chmod 700 $_home/run
    chown -R 1000:1000 $_home /tmp/srv
}
start_sound_server() {
    export HOME=/tmp/home-1000 XDG_RUNTIME_DIR=/tmp/home-1000/run \
        XDG_CONFIG_HOME=/tmp/home-1000/config
    /usr/bin/pipewire > /tmp/srv/pipewire.log 2>&1 &
    /usr/bin/wireplumber > /tmp/srv/wireplumber.log 2>&1 &
    /usr/bin/pipewire-pulse > /tmp/srv/pipewire-pulse.log 2>&1 &
    _n=0
    until /usr/bin/pactl list short sources 2>/dev/null | grep -q alsa_input; do
        _n=$((_n + 1))
        [ $_n -gt 300 ] && break
        sleep 0.1
    done
    /usr/bin/pactl info > /tmp/srv/info.txt 2>&1
    /usr/bin/pactl set-sink-volume @DEFAULT_SINK@ 100%
    /usr/bin/pactl set-source-volume @DEFAULT_SOURCE@ 100%
    /usr/bin/pactl list sources > /tmp/srv/sources.txt 2>&1
    /usr/bin/pactl list sinks > /tmp/srv/sinks.txt 2>&1
}
