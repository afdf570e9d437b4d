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
