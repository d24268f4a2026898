#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Figures of the door, each a real run of the built program with pyte as the caller.

usage: bench/door_figures.py [ZDNAPP]   (default build/default/src/zdnapp)

  bytes   what a whole courier run sends, in 16 colours with the title in blocks
  2400    how long the title takes to reach a 2400 bit/s caller (Enter after the banner until
          the menu is on the caller's screen, the title's key typed ahead), against its machine
          time in a headless run
  idle    CPU and resident memory of each of 30 doors waiting at the menu
"""
import json
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "displays", "door"))
import pyte_caller  # noqa: E402

ZDNAPP = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/default/src/zdnapp")
TICKS = os.sysconf("SC_CLK_TCK")


def door(folder, bps=None):
    """A door on pipes with pyte as its caller, taking at most `bps` bits a second."""
    return pyte_caller.Caller([ZDNAPP, "--display=door", "--idle=0", "--output-dir=" + folder],
                              bps=bps)


def title_at(bps):
    """Seconds until the menu page starts to replace the title on the caller's screen (its
    shading appears), and the bytes until then; then the seconds and bytes of the menu page."""
    with tempfile.TemporaryDirectory() as folder:
        caller = door(folder, bps)
        caller.wait_for("Press Enter")
        start = time.monotonic()
        caller.type(b"\r\r")  # the banner's line, and the title's key ahead
        sent = caller.received
        while time.monotonic() - start < 300 and "\u2593" not in caller.text():
            caller.pump(0.02)
        black, blackBytes = time.monotonic() - start, caller.received - sent
        caller.wait_for("I wanna be a")
        menu, menuBytes = time.monotonic() - start - black, caller.received - sent - blackBytes
        caller.door.kill()
        return black, blackBytes, menu, menuBytes


def machine_title():
    with tempfile.TemporaryDirectory() as folder:
        keys = os.path.join(folder, "keys")
        open(keys, "w").write("Enter\nsnap:menu\nUp Up Enter\n")
        subprocess.run([ZDNAPP, "--display=headless", "--keys=" + keys, "--snapshots=" + folder],
                       input=b"\n", stdout=subprocess.DEVNULL, cwd=folder)
        with open(os.path.join(folder, "menu.json")) as snapshot:
            return json.load(snapshot)["time_ns"] / 1e9


def whole_run_bytes():
    with tempfile.TemporaryDirectory() as folder:
        caller = door(folder)
        caller.wait_for("Press Enter")
        caller.type(b"\r\r")
        caller.wait_for("I wanna be a")
        caller.type(b"\x1b[B\r")
        caller.wait_for("Alias:")
        caller.type(b"\r" * 29 + b"DW\r")
        caller.wait_for("DW-APP.ZDN")
        caller.type(b"\r")
        caller.door.wait(timeout=60)
        caller.pump(0.5)
        return caller.received


def idle_sessions(count=30, seconds=10):
    with tempfile.TemporaryDirectory() as folder:
        callers = [door(folder) for _ in range(count)]
        for caller in callers:
            caller.wait_for("Press Enter")
            caller.type(b"\r\r")
        for caller in callers:
            caller.wait_for("I wanna be a")
        def cpu(caller):
            fields = open("/proc/%d/stat" % caller.door.pid).read().rsplit(")", 1)[1].split()
            return int(fields[11]) + int(fields[12])
        before = [cpu(caller) for caller in callers]
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            for caller in callers:
                caller.pump(0.01)
        used = [cpu(caller) - b for caller, b in zip(callers, before)]
        rss = []
        for caller in callers:
            for line in open("/proc/%d/status" % caller.door.pid):
                if line.startswith("VmRSS:"):
                    rss.append(int(line.split()[1]))
        for caller in callers:
            caller.door.kill()
        return (max(used) / TICKS / seconds * 100, sum(used) / count / TICKS / seconds * 100,
                max(rss), sum(rss) / count)


print("whole courier run: %d bytes" % whole_run_bytes())
machine = machine_title()
for bps in (2400, 28800):
    black, blackBytes, menu, menuBytes = title_at(bps)
    print("title at %d bit/s: over %.2f s after Enter (%d bytes), against %.2f s of machine "
          "time to the menu; the menu page then %.2f s more (%d bytes)"
          % (bps, black, blackBytes, machine, menu, menuBytes))
peak, mean, rss_peak, rss_mean = idle_sessions()
print("30 doors idle at the menu: CPU %.3f %% of a core each on average (%.3f %% at most), "
      "resident %.1f MB on average (%.1f MB at most)" % (mean, peak, rss_mean / 1024, rss_peak / 1024))
