#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Quorvel developers
# Runs Orca and the program on an X server, a D-Bus bus and an accessibility bus of their own,
# with a home folder of their own, and checks what Orca would speak (orca_check.py). Orca runs
# without a speech server: its debug log records what it would say. Everything started here
# ends with the script.
set -euo pipefail
program=$(realpath "$1")
if ! command -v Xvfb dbus-run-session openbox obxprop orca xdotool script >/dev/null ||
    ! /usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null; then
    echo "skipped: needs Xvfb, dbus-run-session, openbox, orca, xdotool and AT-SPI for Python (scripts/install-dependencies --tests)"
    exit 77
fi
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${QUORVEL_OWN_BUS:-}" ]; then
    work=$(mktemp -d)
    mkdir -m 700 "$work/home" "$work/runtime"
    # The buses, Orca and its settings keep their files in the test's own folder: the session
    # bus starts the accessibility bus with this environment. GLib's virtual file systems, which
    # Orca's toolkit would start over the bus, stay off.
    status=0
    env QUORVEL_OWN_BUS="$work" HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" \
        XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
        XDG_CACHE_HOME="$work/home/.cache" LANG=C.UTF-8 LANGUAGE= \
        GIO_USE_VFS=local GIO_USE_VOLUME_MONITOR=unix GVFS_DISABLE_FUSE=1 \
        dbus-run-session -- "$0" "$@" || status=$?
    rm -rf "$work"
    exit $status
fi

work=$QUORVEL_OWN_BUS
xserver=
windows=
orca=
finish() {
    # Orca runs in the terminal's own session, as script's child.
    [ -n "$orca" ] && kill -9 $(pgrep -P "$orca") "$orca" 2>/dev/null || true
    [ -n "$windows" ] && kill "$windows" 2>/dev/null || true
    [ -n "$xserver" ] && kill "$xserver" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap finish EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xserver=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
for _ in $(seq 600); do obxprop --root >/dev/null 2>&1 && break; sleep 0.1; done

# A window manager gives the keyboard to each window that opens, as a desktop does; openbox
# gives up on a server that does not take it yet, so it is started again until it is up.
for _ in 1 2 3; do
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    windows=$!
    for _ in $(seq 600); do
        kill -0 "$windows" 2>/dev/null || break
        obxprop --root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q _NET_SUPPORTING_WM_CHECK && break
        sleep 0.1
    done
    kill -0 "$windows" 2>/dev/null && break
    windows=
done
if [ -z "$windows" ]; then
    echo "openbox did not start:" >&2
    cat "$work/openbox.log" >&2
    exit 1
fi

# Orca writes its log through a buffer, except to a terminal: script(1) gives it one, so that
# each line is there as soon as Orca speaks it. Without a speech server Orca still logs each
# text; SPEECHD_CMD keeps the speech client from starting one.
SPEECHD_CMD=/bin/false script -qfec \
    "exec orca --replace --user-prefs='$work/orca-settings' --debug-file=/dev/stdout" /dev/null \
    >"$work/orca.log" 2>&1 &
orca=$!
for _ in $(seq 600); do grep -q "SPEECH OUTPUT" "$work/orca.log" && break; sleep 0.1; done
if ! grep -q "SPEECH OUTPUT" "$work/orca.log"; then
    echo "Orca did not start:" >&2
    tail -n 40 "$work/orca.log" >&2
    exit 1
fi

mkdir "$work/files"
cd "$work/files"
status=0
PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 "$here/orca_check.py" "$program" "$work/orca.log" || status=$?
if [ $status -ne 0 ]; then
    echo "--- what Orca would have spoken:"
    grep -a "SPEECH OUTPUT" "$work/orca.log" | tr -d '\r' | sed 's/^[0-9:. -]*//'
fi
exit $status
