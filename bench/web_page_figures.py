#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The web page's figures, in Debian's headless chromium:

  - the page's weight: zdnapp.wasm + zdnapp.js + index.html, as served and gzipped;
  - the time from loading the page to the banner on the canvas;
  - the CPU the tab takes while the program waits at the menu (goal: under 1 % of a core), and
    beside it what a bare page showing as many pictures a second takes in the same browser;
  - the curtain's real length on the page against its length in machine time (from the
    page's notes of the moments the program switched to mode 13h and waited for the key).

  cmake --preset web && cmake --build --preset web
  /usr/bin/python3 bench/web_page_figures.py build/web/page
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

        seconds = 30
        shown = driver.execute_script("return zdnPage.shownPictures")
        tab, whole = cpu_over(driver, seconds)
        rate = (driver.execute_script("return zdnPage.shownPictures") - shown) / seconds
        size = driver.execute_script("return [zdnPage.canvasWidth(), zdnPage.canvasHeight()]")
        print("CPU at the menu over %d s: the tab (renderer) %.2f %% of a core, the whole "
              "browser %.2f %%; %.2f pictures a second drawn on a %d x %d canvas" % (
                  seconds, 100 * tab / seconds, 100 * whole / seconds, rate, size[0], size[1]))

        # What the browser itself takes to show that many pictures: a page that only puts one
        # cell's box on a canvas of the same size as often, without the program.
        server.put("cells.html", (REFERENCE_PAGE % (size[0], size[1], 1000 / rate)).encode())
        driver.get(server.url("cells.html"))
        time.sleep(3)
        tab, whole = cpu_over(driver, seconds)
        print("  the same pictures from a bare page changing one cell: the tab %.2f %%, the "
              "whole browser %.2f %%" % (100 * tab / seconds, 100 * whole / seconds))
    finally:
        browser.close_chromium(driver)
        server.close()
    return 0


REFERENCE_PAGE = """<!doctype html><canvas id="c" width="%d" height="%d"></canvas><script>
const context = document.getElementById("c").getContext("2d", { alpha: false });
let turn = 0;
setInterval(() => requestAnimationFrame(() => {
  const cell = new ImageData(9, 18);
  cell.data.fill(++turn %% 2 ? 255 : 0);
  context.putImageData(cell, 270, 350);
}), %f);
</script>"""


def cpu_over(driver, seconds):
    """The CPU seconds the tab (its renderer) and the whole browser take over `seconds`."""
    pids = descendants(driver.service.process.pid)
    before = cpu_seconds(pids)
    time.sleep(seconds)
    after = cpu_seconds(pids)
    tab = sum(after[p][0] - before[p][0] for p in after if p in before and after[p][1])
    whole = sum(after[p][0] - before[p][0] for p in after if p in before)
    return tab, whole


if __name__ == "__main__":
    sys.exit(main())
