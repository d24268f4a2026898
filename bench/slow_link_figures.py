#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The title over slow, distant links, for both ANSI displays, each with a far end that draws
sixels: the terminal display on a pseudo-terminal whose far end answers as xterm in VT340 mode
does (100 x 30 cells of 8 x 16 dots), and the door on a socket whose far end answers as
SyncTERM does (80 x 25). Between them a link as SSH or a board makes it: it takes all the
program writes at once, carries RATE bytes a second, each byte DELAY ms late, and the far end's
answers and keys DELAY ms late back.

usage: bench/slow_link_figures.py [ZDNAPP] [RATE:DELAY ...]
       (defaults: build/default/src/zdnapp, 2400:200 20000:200)

For each display and link: Enter at the banner, and Enter for the title at once (it waits
while the curtain runs). Prints, from the banner's Enter as the far end sees it: when the first
picture came (a whole frame with a sixel image or the picture in blocks), the longest wait
between pictures (from the first until the menu's page: how long the screen stood black or
still while the title went on), when the menu's page began, the frames of each kind, and the
bytes until then.
"""
import os
import pty
import re
import socket
import struct
import subprocess
import sys
import termios
import fcntl
import time
from collections import deque

ZDNAPP = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/default/src/zdnapp")
LINKS = [tuple(int(v) for v in a.split(":")) for a in sys.argv[2:]] or [(2400, 200), (20000, 200)]
MENU_TEXT = b"DoNi Courier!"
UTF8_BLOCK = re.compile(rb"\xe2\x96[\x80-\x9f]")
SIXEL = re.compile(rb"\x1bP[0-9;]*q")  # not the queries of the start, which are DCS too

XTERM_ANSWERS = [(b"\x1b[c", b"\x1b[?62;4c"), (b"\x1b[16t", b"\x1b[6;16;8t"),
                 (b"\x1b[5n", b"\x1b[0n"), (b"\x1b[?2026$p", b"\x1b[?2026;0$y")]
SYNCTERM_ANSWERS = [(b"\x1b[c", b"\x1b[=67;84;101;114;109;1;332c"),
                    (b"\x1b[<c", b"\x1b[<0;1;2;3;4;5;6;7;8c"),
                    (b"\x1b[255;255H\x1b[6n", b"\x1b[25;80R"), (b"\x1b[6n", None)]


class FarEnd:
    """The link and the terminal at its far end: what the program writes is taken at once,
    seen RATE bytes a second and DELAY late; questions are answered when seen."""

    def __init__(self, fd, rate, delay_ms, answers, query):
        self.fd, self.rate, self.delay, self.query = fd, rate, delay_ms / 1000, query
        self.answers = answers
        self.on_link = deque()  # bytes taken, not yet carried
        self.seen = b""  # what the far end has seen
        self.owed = deque()  # (due, bytes) back to the program
        self.carried_at = time.monotonic()
        self.credit = 0.0
        self.scanned = 0
        self.reports = 0
        self.pictures = []  # (when seen, kind, bytes at that moment)
        self.frames_scanned = 0
        self.due_seen = deque()  # (when it is seen, bytes)

    def send_back(self, data):
        self.owed.append((time.monotonic() + self.delay, data))

    def step(self):
        now = time.monotonic()
        while self.owed and self.owed[0][0] <= now:
            os.write(self.fd, self.owed.popleft()[1])
        try:
            data = os.read(self.fd, 65536)
            if not data:
                return False
            self.on_link.append(data)
        except BlockingIOError:
            pass
        except OSError:
            return False
        self.credit = min(self.credit + (now - self.carried_at) * self.rate,
                          max(1.0, self.rate / 50))
        self.carried_at = now
        while self.on_link and self.credit >= 1:
            chunk = self.on_link[0]
            take = min(len(chunk), int(self.credit))
            self.due_seen.append((now + self.delay, chunk[:take]))
            self.credit -= take
            if take == len(chunk):
                self.on_link.popleft()
            else:
                self.on_link[0] = chunk[take:]
        while self.due_seen and self.due_seen[0][0] <= now:
            self.take_in(self.due_seen.popleft()[1], now)
        time.sleep(0.002)
        return True

    def take_in(self, data, now):
        self.seen += data
        while True:
            at = self.seen.find(b"\x1b[", self.scanned)
            if at < 0:
                break
            rest = self.seen[at:]
            partial = False
            for question, answer in self.answers:
                if rest.startswith(question):
                    if answer is None:  # SyncTERM's cursor report: the first tells code page 437
                        answer = b"\x1b[1;4R" if self.reports == 0 else b"\x1b[25;80R"
                        self.reports += 1
                    self.send_back(answer)
                    break
                if question.startswith(rest):
                    partial = True
            if partial:
                break
            self.scanned = at + 1
        # Each frame ends with the pacing's question: a picture has come when a frame that
        # holds a sixel image, or many block characters (code page 437's halves, or UTF-8's
        # block elements U+2580 to U+259F), is wholly on the screen.
        while True:
            end = self.seen.find(self.query, self.frames_scanned)
            if end < 0:
                break
            frame = self.seen[self.frames_scanned:end]
            self.frames_scanned = end + len(self.query)
            if MENU_TEXT in self.seen:
                continue
            if SIXEL.search(frame):
                self.pictures.append((now, "sixel", end))
            elif frame.count(b"\xdc") + frame.count(b"\xdf") + len(UTF8_BLOCK.findall(frame)) > 50:
                self.pictures.append((now, "blocks", end))


def run(far, typed_at_banner):
    enter = None
    start = time.monotonic()
    while time.monotonic() - start < 300:
        if not far.step():
            break
        if enter is None and b"Press Enter." in far.seen:
            far.send_back(b"\r\r" if typed_at_banner else b"\r")
            enter = time.monotonic() + far.delay  # as the far end sees its key leave
        if enter is not None and MENU_TEXT in far.seen:
            break
    menu_at = time.monotonic()
    menu = far.seen.rfind(b"\x1b[2J", 0, far.seen.find(MENU_TEXT))
    pictures = [p for p in far.pictures if menu < 0 or p[2] <= menu]
    first = pictures[0][0] - enter if pictures else float("nan")
    moments = [p[0] for p in pictures] + [menu_at]
    gap = max((b - a for a, b in zip(moments, moments[1:])), default=float("nan"))
    kinds = [p[1] for p in pictures]
    return (first, gap, menu_at - enter, kinds.count("sixel"), kinds.count("blocks"),
            menu if menu >= 0 else len(far.seen))


def terminal(rate, delay):
    pid, fd = pty.fork()
    if pid == 0:
        os.environ.update(TERM="xterm-256color", COLORTERM="truecolor")
        os.environ.pop("TMUX", None)
        os.environ.pop("STY", None)
        os.execv(ZDNAPP, [ZDNAPP, "--display=terminal"])
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 30, 100, 800, 480))
    os.set_blocking(fd, False)
    far = FarEnd(fd, rate, delay, XTERM_ANSWERS, b"\x1b[5n")
    try:
        return run(far, True)
    finally:
        os.kill(pid, 9)
        os.waitpid(pid, 0)


def door(rate, delay):
    mine, theirs = socket.socketpair()
    folder = "/tmp/zdnapp-slow-link-figures-%d" % os.getpid()
    os.makedirs(folder, exist_ok=True)
    child = subprocess.Popen([ZDNAPP, "--display=door", "--idle=0", "--output-dir=" + folder,
                              "--log=" + folder + "/log"], stdin=theirs, stdout=theirs)
    theirs.close()
    mine.setblocking(False)
    far = FarEnd(mine.fileno(), rate, delay, SYNCTERM_ANSWERS, b"\x1b[6n")
    try:
        return run(far, True)
    finally:
        child.kill()
        child.wait()
        mine.close()


for name, display in (("terminal (xterm, VT340 sixels, 100 x 30)", terminal),
                      ("door (SyncTERM, 80 x 25)", door)):
    for rate, delay in LINKS:
        first, gap, menu, sixels, blocks, sent = display(rate, delay)
        print("%s at %d B/s, %d ms: first picture %.2f s after Enter, longest wait between "
              "pictures %.2f s, menu's page at %.2f s; %d sixel images, %d block frames, "
              "%d bytes until the menu" % (name, rate, delay, first, gap, menu, sixels, blocks,
                                          sent))
