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

from at_spi_checking import MAIN_TITLE, Atspi, GLib, check, find, pump, verdict, window_titled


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
verdict()
