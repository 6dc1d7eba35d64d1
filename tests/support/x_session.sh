# Sourced by the scripts that run the program under a real window manager:
# a scratch folder with its own copy of the program folder (the build's bank
# and settings stay as they are, and no other copy's lock counts), a private
# Xvfb screen and openbox, all ended when the script exits.
# Usage: . x_session.sh NAME PROGRAM_FOLDER SCREEN_SIZE   (e.g. 1366x768)
# Leaves: $work, $work/bin (the copy), DISPLAY, and the helpers fail, waitFor.

sessionName=$1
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
    echo "$sessionName: $*" >&2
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

cp -r "$2" "$work/bin"
rm -f "$work/bin/morrowquill.lock" "$work/bin/window.ini"

Xvfb -displayfd 3 -screen 0 "$3x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
waitFor 20 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"

# A window manager, which places and activates the windows the program opens.
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
wmRunning() { [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"window id"* ]]; }
waitFor 20 wmRunning || fail "openbox did not start: $(cat "$work/openbox.log")"

# As root, the browser's sandbox cannot start.
[[ $(id -u) -ne 0 ]] || export QTWEBENGINE_DISABLE_SANDBOX=1
