# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Quorvel developers
"""What the screen-reader checks share: their verdicts, waiting on AT-SPI's events, and finding the
program's windows and controls in its accessibility tree."""

import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

MAIN_TITLE = "Quorvel-批量文件改名"
# Generous: the machine may be busy with other builds.
PATIENCE = 60
failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def pump(until, seconds=PATIENCE):
    """Handles AT-SPI events until the condition holds or the time is up."""
    deadline = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < deadline:
        while context.pending():
            context.iteration(False)
        found = until()
        if found:
            return found
        time.sleep(0.05)
    return until()


def children(node):
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        if child is not None:
            yield child


def find(node, role, name=None, depth=8):
    if node is None or depth < 0:
        return None
    for child in children(node):
        if child.get_role() == role and (name is None or child.get_name() == name):
            return child
        found = find(child, role, name, depth - 1)
        if found is not None:
            return found
    return None


def window_titled(title):
    for app in children(Atspi.get_desktop(0)):
        for window in children(app):
            if window.get_name() == title:
                return window
    return None


def verdict():
    """Exits with the checks' verdict."""
    sys.exit(1 if failures else 0)
