#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Quorvel developers
"""What a screen reader gets from the program over AT-SPI: the main window as a frame, the About
window as a dialog whose OK is a button it can press, and each new status as a name change of a
status bar that does not take focus. Starts the program (the first argument) once it listens, as
a screen reader that runs already does, and ends it by its exit button."""

import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

MAIN_TITLE = "Quorvel-批量文件改名"
failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def pump(until, seconds=20):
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


def press(node):
    node.do_action(0)


heard = []


def on_name_change(event):
    try:
        heard.append((event.source.get_role(), event.source.get_name()))
    except GLib.Error:
        pass  # an object that has gone since, such as a closed window's


listener = Atspi.EventListener.new(on_name_change)
listener.register("object:property-change:accessible-name")
pump(lambda: False, seconds=0.5)
environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
program = subprocess.Popen([sys.argv[1]], env=environment)

main = pump(lambda: window_titled(MAIN_TITLE))
check(main is not None, "the main window reaches AT-SPI")
if main is None:
    program.kill()
    program.wait()
    sys.exit(1)
check(main.get_role() == Atspi.Role.FRAME, "the main window is a frame")
status = find(main, Atspi.Role.STATUS_BAR)
check(status is not None, "the status line is a status bar")
rename = find(main, Atspi.Role.PUSH_BUTTON, "确定改名")
check(rename is not None, "the rename button is a push button")

press(rename)
said = "状态栏：改名处理结束,请查看!"
check(pump(lambda: (Atspi.Role.STATUS_BAR, said) in heard) is True, "the status bar's name change is told: " + said)
check(not status.get_state_set().contains(Atspi.StateType.FOCUSED), "the status bar is told without taking focus")

press(find(main, Atspi.Role.PUSH_BUTTON, "关于"))
about = pump(lambda: window_titled("关于"))
check(about is not None and about.get_role() == Atspi.Role.DIALOG, "the About window is a dialog")
ok = find(about, Atspi.Role.PUSH_BUTTON, "确定") if about else None
check(ok is not None and ok.get_state_set().contains(Atspi.StateType.FOCUSABLE), "its OK is a focusable button")
if ok is not None:
    press(ok)
    check(pump(lambda: window_titled("关于") is None) is True, "pressing its OK closes it")

press(find(main, Atspi.Role.PUSH_BUTTON, "退出"))
try:
    check(program.wait(timeout=20) == 0, "the exit button ends the program with code 0")
except subprocess.TimeoutExpired:
    check(False, "the exit button ends the program")
    program.kill()
    program.wait()
sys.exit(1 if failures else 0)
