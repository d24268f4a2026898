#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Kills headless runs at random moments around the writing of the application file.

For each signal, RUNS runs of a courier application (every answer empty, tag "DW") start in a
folder that holds an earlier DW-APP.ZDN, and each is sent the signal at a random moment within
the time a whole run takes. Afterwards the folder may hold the earlier file or the complete new
one and nothing else besides temporaries; the temporaries left are counted (they are kept from
run to run), then one more run (a Quit) must remove those that no process holds.

    bench/kill_while_writing.py [RUNS] [PROGRAM]
"""
import os
import random
import signal
import subprocess
import sys
import tempfile
import time

RUNS = int(sys.argv[1]) if len(sys.argv) > 1 else 1000
PROGRAM = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else "build/default/src/zdnapp")
EARLIER = b"earlier application\r\n"
SIGNALS = ["TERM", "INT", "HUP", "QUIT", "USR1", "ALRM", "KILL"]


def courier_keys():
    keys = "Enter\nDown Enter\n" + "Enter\n" * 29 + '"DW" Enter\nEnter\n'
    return keys


def default_signals():
    # A shell that starts this in the background leaves SIGINT and SIGQUIT ignored.
    for number in (signal.SIGINT, signal.SIGQUIT):
        signal.signal(number, signal.SIG_DFL)


def start(folder, keys_path):
    return subprocess.Popen(
        [PROGRAM, "--display=headless", "--keys=" + keys_path],
        cwd=folder, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL, preexec_fn=default_signals)


def main():
    base = tempfile.mkdtemp(prefix="zdn-kill-")
    keys_path = os.path.join(base, "courier.keys")
    quit_path = os.path.join(base, "quit.keys")
    with open(keys_path, "w") as f:
        f.write(courier_keys())
    with open(quit_path, "w") as f:
        f.write("Enter Down Down Enter\n")
    folder = os.path.join(base, "work")
    os.mkdir(folder)
    target = os.path.join(folder, "DW-APP.ZDN")

    # How long a whole run takes, to spread the kills over it.
    durations = []
    for _ in range(20):
        with open(target, "wb") as f:
            f.write(EARLIER)
        began = time.monotonic()
        start(folder, keys_path).wait()
        durations.append(time.monotonic() - began)
    span = sorted(durations)[len(durations) // 2] * 1.2
    complete = open(target, "rb").read()
    print(f"whole run {span / 1.2 * 1000:.1f} ms (median of 20); kills within {span * 1000:.1f} ms")
    print("signal  runs  killed  earlier-kept  new-file  other-state  temporaries-left  left-after-next-run")

    for name in SIGNALS:
        number = getattr(signal, "SIG" + name)
        killed = kept = new = other = left = 0
        for _ in range(RUNS):
            with open(target, "wb") as f:
                f.write(EARLIER)
            process = start(folder, keys_path)
            time.sleep(random.uniform(0, span))
            process.send_signal(number)
            code = process.wait()
            killed += code < 0
            entries = sorted(os.listdir(folder))
            temporaries = [e for e in entries if e.startswith(".DW-APP.ZDN.")]
            left = len(temporaries)
            rest = [e for e in entries if e not in temporaries]
            contents = open(target, "rb").read() if rest == ["DW-APP.ZDN"] else None
            if contents == EARLIER:
                kept += 1
            elif contents == complete:
                new += 1
            else:
                other += 1
        start(folder, quit_path).wait()
        after = len([e for e in os.listdir(folder) if e.startswith(".DW-APP.ZDN.")])
        print(f"{name:6}  {RUNS:4}  {killed:6}  {kept:12}  {new:8}  {other:11}  {left:16}  {after:19}")
    subprocess.run(["rm", "-rf", base])


if __name__ == "__main__":
    main()
