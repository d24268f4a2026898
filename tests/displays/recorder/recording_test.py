#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A run's recording (--record) as an independent decoder (Pillow) reads it: its frames keep
the VGA's timing in machine time, show the snapshots' pictures, and a failure to write leaves
nothing behind."""
import argparse
import json
import os
import pathlib
import subprocess
import sys
import tempfile

try:
    from PIL import Image
except ImportError:
    print("Skipped: Pillow is not installed (Debian package python3-pil)")
    sys.exit(77)

RECORDING_FAILURE = 247
NS_PER_HUNDREDTH = 10_000_000


def frame_start(frame):
    """When VGA frame `frame` begins: 449 lines of 32,000,000 / 1007 ns each, rounded up."""
    return (frame * 449 * 32_000_000 + 1006) // 1007


# The console starts at machine time 0 in a headless run: its first frame is the recording's
# first moment.
ORIGIN = frame_start(1)


def mark(t):
    """Hundredths of a second from the recording's start to machine time `t`, to the nearest."""
    return (t - ORIGIN + NS_PER_HUNDREDTH // 2) // NS_PER_HUNDREDTH


def next_frame_start(t):
    frame = t * 1007 // (449 * 32_000_000)
    return frame_start(frame + 1)


def run(zdnapp, keys, folder, record, snapshots=True, limit=None, user=None):
    command = [zdnapp, "--display=headless", f"--keys={keys}", f"--record={record}"]
    if snapshots:
        command.append(f"--snapshots={folder / 'snaps'}")
    if limit is not None:
        command = ["sh", "-c", f'ulimit -f {limit}; exec "$@"', "sh"] + command
    if user is not None:
        command = ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups"] + command
    return subprocess.run(command, input=b"\n", cwd=folder, capture_output=True, timeout=60)


class Recording:
    """Every frame's start and delay in hundredths, and its box, read by Pillow."""

    def __init__(self, path):
        self.image = Image.open(path)
        self.starts, self.delays, self.boxes = [], [], []
        start = 0
        for index in range(self.image.n_frames):
            self.image.seek(index)
            delay = self.image.info["duration"] // 10
            self.starts.append(start)
            self.delays.append(delay)
            self.boxes.append(self.image.dispose_extent)
            start += delay
        self.end = start

    def index_at(self, hundredths):
        """The frame on show at a moment of the recording."""
        for index in reversed(range(len(self.starts))):
            if self.starts[index] <= hundredths:
                return index
        raise AssertionError(f"no frame at {hundredths}")

    def picture(self, index):
        self.image.seek(index)
        return self.image.convert("RGB")


def screen_picture(png):
    """A snapshot's picture as the recording's 720 x 400 screen shows it: text dot for dot,
    mode 13h's pixels 2 dots high and 9 dots for every 4 across."""
    picture = Image.open(png).convert("RGB")
    if picture.size == (720, 400):
        return picture
    assert picture.size == (320, 200), picture.size
    source = picture.load()
    screen = Image.new("RGB", (720, 400))
    dots = screen.load()
    for y in range(400):
        for x in range(720):
            dots[x, y] = source[x * 4 // 9, y // 2]
    return screen


def moment(folder, name):
    return json.loads((folder / "snaps" / f"{name}.json").read_text())["time_ns"]


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def frames_keep_the_machines_time(args, folder):
    result = run(args.zdnapp, args.keys, folder, "run.gif")
    check(result.returncode == 0, result.stderr.decode())
    recording = Recording(folder / "run.gif")
    check(recording.image.size == (720, 400), recording.image.size)
    check(recording.image.info.get("loop") == 0, "the recording plays in a loop")

    # Every frame begins at one of the VGA's frames, at least 2 hundredths after the one before
    # (browsers slow shorter ones down to 10).
    marks = {mark(frame_start(f)) for f in range(1, 70 * 60)}
    for index, start in enumerate(recording.starts):
        check(start in marks, f"frame {index} begins at {start}, at no VGA frame")
        check(recording.delays[index] >= 2, f"frame {index} lasts {recording.delays[index]}")
    # The whole lasts until the frame after the run's end, its rounding carried over.
    end = moment(folder, "exit")
    check(recording.end == max(mark(next_frame_start(end)), recording.starts[-1] + 2),
          f"the recording lasts {recording.end}, the run {end}")

    # The curtain: 200 retraces, 2867.9 ms, after which the title waits for its key. Its frames
    # come at the VGA frames that change the picture, 14.3 ms apart, two merged where one would
    # last under 20 ms: 2 or 3 hundredths each, from the first row of the logo to the last,
    # but for the one pause where only black rows are copied over black between its parts.
    title = moment(folder, "title")
    check(title == frame_start(201), f"the curtain ends at {title}")
    title_frame = recording.index_at(mark(title))
    curtain = recording.delays[1:title_frame]
    check(len(curtain) >= 30 and sum(d not in (2, 3) for d in curtain) <= 1,
          f"the curtain's frames last {curtain}")
    check(recording.picture(0).getextrema() == ((0, 0), (0, 0), (0, 0)), "black first")

    # The gray goes into the colour registers from the key on, a byte a scan line: in the next
    # frame, or in the one after where the first frame's bytes are of colours the logo lacks.
    # Then the fade: each frame darker than the one before, down to black. Its 63 steps come
    # a timer tick (5.5 hundredths) apart or less, so no frame of it lasts longer than that.
    key = moment(folder, "title-key")
    first = title_frame + 1
    gray = next_frame_start(key)
    check(recording.starts[first] in (mark(gray), mark(next_frame_start(gray))),
          f"the title's key at {key}, the gray at {recording.starts[first]}")
    brightest = []
    index = first
    while True:
        brightest.append(max(high for _, high in recording.picture(index).getextrema()))
        if brightest[-1] == 0:
            break
        index += 1
    check(all(a >= b for a, b in zip(brightest, brightest[1:])), f"the fade: {brightest}")
    fade = recording.delays[first:index]
    check(len(fade) >= 40 and all(d <= 6 for d in fade), f"the fade's frames last {fade}")

    # The spinner: a glyph every 300 ms of machine time in the cell at column 30, row 20 (dots
    # 261 to 269 across, 304 to 319 down), shown from the VGA frame after; the cursor blinks
    # in the cell to its right.
    menu_key = moment(folder, "menu") + 300 * 1_000_000
    spinner = [recording.starts[i] for i, (left, top, right, bottom) in enumerate(recording.boxes)
               if 261 <= left < 270 and right <= 279 and 304 <= top and bottom <= 320
               and recording.starts[i] < mark(menu_key)]
    steps = [b - a for a, b in zip(spinner, spinner[1:])]
    check(len(steps) >= 6 and all(step in (29, 30, 31) for step in steps),
          f"the spinner turns at {spinner}")
    check(abs(spinner[-1] - spinner[0] - 30 * len(steps)) <= 1, f"spinner: {spinner}")


def frames_are_the_snapshots_pictures(args, folder):
    result = run(args.zdnapp, args.keys, folder, "run.gif")
    check(result.returncode == 0, result.stderr.decode())
    recording = Recording(folder / "run.gif")
    # Each snapshot is taken while the program waits for a key and its picture stands still:
    # the recording shows it at that moment, dot for dot.
    for name in ["title", "title-key", "menu", "writer-1", "writer-2", "closing"]:
        index = recording.index_at(mark(moment(folder, name)))
        expected = screen_picture(folder / "snaps" / f"{name}.png")
        check(recording.picture(index).tobytes() == expected.tobytes(),
              f"frame {index} differs from the snapshot {name}")
    # The last frame is the picture the run leaves.
    expected = screen_picture(folder / "snaps" / "exit.png")
    check(recording.picture(len(recording.starts) - 1).tobytes() == expected.tobytes(),
          "the last frame differs from the exit snapshot")


def a_failed_write_leaves_nothing(args, folder):
    # A folder that takes no files: refused before the run, in one line. Root may write into
    # any folder, so as root the run is a user's who may not.
    folder.chmod(0o755)
    keys = folder / "run.keys"
    keys.write_bytes(pathlib.Path(args.keys).read_bytes())
    locked = folder / "locked"
    locked.mkdir(mode=0o555)
    user = 65534 if os.geteuid() == 0 else None
    result = run(args.zdnapp, keys, folder, locked / "run.gif", snapshots=False, user=user)
    locked.chmod(0o755)
    check(result.returncode == RECORDING_FAILURE, result)
    check(result.stderr.decode() == f"zdnapp: cannot write the recording {locked}/run.gif: "
          "Permission denied\n", result.stderr)
    check(list(locked.iterdir()) == [], "nothing in the locked folder")
    # No folder of that name, or a folder in the file's place.
    for name in ["missing/run.gif", "snaps/"]:
        (folder / "snaps").mkdir(exist_ok=True)
        result = run(args.zdnapp, args.keys, folder, name, snapshots=False)
        check(result.returncode == RECORDING_FAILURE, result)
        line = result.stderr.decode()
        check(line.startswith("zdnapp: cannot write the recording ") and line.count("\n") == 1,
              line)
    # A file size limit that the application file fits under but the recording does not: the
    # run's own file is written, the recording fails with the system's reason and leaves
    # neither itself nor its temporary, and an earlier recording stays as it was.
    (folder / "run.gif").write_bytes(b"earlier")
    result = run(args.zdnapp, args.keys, folder, "run.gif", snapshots=False, limit=64)
    check(result.returncode == RECORDING_FAILURE, result)
    check(result.stderr.decode() ==
          "zdnapp: cannot write the recording run.gif: File too large\n", result.stderr)
    check((folder / "run.gif").read_bytes() == b"earlier", "the earlier recording is kept")
    check((folder / "NJ-APP.ZDN").exists(), "the application file is written")
    left = sorted(p.name for p in folder.iterdir() if "run.gif" in p.name)
    check(left == ["run.gif"], f"left behind: {left}")


CASES = {
    "timing": frames_keep_the_machines_time,
    "pictures": frames_are_the_snapshots_pictures,
    "failures": a_failed_write_leaves_nothing,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zdnapp", required=True)
    parser.add_argument("--keys", required=True)
    parser.add_argument("case", choices=CASES)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        CASES[args.case](args, pathlib.Path(folder))
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
