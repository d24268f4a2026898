#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A BBS caller's terminal for the door's tests: pyte, fed the door's output as a code page 437
ANSI-BBS terminal shows it (the C0 pictures included), answering the door's questions as pyte
does, typing the steps' keys and writing the screen as (character, attribute) cells.

usage: pyte_caller.py STEPS OUTDIR [--cterm | --syncterm] [--size=COLUMNSxROWS] -- COMMAND...

STEPS is JSON: a list of {"send": TEXT, "until": TEXT, "settle": MS, "dump": NAME,
"close": true, "signal": N}. After sending, the caller waits until TEXT is on the screen (if given) and then
until the door has been quiet for MS milliseconds (300 if not given), then writes
OUTDIR/NAME.page (the screen, row by row: 4000 bytes at 80 x 25) and NAME.cursor. "close" closes the door's input (a hang-up); "signal" sends the door signal N.
At the end it writes OUTDIR/result.json (the exit status and the bytes received) and
OUTDIR/session.ans (every byte received). With --cterm the terminal answers the device
attributes questions as a CTerm with palette changes does. With --syncterm it answers them as
SyncTERM does and keeps SyncTERM's status line (StatusLine below), and shows SyncTERM's
disconnect notice once the door's output has ended. The caller's last screen, once the output
has ended, is dumped as "last".
--size gives the screen another size than 80 x 25, as SyncTERM's other modes do.

Its Caller is the door's figures' caller too (bench/door_figures.py).
"""
import json
import os
import select
import subprocess
import sys
import time

import re

import pyte

C0_PICTURES = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
# Bytes a CTerm acts on rather than draws.
CONTROLS = {0x00, 0x07, 0x08, 0x09, 0x0A, 0x0D, 0x1B}
VGA_OF_ANSI = {"black": 0, "blue": 1, "green": 2, "cyan": 3, "red": 4, "magenta": 5,
               "brown": 6, "white": 7}


class BbsScreen(pyte.Screen):
    """pyte keeps no blink: SGR 5 and 25 are kept as italics, which ANSI-BBS never uses."""

    cterm = False
    attributes = "\x1b[=67;84;101;114;109;1.328c"

    def report_device_attributes(self, mode=0, **kwargs):
        if not self.cterm:
            return super().report_device_attributes(mode, **kwargs)
        if kwargs.get("private"):
            return
        self.write_process_input(self.attributes)

    def select_graphic_rendition(self, *attrs, **kwargs):
        attrs = [3 if a == 5 else 23 if a == 25 else a for a in attrs]
        super().select_graphic_rendition(*attrs, **kwargs)


class StatusLine:
    """SyncTERM's status line, as its terminal (cterm) keeps it: shown on the 25th row at the
    start, so that the door has 24 rows. CSI 0$~ hides it and gives the row to the door, blank;
    CSI 1$~ shows it again: the door keeps its first 24 rows, the cursor stays within them, and
    the 25th row shows SyncTERM's own line. When the line drops, SyncTERM puts its disconnect
    notice on the 25th row: in place of the status line, or, with none, after scrolling the
    door's rows up by one."""

    SHOWN, HIDDEN = b"\x1b[1$~", b"\x1b[0$~"
    TEXT = " status line: 00:00:00 connected ".center(80)
    DISCONNECTED = "Disconnected: Enter exits, F1 details".center(80)

    def __init__(self, screen):
        self.screen = screen
        self.row = self.TEXT
        self.set_rows(24)

    def set_rows(self, rows):
        screen = self.screen
        screen.lines = rows
        for row in list(screen.buffer):
            if row >= rows:
                del screen.buffer[row]
        screen.set_margins()
        screen.cursor.y = min(screen.cursor.y, rows - 1)
        screen.dirty.update(range(rows))

    def take(self, sequence):
        self.set_rows(24 if sequence == self.SHOWN else 25)
        self.row = self.TEXT if sequence == self.SHOWN else None

    def disconnect(self):
        if self.row is None:
            self.screen.cursor_position(25, 1)
            self.screen.index()
            self.set_rows(24)
        self.row = self.DISCONNECTED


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


