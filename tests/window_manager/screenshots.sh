#!/usr/bin/env bash
# Takes the program's screenshots of the exam room's windows (--show) under a
# real window manager (openbox on a private Xvfb) and checks that each shows
# the window: a picture of a window not yet on the screen reads black.
# Usage: screenshots.sh PROGRAM_FOLDER
set -euo pipefail
programFolder=$1

work=$(mktemp -d)
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "screenshots: $*" >&2
    exit 1
}

# Runs the command until it succeeds, for at most $1 seconds.
waitFor() {
    local end=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS < end)) || return 1
        sleep 0.1
    done
}

# Its own copy of the program folder: the build's bank and settings stay as
# they are, and no other copy's lock counts.
cp -r "$programFolder" "$work/bin"
rm -f "$work/bin/morrowquill.lock" "$work/bin/window.ini"

Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
waitFor 20 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
wmRunning() { [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"window id"* ]]; }
waitFor 20 wmRunning || fail "openbox did not start: $(cat "$work/openbox.log")"

[[ $(id -u) -ne 0 ]] || export QTWEBENGINE_DISABLE_SANDBOX=1
for shown in settings login candidate exam; do
    shot="$work/$shown.png"
    timeout 90 "$work/bin/morrowquill" --screenshot "$shot" --show "$shown" \
        >"$work/$shown.log" 2>&1 || fail "--show $shown failed: $(cat "$work/$shown.log")"
    [[ -s $shot ]] || fail "--show $shown saved no picture"
    # A window's picture has many colours and is not dark as a whole; one
    # taken before the window is on the screen is black.
    read -r colours mean < <(identify -format '%k %[fx:mean]\n' "$shot")
    ((colours >= 64)) || fail "--show $shown: a picture of $colours colours"
    awk -v mean="$mean" 'BEGIN { exit !(mean > 0.1) }' || fail "--show $shown: a dark picture ($mean)"
    # The program ends between pictures, and so does its lock.
    rm -f "$work/bin/morrowquill.lock"
done
echo "screenshots: every window of the exam room is in its picture"
