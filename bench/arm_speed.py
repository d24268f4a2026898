#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""How much slower the ARM builds run under qemu-user than the native build, on this machine.

usage: bench/arm_speed.py [RUNS]   (after building the default, arm64 and armhf presets)

  whole run   CPU time (user and system) of a whole headless writer run (examples/writer.keys,
              virtual clock), the best of RUNS (default 5)
  door idle   CPU of one door waiting at the menu for 10 s, pyte as its caller

Each build's program is build/<preset>/src/zdnapp, run for ARM through
build/<preset>/emulated/zdnapp (which execs qemu-aarch64 or qemu-arm, keeping the process id).
"""
import os
import resource
import subprocess
import sys
import tempfile
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "displays", "door"))
import pyte_caller  # noqa: E402

RUNS = int(sys.argv[1]) if len(sys.argv) > 1 else 5
BUILDS = {
    "native": os.path.join(ROOT, "build/default/src/zdnapp"),
    "arm64 (qemu-aarch64)": os.path.join(ROOT, "build/arm64/emulated/zdnapp"),
    "armhf (qemu-arm)": os.path.join(ROOT, "build/armhf/emulated/zdnapp"),
}


def whole_run_seconds(program):
    """CPU seconds of the best of RUNS whole headless runs."""
    keys = os.path.join(ROOT, "examples", "writer.keys")
    best = None
    for _ in range(RUNS):
        with tempfile.TemporaryDirectory() as folder:
            before = resource.getrusage(resource.RUSAGE_CHILDREN)
            subprocess.run([program, "--display=headless", "--keys=" + keys,
                            "--snapshots=" + os.path.join(folder, "snaps")],
                           input=b"\n", stdout=subprocess.DEVNULL, cwd=folder, check=True)
            after = resource.getrusage(resource.RUSAGE_CHILDREN)
            used = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
            best = used if best is None else min(best, used)
    return best


def door_idle_percent(program, seconds=10):
    """Per cent of a core that a door waiting at the menu uses."""
    with tempfile.TemporaryDirectory() as folder:
        caller = pyte_caller.Caller([program, "--display=door", "--idle=0",
                                     "--output-dir=" + folder])
        caller.wait_for("Press Enter")
        caller.type(b"\r\r")
        caller.wait_for("I wanna be a")
        caller.pump(1.0)  # the menu page finished drawing

        def cpu():  # nanoseconds on a processor, all threads (the scheduler's own count)
            return sum(int(open(os.path.join(tasks, task, "schedstat")).read().split()[0])
                       for task in os.listdir(tasks))

        tasks = "/proc/%d/task" % caller.door.pid

        before = cpu()
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            caller.pump(0.05)
        used = cpu() - before
        caller.door.kill()
        caller.door.wait()
        return used / 1e9 / seconds * 100


native_run = native_door = None
for name, program in BUILDS.items():
    if not os.access(program, os.X_OK):
        print("%s: not built (%s)" % (name, program))
        continue
    run = whole_run_seconds(program)
    door = door_idle_percent(program)
    if native_run is None:
        native_run, native_door = run, door
        print("%-22s whole run %.3f s CPU; door at the menu %.3f %% of a core" % (name, run, door))
    else:
        print("%-22s whole run %.3f s CPU (%.1f x native); door at the menu %.3f %% of a core "
              "(%.1f x native)" % (name, run, run / native_run, door,
                                   door / native_door if native_door else float("nan")))
