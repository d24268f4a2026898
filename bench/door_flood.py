#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The door under a flood of input: peak resident memory, and how long it takes to end after
SIGTERM, on each connection a board hands over (pipes on the standard streams, a pty, a TCP
socket on 127.0.0.1 that the door connects to).

usage: bench/door_flood.py [ZDNAPP] [MEGABYTES]   (default build/default/src/zdnapp, 100)

For each connection: the door starts; the flood (keys, arrows and cursor reports mixed) goes in
as fast as the door takes it, and nothing the door sends is read; once half of it has gone in,
SIGTERM is sent, and the time until the door has ended is taken while the flood goes on. A
door that took the whole flood in before the signal would only show memory; so the signal
comes mid-flood. The peak resident memory is the door's own high-water mark (VmHWM, read from
/proc while it runs, since wait4's figure counts the forked Python before the exec too).
"""
import os
import pty
import signal
import socket
import subprocess
import sys
import tempfile
import time

ZDNAPP = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/default/src/zdnapp")
MEGABYTES = int(sys.argv[2]) if len(sys.argv) > 2 else 100
UNIT = b"aaaaaaaaaaaaaaaa\r\x1b[A\x1b[B\x1b[24;80R"
BLOCK = UNIT * (65536 // len(UNIT))


def start(link, folder):
    arguments = [ZDNAPP, "--display=door", "--idle=0", "--output-dir=" + folder + "/out",
                 "--log=" + folder + "/log"]
    if link == "pipes":
        door = subprocess.Popen(arguments, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        return door, door.stdin.fileno(), None
    if link == "pty":
        caller, door_end = pty.openpty()
        door = subprocess.Popen(arguments, stdin=door_end, stdout=door_end)
        os.close(door_end)
        return door, caller, None
    server = socket.socket()
    server.bind(("127.0.0.1", 0))
    server.listen(1)
    door = subprocess.Popen(arguments + ["--io=connect:%d" % server.getsockname()[1]])
    connection, _ = server.accept()
    server.close()
    return door, connection.fileno(), connection


def high_water_kb(pid):
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def measure(link):
    with tempfile.TemporaryDirectory() as folder:
        door, fd, keep = start(link, folder)
        os.set_blocking(fd, False)
        total, half, sent_at, ended_at = MEGABYTES << 20, MEGABYTES << 19, None, None
        written, status, peak, looked = 0, None, 0, 0.0
        give_up = time.monotonic() + 600
        while time.monotonic() < give_up:
            if time.monotonic() - looked > 0.02:
                peak, looked = max(peak, high_water_kb(door.pid)), time.monotonic()
            pid, status, _ = os.wait4(door.pid, os.WNOHANG)
            if pid == door.pid:
                ended_at = time.monotonic()
                break
            if sent_at is None and written >= half:
                door.send_signal(signal.SIGTERM)
                sent_at = time.monotonic()
            if written >= total:
                time.sleep(0.001)
                continue
            try:
                written += os.write(fd, BLOCK)
            except BlockingIOError:
                time.sleep(0.0005)
            except OSError:
                time.sleep(0.0005)
        door.returncode = os.waitstatus_to_exitcode(status) if status is not None else None
        del keep
        return {
            "link": link,
            "written MB": round(written / (1 << 20), 1),
            "peak RSS MB": round(peak / 1024, 1),
            "SIGTERM to end ms": round((ended_at - sent_at) * 1000, 1) if sent_at else None,
            "exit": door.returncode,
        }


def main():
    for link in ("pipes", "pty", "socket"):
        print(measure(link), flush=True)


if __name__ == "__main__":
    main()
