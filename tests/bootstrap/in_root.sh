#!/bin/sh
# Runs as root inside a throw-away Debian root that holds only the essential packages and apt, with
# the source tree at /src: what each package set would take from there, then the run set for real,
# the build, and the program started offscreen and stopped. Results are lines "@@ <key> <value>".
set -eu
cd /src
# The root is a machine without a display: the run set then has Xvfb and openbox.
unset DISPLAY WAYLAND_DISPLAY
export DEBIAN_FRONTEND=noninteractive
# The root is thrown away: dpkg need not wait for the disk after every file.
echo force-unsafe-io >/etc/dpkg/dpkg.cfg.d/unsafe-io
apt-get update -qq

# Packages apt would install for a set, and the bytes it would download.
measure() {
    name=$1
    shift
    count=$(apt-get install -s --no-install-recommends "$@" | grep -c '^Inst ' || true)
    bytes=$(apt-get install -qq --print-uris --no-install-recommends "$@" |
        awk '{ sum += $3 } END { print sum + 0 }')
    echo "@@ measure $name $count $bytes"
}
# shellcheck disable=SC2046 # one word a package
measure run $(scripts/deps --list)
# shellcheck disable=SC2046
measure run-with-display $(DISPLAY=:0 scripts/deps --list)
# shellcheck disable=SC2046
measure test $(scripts/deps --test --list)

seconds() { date +%s.%N; }
t0=$(seconds)
log=$(mktemp)
if ! scripts/deps >"$log" 2>&1; then
    cat "$log"
    exit 1
fi
t1=$(seconds)
cat "$log"
grep -E 'newly installed|^Need to get' "$log" | sed 's/^/@@ apt /'
scripts/build
t2=$(seconds)
# Once installed, the step has nothing to do.
echo "@@ deps-again $(scripts/deps 2>&1 | wc -l)"
echo "@@ seconds deps $(awk "BEGIN { print $t1 - $t0 }")"
echo "@@ seconds build $(awk "BEGIN { print $t2 - $t1 }")"
# The X11 shell is built only where XCB's development files are found.
ldd build/wavedeck | awk '{ print "@@ linked " $1 }'
dpkg-query -W -f '${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" { print "@@ installed " $2 }'

# The program on the offscreen platform with the simulated card, until its start-up tuning ends
# with the tuning's rest value; then stopped as a desktop's logout stops it.
run=$(mktemp -d)
mkdir -m 700 "$run/runtime"
QT_QPA_PLATFORM=offscreen WAVEDECK_CARD=simulated WAVEDECK_PORT_TRACE="$run/trace" \
    XDG_CONFIG_HOME="$run/config" XDG_RUNTIME_DIR="$run/runtime" \
    build/wavedeck 2>"$run/stderr" &
pid=$!
polls=0
until grep -q ' 0xE8$' "$run/trace" 2>/dev/null; do
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "@@ ended-early"
        break
    fi
    polls=$((polls + 1))
    if [ $polls -gt 600 ]; then
        echo "@@ no-start-up"
        break
    fi
    sleep 0.05
done
grep -q ' 0xE8$' "$run/trace" 2>/dev/null && echo "@@ tuned"
kill -TERM "$pid" 2>/dev/null || true
status=0
wait "$pid" || status=$?
echo "@@ stopped $status"
sed 's/^/@@ stderr /' "$run/stderr"
echo "@@ stored $(tr -d '\n' <"$run/config/ZYN/WAVEDECK.json" 2>/dev/null)"
