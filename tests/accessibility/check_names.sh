#!/usr/bin/env bash
# Starts a private X server and D-Bus session and walks the program's
# windows over the accessibility bus (check_names.py).
# Usage: check_names.sh PROGRAM_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/x_session.sh" "accessibility check" "$1" 1366x768
# The program starts as a user starts it: nothing in its environment is
# about accessibility (check_names.py turns it on as a screen reader does).
unset QTWEBENGINE_CHROMIUM_FLAGS QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY QT_LINUX_ACCESSIBILITY_ALWAYS_ON \
    QT_ACCESSIBILITY
export HOME=$work XDG_RUNTIME_DIR=$work
# Debian's own Python, where the AT-SPI bindings are installed.
timeout 150 dbus-run-session -- /usr/bin/python3 "$here/check_names.py" "$work/bin/morrowquill" \
    </dev/null
