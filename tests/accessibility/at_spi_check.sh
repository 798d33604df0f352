#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Quorvel developers
# Runs the program on an X server and a D-Bus bus of its own and checks, through AT-SPI as a
# screen reader reads it, what it says. Everything started here ends with the script.
set -euo pipefail
program=$(realpath "$1")
if ! command -v Xvfb dbus-run-session >/dev/null ||
    ! /usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null; then
    echo "skipped: needs Xvfb, dbus-run-session and AT-SPI for Python (scripts/install-dependencies --tests)"
    exit 77
fi
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${QUORVEL_OWN_BUS:-}" ]; then
    exec env QUORVEL_OWN_BUS=1 dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
xserver=
finish() {
    [ -n "$xserver" ] && kill "$xserver" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xserver=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"

mkdir "$work/files"
cd "$work/files"
PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 "$here/at_spi_check.py" "$program"