def cells_of(line, columns):
    """One row of the screen as (code page 437 character, attribute) cells."""
    cells = bytearray()
    for column in range(columns):
        char = line[column]
        fg = 7 if char.fg == "default" else VGA_OF_ANSI.get(char.fg, 7)
        bg = 0 if char.bg == "default" else VGA_OF_ANSI.get(char.bg, 0)
        if char.bold:
            fg |= 8
        cells.append(ENCODE.get(char.data, ord("?")))
        cells.append(fg | (bg << 4) | (0x80 if char.italics else 0))
    return cells


def page_of(screen):
    page = bytearray()
    for row in range(screen.lines):
        page += cells_of(screen.buffer[row], screen.columns)
    status = getattr(screen, "status", None)
    if status is not None and status.row is not None:
        # SyncTERM's own line, black on light gray.
        for character in status.row:
            page += bytes([ENCODE.get(character, ord("?")), 0x70])
    return bytes(page)


FEATURE_QUESTION = b"\x1b[<c"
PICTURE_START, PICTURE_END = b"\x1bP", b"\x1b\\"
CTERM_SEQUENCES = (StatusLine.SHOWN, StatusLine.HIDDEN, FEATURE_QUESTION, PICTURE_START)
CTERM_SEQUENCE = re.compile(b"(" + b"|".join(re.escape(s) for s in CTERM_SEQUENCES) + b")")


