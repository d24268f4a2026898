#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The web page's figures, in Debian's headless chromium:

  - the page's weight: zdnapp.wasm + zdnapp.js + index.html, as served and gzipped;
  - the time from loading the page to the banner on the canvas;
  - the CPU and memory the tab takes while the program waits at the menu and at the first
    question (goal: under 1.5 % of a core), and beside it what a bare page takes in the same
    browser that redraws a cell of its canvas as often as the menu's picture changes, once at
    animation frames on a plain canvas and once as the page draws, at once on a
    desynchronized canvas; each the median of RUNS runs (5) of SECONDS_EACH seconds (20), the
    four kinds taken in turn;
  - the curtain's real length on the page against its length in machine time (from the
    page's notes of the moments the program switched to mode 13h and waited for the key).

  cmake --preset web && cmake --build --preset web
  RUNS=5 SECONDS_EACH=20 /usr/bin/python3 bench/web_page_figures.py build/web/page
"""

import gzip
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "displays", "web"))
import browser  # noqa: E402

TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")
# A frame of the VGA: 449 lines of 32,000,000 / 1007 ns.
FRAME_MS = 449 * 32_000_000 / 1007 / 1e6
CURTAIN_FRAMES = 200  # one line of the picture a vertical retrace
# How often the menu's picture changes: the spinner's glyph every 300 ms, and the cursor's
# blink every 16 frames.
MENU_CHANGES_PER_SECOND = 1000 / 300 + 1000 / (16 * FRAME_MS)
RUNS = int(os.environ.get("RUNS", "5"))
SECONDS_EACH = int(os.environ.get("SECONDS_EACH", "20"))
# The pictures a page has drawn: the program's page and the bare one both count them.
SHOWN_PICTURES = "return typeof zdnPage !== 'undefined' ? zdnPage.shownPictures : 0"


def weight(page):
    total = packed = 0
    for name in ("zdnapp.wasm", "zdnapp.js", "index.html"):
        with open(os.path.join(page, name), "rb") as f:
            data = f.read()
        gzipped = len(gzip.compress(data, 9))
        total += len(data)
        packed += gzipped
        print("  %-12s %8d bytes, %8d gzipped" % (name, len(data), gzipped))
    print("  %-12s %8d bytes, %8d gzipped" % ("together", total, packed))


def descendants(pid):
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                children.setdefault(int(fields[1]), []).append(int(entry))
            except OSError:
                pass
    found, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def cpu_seconds(pids):
    """CPU time of each process, and whether it is a renderer (the tab)."""
    times = {}
    for pid in pids:
        try:
            with open("/proc/%d/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            with open("/proc/%d/cmdline" % pid, "rb") as f:
                renderer = b"--type=renderer" in f.read()
        except OSError:
            continue
        times[pid] = ((int(fields[11]) + int(fields[12])) / TICKS_PER_SECOND, renderer)
    return times


def main():
    page = sys.argv[1] if len(sys.argv) > 1 else "build/web/page"
    reason = browser.missing_tools(page)
    if reason:
        print("cannot measure: " + reason)
        return 1
    print("Page weight:")
    weight(page)

    server = browser.PageServer(page)
    driver = browser.open_chromium("/tmp")
    try:
        loads = []
        for _ in range(5):
            driver.get(server.url("index.html"))
            first = browser.wait_until(driver, "return zdnPage.firstPictureAt", 30)
            if first is None:
                raise RuntimeError("the page showed no picture within 30 s")
            loads.append(float(first))
        print("Load to banner: median %.0f ms (of %s ms)" % (
            statistics.median(loads), ", ".join("%.0f" % t for t in loads)))

        # The banner's Enter, then the title's after the curtain; the menu then waits.
        server.put("menu.keys", b"Enter\nwait:6000 Enter\n")
        driver.get(server.url("index.html?keys=menu.keys"))
        time.sleep(12)
        # From the switch to mode 13h to the wait for the title's key: the palette's load and
        # the curtain's 200 vertical retraces.
        moments = driver.execute_script("return zdnPage.moments")
        start = next(m for m in moments if m["what"] == "graphics")
        end = next(m for m in moments if m["what"] == "key" and m["machine"] > start["machine"])
        real = end["page"] - start["page"]
        machine = end["machine"] - start["machine"]
        print("Curtain (with the palette's load before it): %.1f ms on the page, %.1f ms in "
              "machine time (%d frames are %.1f ms): %+.2f %%" % (
                  real, machine, CURTAIN_FRAMES, CURTAIN_FRAMES * FRAME_MS,
                  100 * (real - machine) / machine))

        # The menu and the question, each on a fresh page, and the bare page, in turn.
        server.put("question.keys", b"Enter\nwait:6000 Enter Enter\n")
        size = None
        figures = {"menu": [], "question": [], "bare": [], "desynchronized": []}
        for _ in range(RUNS):
            for kind in figures:
                if size is None:
                    # The bare canvases take the size of the page's.
                    size = driver.execute_script(
                        "return [zdnPage.canvasWidth(), zdnPage.canvasHeight()]")
                    for name, options, draw in BARE_PAGES:
                        server.put(name + ".html", (REFERENCE_PAGE % (
                            size[0], size[1], options, draw,
                            1000 / MENU_CHANGES_PER_SECOND)).encode())
                if kind in ("bare", "desynchronized"):
                    driver.get(server.url(kind + ".html"))
                    time.sleep(3)
                else:
                    driver.get(server.url("index.html?keys=%s.keys" % kind))
                    time.sleep(12)
                shown = driver.execute_script(SHOWN_PICTURES)
                tab, whole, resident = cpu_over(driver, SECONDS_EACH)
                drawn = (driver.execute_script(SHOWN_PICTURES) - shown) / SECONDS_EACH
                figures[kind].append((100 * tab / SECONDS_EACH, 100 * whole / SECONDS_EACH,
                                      resident, drawn))
        print("CPU over %d runs of %d s (the page's canvas at %d x %d):" % (
            RUNS, SECONDS_EACH, size[0], size[1]))
        labels = {"menu": "at the menu", "question": "at the question",
                  "bare": "bare canvas, a cell %.2f times a second" % MENU_CHANGES_PER_SECOND,
                  "desynchronized": "the same, desynchronized, drawn at once"}
        for kind, runs in figures.items():
            median = lambda i: statistics.median(run[i] for run in runs)  # noqa: E731
            print("  %-40s the tab %.2f %% of a core (%s), the whole browser %.2f %%, the tab "
                  "%.0f MB resident, %.2f canvas draws a second" % (
                      labels[kind], median(0), " ".join("%.2f" % run[0] for run in runs),
                      median(1), median(2), median(3)))
    finally:
        browser.close_chromium(driver)
        server.close()
    return 0


REFERENCE_PAGE = """<!doctype html><canvas id="c" width="%d" height="%d"></canvas><script>
const context = document.getElementById("c").getContext("2d", %s);
window.zdnPage = { shownPictures: 0 };
let turn = 0;
function draw() {
  const cell = new ImageData(9, 18);
  cell.data.fill(++turn %% 2 ? 255 : 0);
  context.putImageData(cell, 270, 350);
  zdnPage.shownPictures += 1;
}
setInterval(%s, %f);
</script>"""
# The bare pages: a plain canvas drawn at the page's animation frames, as most pages draw, and
# one drawn as the program's page draws.
BARE_PAGES = (("bare", "{ alpha: false }", "() => requestAnimationFrame(draw)"),
              ("desynchronized", "{ alpha: false, desynchronized: true }", "draw"))


def resident_mb(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return 0


def cpu_over(driver, seconds):
    """The CPU seconds the tab (its renderer) and the whole browser take over `seconds`, and
    the tab's resident memory in MB at the end."""
    pids = descendants(driver.service.process.pid)
    before = cpu_seconds(pids)
    time.sleep(seconds)
    after = cpu_seconds(pids)
    tabs = [p for p in after if p in before and after[p][1]]
    tab = sum(after[p][0] - before[p][0] for p in tabs)
    whole = sum(after[p][0] - before[p][0] for p in after if p in before)
    # The busiest renderer is the page's: Chromium may keep a spare one.
    busiest = max(tabs, key=lambda p: after[p][0] - before[p][0], default=None)
    return tab, whole, resident_mb(busiest) if busiest else 0


if __name__ == "__main__":
    sys.exit(main())
