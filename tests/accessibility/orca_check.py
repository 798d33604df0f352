#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Quorvel developers
"""What Orca itself says while a user does the README's whole job from the keyboard: the status
after choosing files, after the rename and after Ctrl+Z, the file-selection window's count, the
value of each drop-down box when focused and when changed, and a marked row's reason when moving
down onto the row, before the rename and after it. Orca runs with no speech output: its debug log
records each text it would speak ("SPEECH OUTPUT: '...'"). The keys go through the X server as a
user's would; AT-SPI tells the script only which control has the focus, so that it can wait for
it. The first argument is the program; it starts in the current folder."""

import os
import re
import subprocess
import sys
import time

from at_spi_checking import MAIN_TITLE, PATIENCE, Atspi, check, find, pump, verdict, window_titled


class OrcaLog:
    """What Orca would have spoken, read from its debug log as it grows."""

    def __init__(self, path):
        self.path = path

    def spoken(self):
        with open(self.path, encoding="utf-8", errors="replace") as log:
            text = log.read().replace("\r", "")
        return re.findall(r"SPEECH OUTPUT: '(.*)'", text)

    def mark(self):
        return len(self.spoken())

    def heard(self, since, *parts):
        """The first text spoken after the mark that holds every part."""
        for said in self.spoken()[since:]:
            if all(part in said for part in parts):
                return said
        return None

    def settle(self, quiet=1.5, seconds=PATIENCE):
        """Waits until the log has not grown for a while: Orca has said all it had to."""
        size, since = -1, time.monotonic()
        deadline = since + seconds
        while time.monotonic() < deadline:
            now = os.path.getsize(self.path)
            if now != size:
                size, since = now, time.monotonic()
            elif time.monotonic() - since >= quiet:
                return
            pump(lambda: False, seconds=0.1)

    def heard_in_turn(self, since, name, value):
        """Whether the value was said with the name, or as the next text."""
        spoken = self.spoken()[since:]
        return any(name in said and any(value in text for text in spoken[index:index + 2])
                   for index, said in enumerate(spoken))

    def wait(self, since, *parts, seconds=PATIENCE):
        return pump(lambda: self.heard(since, *parts), seconds)


def key(*names):
    subprocess.run(["xdotool", "key", "--delay", "60", *names], check=True)


def press(orca, *names):
    """Presses the keys and waits until Orca has said all it says about them: until its log has
    stopped growing for a while."""
    key(*names)
    orca.settle()


def move_focus_to(orca, name, keys=("Tab",), tries=16):
    """Presses the keys until Orca names the control of that name."""
    for _ in range(tries):
        mark = orca.mark()
        press(orca, *keys)
        if any(said.startswith(name) for said in orca.spoken()[mark:]):
            return True
    return False


def check_spoken_once(orca, mark, text, what):
    """Orca says text after the mark, and says it once."""
    check(orca.wait(mark, text) is not None, what + " is spoken")
    orca.settle()
    said = [spoken for spoken in orca.spoken()[mark:] if text in spoken]
    check(len(said) == 1, what + " is spoken once: %r" % said)


def check_reason_heard_moving_down(orca, reason, row):
    """From the table's row above, Down onto the row: Orca says its reason."""
    check(move_focus_to(orca, "改名表"), "the table takes the focus")
    press(orca, "Up")
    mark = orca.mark()
    press(orca, "Down")
    check(orca.wait(mark, reason) is not None, row + " says its reason when moving down onto it")


def volume_of(folder):
    while not os.path.ismount(folder):
        folder = os.path.dirname(folder)
    return folder


def main():
    program, log_path = sys.argv[1], sys.argv[2]
    orca = OrcaLog(log_path)
    # Two files, numbered with increment 0: the second row's new name is the first row's, so it
    # is marked before the rename and fails in it, while the first is renamed and can be undone.
    for name in ("a.bmp", "b.bmp"):
        with open(name, "w") as file:
            file.write(name)
    folder = os.getcwd()

    environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    app = subprocess.Popen([program], env=environment)
    try:
        run_job(orca, folder)
    finally:
        if app.poll() is None:
            app.kill()
        app.wait()