class Caller:
    """A door on pipes, with a BbsScreen as the caller's terminal. With `bps` the door's output
    is taken no faster than a line of that many bits a second carries it, ten bits a byte.
    Every byte received goes to `record` too, when given."""

    def __init__(self, command, cterm=False, bps=None, record=None, syncterm=False, columns=80,
                 rows=25):
        self.screen = BbsScreen(columns, rows)
        cterm = cterm or syncterm
        self.screen.cterm = cterm
        # pyte draws no pixels: no 4 (sixels) in a plain CTerm's features.
        self.features = "\x1b[<1;2;3;5c"
        self.status = None
        if syncterm:
            self.screen.attributes = "\x1b[=67;84;101;114;109;1;332c"
            self.features = "\x1b[<0;1;2;3;4;5;6;7;8c"
            self.status = self.screen.status = StatusLine(self.screen)
        self.held = b""
        self.in_picture = False
        self.screen.write_process_input = self.answer
        self.stream = pyte.Stream(self.screen)
        self.door = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     bufsize=0)
        self.out_fd = self.door.stdout.fileno()
        os.set_blocking(self.out_fd, False)
        self.cterm = cterm
        self.bps = bps
        self.record = record
        self.received = 0

    def type(self, keys):
        """Sends the bytes `keys` to the door, unless it has ended or its input is closed."""
        if self.door.stdin and not self.door.stdin.closed:
            try:
                self.door.stdin.write(keys)
            except BrokenPipeError:
                pass

    def answer(self, text):
        self.type(text.encode("latin-1"))

    def read(self, timeout):
        """Takes in what the door sends within `timeout` seconds: True when something came,
        False when nothing did, None once the door's output has ended."""
        ready, _, _ = select.select([self.out_fd], [], [], timeout)
        if not ready:
            return False
        want = 65536 if self.bps is None else max(1, self.bps // 10 // 20)
        try:
            data = os.read(self.out_fd, want)
        except BlockingIOError:
            return False
        if not data:
            return None
        self.received += len(data)
        if self.record is not None:
            self.record.write(data)
        if self.status is not None:
            self.take_with_status_line(data)
        else:
            if self.cterm and b"\x1b[<c" in data:
                self.answer(self.features)  # pyte does not know CTerm's feature question
            self.stream.feed(decode(data))
        if self.bps is not None:
            time.sleep(len(data) * 10 / self.bps)
        return True

    def take_with_status_line(self, data):
        """Feeds pyte what it draws, and acts on the status line's sequences and the feature
        question itself, in their place in the stream, however the reads split them. pyte
        draws no pixels: a sixel picture leaves the cells as they were."""
        data = self.held + data
        self.held = b""
        while data:
            if self.in_picture:
                end = data.find(PICTURE_END)
                if end < 0:
                    self.held = data[-1:] if data.endswith(b"\x1b") else b""
                    return
                data = data[end + len(PICTURE_END):]
                self.in_picture = False
                continue
            found = CTERM_SEQUENCE.search(data)
            if found is None:
                # What may be the start of one is kept for the next read.
                for keep in range(min(len(data), len(StatusLine.SHOWN) - 1), 0, -1):
                    if any(whole.startswith(data[-keep:]) for whole in CTERM_SEQUENCES):
                        data, self.held = data[:-keep], data[-keep:]
                        break
                self.stream.feed(decode(data))
                return
            self.stream.feed(decode(data[:found.start()]))
            sequence = found.group(0)
            if sequence in (StatusLine.SHOWN, StatusLine.HIDDEN):
                self.status.take(sequence)
            elif sequence == FEATURE_QUESTION:
                self.answer(self.features)
            else:
                self.in_picture = True
            data = data[found.end():]

    def pump(self, seconds):
        """Takes in what the door sends for `seconds`, or until its output ends."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if self.read(max(0, end - time.monotonic())) is None:
                return

    def text(self):
        return "\n".join(self.screen.display)

    def wait_for(self, text, seconds=120):
        """Whether `text` came on the screen within `seconds`."""
        end = time.monotonic() + seconds
        while text not in self.text() and time.monotonic() < end:
            self.pump(0.05)
        return text in self.text()


def main():
    steps_path, outdir = sys.argv[1], sys.argv[2]
    command = sys.argv[sys.argv.index("--") + 1:]
    options = sys.argv[3:sys.argv.index("--")]
    columns, rows = 80, 25
    for option in options:
        if option.startswith("--size="):
            columns, rows = (int(n) for n in option[len("--size="):].split("x"))
    steps = json.load(open(steps_path))
    record = open(os.path.join(outdir, "session.ans"), "wb")
    caller = Caller(command, cterm="--cterm" in options, record=record,
                    syncterm="--syncterm" in options, columns=columns, rows=rows)
    door, screen = caller.door, caller.screen

    def dump(name):
        with open(os.path.join(outdir, name + ".page"), "wb") as page:
            page.write(page_of(screen))
        with open(os.path.join(outdir, name + ".cursor"), "w") as cursor:
            cursor.write("%d %d %d\n" % (screen.cursor.x, screen.cursor.y,
                                         0 if screen.cursor.hidden else 1))

    alive = True
    for step in steps:
        if "send" in step and alive:
            caller.answer(step["send"])
        if step.get("close"):
            door.stdin.close()
        if step.get("signal"):
            door.send_signal(step["signal"])
        deadline = time.monotonic() + 20
        if "until" in step:
            while alive and step["until"] not in caller.text() and time.monotonic() < deadline:
                if caller.read(0.1) is None:
                    alive = False
        settle = step.get("settle", 300) / 1000
        quiet_since = time.monotonic()
        while alive and time.monotonic() - quiet_since < settle and time.monotonic() < deadline:
            got = caller.read(0.05)
            if got is None:
                alive = False
            elif got:
                quiet_since = time.monotonic()
        if "dump" in step:
            dump(step["dump"])
    # The door must end by itself once the steps are done; one that does not is a fault, shown
    # as exit status -1 rather than a test that never ends.
    give_up = time.monotonic() + 60
    while alive and time.monotonic() < give_up:
        if caller.read(1) is None:
            alive = False
    if not alive:
        if caller.status is not None:
            caller.status.disconnect()
        dump("last")
    try:
        code = door.wait(timeout=max(1, give_up - time.monotonic()))
    except subprocess.TimeoutExpired:
        door.kill()
        door.wait()
        code = -1
    with open(os.path.join(outdir, "result.json"), "w") as result:
        json.dump({"exit": code, "bytes": caller.received}, result)


if __name__ == "__main__":
    main()
