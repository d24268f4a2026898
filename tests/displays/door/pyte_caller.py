#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A BBS caller's terminal for the door's tests: pyte, fed the door's output as a code page 437
ANSI-BBS terminal shows it (the C0 pictures included), answering the door's questions as pyte
does, typing the steps' keys and writing the screen as 80 x 25 (character, attribute) cells.

usage: pyte_caller.py STEPS OUTDIR [--cterm] -- COMMAND...

STEPS is JSON: a list of {"send": TEXT, "until": TEXT, "settle": MS, "dump": NAME,
"close": true, "signal": N}. After sending, the caller waits until TEXT is on the screen (if given) and then
until the door has been quiet for MS milliseconds (300 if not given), then writes
OUTDIR/NAME.page (4000 bytes) and NAME.cursor. "close" closes the door's input (a hang-up); "signal" sends the door signal N.
At the end it writes OUTDIR/result.json (the exit status and the bytes received) and
OUTDIR/session.ans (every byte received). With --cterm the terminal answers the device
attributes questions as a CTerm with palette changes does.
"""
import json
import os
import select
import subprocess
import sys
import time

import pyte

C0_PICTURES = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
# Bytes a CTerm acts on rather than draws.
CONTROLS = {0x00, 0x07, 0x08, 0x09, 0x0A, 0x0D, 0x1B}
VGA_OF_ANSI = {"black": 0, "blue": 1, "green": 2, "cyan": 3, "red": 4, "magenta": 5,
               "brown": 6, "white": 7}


class BbsScreen(pyte.Screen):
    """pyte keeps no blink: SGR 5 and 25 are kept as italics, which ANSI-BBS never uses."""

    cterm = False

    def report_device_attributes(self, mode=0, **kwargs):
        if not self.cterm:
            return super().report_device_attributes(mode, **kwargs)
        if kwargs.get("private"):
            return
        self.write_process_input("\x1b[=67;84;101;114;109;1.328c")

    def select_graphic_rendition(self, *attrs, **kwargs):
        attrs = [3 if a == 5 else 23 if a == 25 else a for a in attrs]
        super().select_graphic_rendition(*attrs, **kwargs)


def decode(data):
    out = []
    for byte in data:
        if byte < 0x20 and byte not in CONTROLS:
            out.append(C0_PICTURES[byte])
        elif byte < 0x80:
            out.append(chr(byte))
        else:
            out.append(bytes([byte]).decode("cp437"))
    return "".join(out)


ENCODE = {}
for code in range(256):
    ENCODE[decode(bytes([code])) if code not in CONTROLS else None] = code
ENCODE.pop(None, None)


def page_of(screen):
    page = bytearray()
    for row in range(screen.lines):
        line = screen.buffer[row]
        for column in range(screen.columns):
            char = line[column]
            fg = 7 if char.fg == "default" else VGA_OF_ANSI.get(char.fg, 7)
            bg = 0 if char.bg == "default" else VGA_OF_ANSI.get(char.bg, 0)
            if char.bold:
                fg |= 8
            attribute = fg | (bg << 4) | (0x80 if char.italics else 0)
            page.append(ENCODE.get(char.data, ord("?")))
            page.append(attribute)
    return bytes(page)


def main():
    steps_path, outdir = sys.argv[1], sys.argv[2]
    command = sys.argv[sys.argv.index("--") + 1:]
    cterm = "--cterm" in sys.argv[3:sys.argv.index("--")]
    steps = json.load(open(steps_path))
    screen = BbsScreen(80, 25)
    screen.cterm = cterm
    record = open(os.path.join(outdir, "session.ans"), "wb")
    stream = pyte.Stream(screen)
    door = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, bufsize=0)
    out_fd = door.stdout.fileno()
    os.set_blocking(out_fd, False)
    received = 0

    def answer(text):
        if door.stdin and not door.stdin.closed:
            try:
                door.stdin.write(text.encode("latin-1"))
            except BrokenPipeError:
                pass

    screen.write_process_input = answer

    def pump(timeout):
        nonlocal received
        ready, _, _ = select.select([out_fd], [], [], timeout)
        if not ready:
            return False
        try:
            data = os.read(out_fd, 65536)
        except BlockingIOError:
            return False
        if not data:
            return None
        received += len(data)
        record.write(data)
        if cterm and b"\x1b[<c" in data:
            answer("\x1b[<1;2;3;4;5c")  # pyte does not know CTerm's feature question
        stream.feed(decode(data))
        return True

    def screen_text():
        return "\n".join(screen.display)

    alive = True
    for step in steps:
        if "send" in step and alive:
            answer(step["send"])
        if step.get("close"):
            door.stdin.close()
        if step.get("signal"):
            door.send_signal(step["signal"])
        deadline = time.monotonic() + 20
        if "until" in step:
            while alive and step["until"] not in screen_text() and time.monotonic() < deadline:
                if pump(0.1) is None:
                    alive = False
        settle = step.get("settle", 300) / 1000
        quiet_since = time.monotonic()
        while alive and time.monotonic() - quiet_since < settle and time.monotonic() < deadline:
            got = pump(0.05)
            if got is None:
                alive = False
            elif got:
                quiet_since = time.monotonic()
        if "dump" in step:
            with open(os.path.join(outdir, step["dump"] + ".page"), "wb") as page:
                page.write(page_of(screen))
            with open(os.path.join(outdir, step["dump"] + ".cursor"), "w") as cursor:
                cursor.write("%d %d %d\n" % (screen.cursor.x, screen.cursor.y,
                                             0 if screen.cursor.hidden else 1))
    # The door must end by itself once the steps are done; one that does not is a fault, shown
    # as exit status -1 rather than a test that never ends.
    give_up = time.monotonic() + 60
    while alive and time.monotonic() < give_up:
        if pump(1) is None:
            alive = False
    try:
        code = door.wait(timeout=max(1, give_up - time.monotonic()))
    except subprocess.TimeoutExpired:
        door.kill()
        door.wait()
        code = -1
    with open(os.path.join(outdir, "result.json"), "w") as result:
        json.dump({"exit": code, "bytes": received}, result)


if __name__ == "__main__":
    main()