def run_job(orca, folder):
    mark = orca.mark()
    main_window = pump(lambda: window_titled(MAIN_TITLE))
    check(main_window is not None, "the main window reaches AT-SPI")
    if main_window is None:
        return
    check(orca.wait(mark, MAIN_TITLE) is not None, "Orca presents the main window")
    orca.settle()

    # Space on "选择文件": the file-selection window opens with its drive box.
    check(orca.wait(mark, "选择文件") is not None, "选择文件 has the focus")
    mark = orca.mark()
    press(orca, "space")
    check(pump(lambda: window_titled("选择改名文件")) is not None, "the file-selection window opens")
    drive = volume_of(folder)
    check(move_focus_to(orca, "驱动器", keys=("shift+Tab",)), "the drive box takes the focus")
    check(orca.heard_in_turn(mark, "驱动器 combo box", drive), "the drive box says its value when focused: " + drive)

    check(move_focus_to(orca, "文件类型"), "the file-type box takes the focus")
    check(orca.heard_in_turn(mark, "文件类型 combo box", "*.bmp"), "the file-type box says its value when focused: *.bmp")
    mark = orca.mark()
    press(orca, "Down")
    check(orca.wait(mark, "*.jpg") is not None, "the file-type box says its new value: *.jpg")
    mark = orca.mark()
    press(orca, "Up")
    check(orca.wait(mark, "*.bmp") is not None, "the file-type box says its new value: *.bmp")

    # The file list, Ctrl+A: the window's own count; Enter: the main window's status.
    check(move_focus_to(orca, "文件列表", keys=("shift+Tab",)), "the file list takes the focus")
    mark = orca.mark()
    press(orca, "ctrl+a")
    check(orca.wait(mark, "共选中 2 个文件") is not None, "the count of the file-selection window is spoken")
    mark = orca.mark()
    press(orca, "Return")
    check(orca.wait(mark, "共选择 2 个文件") is not None, "the count of chosen files is spoken in the main window")
    orca.settle()
    spoken = orca.spoken()[mark:]
    said_last = [index for index, said in enumerate(spoken) if "共选择 2 个文件" in said or MAIN_TITLE in said]
    check(bool(said_last) and "共选择 2 个文件" in spoken[said_last[-1]],
          "the count comes after the main window is presented again, which would cut it off")

    # 自动编号 with increment 0: the second row is marked.
    check(move_focus_to(orca, "自动编号"), "自动编号 takes the focus")
    press(orca, "space")
    check(pump(lambda: window_titled("自动编号改名")) is not None, "the numbering dialog opens")
    check(move_focus_to(orca, "递增量"), "the increment box takes the focus")
    # A key can be lost on a busy machine while the accessibility bus keeps the program waiting:
    # the increment is typed until the box holds it.
    increment = find(window_titled("自动编号改名"), Atspi.Role.SPIN_BUTTON)
    for _ in range(5):
        press(orca, "ctrl+a")
        press(orca, "0")
        if increment is None or Atspi.Value.get_current_value(increment) == 0:
            break
    check(increment is not None and Atspi.Value.get_current_value(increment) == 0, "the increment box holds 0")
    press(orca, "Return")
    check(pump(lambda: window_titled("自动编号改名") is None) is True, "the numbering dialog closes")

    reason = "与第 1 行的新文件名相同"
    check_reason_heard_moving_down(orca, reason, "the marked row")
    mark = orca.mark()
    press(orca, "Right")
    check(orca.wait(mark, reason) is not None, "a cell of the marked row says the reason when moving along it")

    check(move_focus_to(orca, "确定改名", keys=("shift+Tab",)), "确定改名 takes the focus")
    mark = orca.mark()
    press(orca, "space")
    check_spoken_once(orca, mark, "改名处理结束,请查看!", "the end of the rename")
    progress = [said for said in orca.spoken()[mark:] if "正在改名" in said]
    check(len(progress) <= 1, "the rename's progress is spoken at most once: %r" % progress)

    check_reason_heard_moving_down(orca, reason, "after the rename, the failed row")

    mark = orca.mark()
    press(orca, "ctrl+z")
    check_spoken_once(orca, mark, "撤销改名结束,请查看!", "the end of the undo")

    check(move_focus_to(orca, "退出"), "退出 takes the focus")
    press(orca, "space")


if __name__ == "__main__":
    main()
    verdict()
