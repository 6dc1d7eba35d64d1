#!/usr/bin/env bash
# Takes the program's screenshots of the exam room's windows (--show) under a
# real window manager (openbox on a private Xvfb) and checks that each shows
# the window: a picture of a window not yet on the screen reads black.
# Usage: screenshots.sh PROGRAM_FOLDER
set -euo pipefail
. "$(dirname "$0")/../support/x_session.sh" screenshots "$1" 1366x768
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
