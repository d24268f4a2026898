# SPDX-License-Identifier: MIT
"""The web page in a real browser, for the page's tests and figures: a static HTTP server on a
free port, Debian's headless chromium under chromedriver, PNG pictures without extra modules."""

import functools
import http.server
import os
import shutil
import struct
import subprocess
import tempfile
import threading
import time
import zlib

SKIP = 77  # CTest's SKIP_RETURN_CODE for these scripts


def missing_tools(page_dir):
    """Why the page cannot be tried here, or None."""
    try:
        import selenium  # noqa: F401
    except ImportError:
        return "python3-selenium is not installed"
    for tool in ("chromium", "chromedriver"):
        if shutil.which(tool) is None:
            return tool + " is not installed"
    for name in ("index.html", "zdnapp.js", "zdnapp.wasm"):
        if not os.path.exists(os.path.join(page_dir, name)):
            return "no web build in " + page_dir + " (cmake --preset web && cmake --build --preset web)"
    return None


class PageServer:
    """Serves the page's files, and whatever else is put into `root`, on a free port.

    With `held`, index.html arrives in two parts: its head up to the end of its first script,
    then, once `let_page_arrive` is called, the rest, as on a slow link."""

    def __init__(self, page_dir, held=False):
        self.root = tempfile.mkdtemp(prefix="zdn-web-")
        for name in ("index.html", "zdnapp.js", "zdnapp.wasm"):
            os.symlink(os.path.abspath(os.path.join(page_dir, name)), os.path.join(self.root, name))
        arrive = self.arrive = threading.Event()
        if not held:
            arrive.set()
        root = self.root

        class Quiet(http.server.SimpleHTTPRequestHandler):
            extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                                  **{".wasm": "application/wasm"})

            def do_GET(self):
                if arrive.is_set() or self.path.split("?")[0] != "/index.html":
                    return super().do_GET()
                with open(os.path.join(root, "index.html"), "rb") as f:
                    page = f.read()
                cut = page.index(b"</script>") + len(b"</script>")
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Content-Length", str(len(page)))
                self.end_headers()
                self.wfile.write(page[:cut])
                self.wfile.flush()
                arrive.wait(120)
                self.wfile.write(page[cut:])

            def log_message(self, *args):
                pass

        handler = functools.partial(Quiet, directory=self.root)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path):
        return "http://127.0.0.1:%d/%s" % (self.server.server_address[1], path)

    def let_page_arrive(self):
        self.arrive.set()

    def put(self, name, data):
        with open(os.path.join(self.root, name), "wb") as out:
            out.write(data)

    def close(self):
        self.arrive.set()
        self.server.shutdown()
        self.server.server_close()
        shutil.rmtree(self.root, ignore_errors=True)


def open_chromium(download_dir, width=800, height=660, wait_for_pages=True):
    """Chromium under chromedriver; without `wait_for_pages`, a page asked for is not waited
    for (the page may be held back)."""
    from selenium import webdriver

    options = webdriver.ChromeOptions()
    if not wait_for_pages:
        options.page_load_strategy = "none"
    options.binary_location = shutil.which("chromium")
    for argument in ("--headless", "--disable-gpu", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--force-device-scale-factor=1",
                     "--force-color-profile=srgb", "--window-size=%d,%d" % (width, height)):
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # chromium refuses to run as root otherwise
    profile = tempfile.mkdtemp(prefix="zdn-chromium-")
    options.add_argument("--user-data-dir=" + profile)
    options.add_experimental_option("prefs", {"download.default_directory": download_dir,
                                              "download.prompt_for_download": False})
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    service = webdriver.ChromeService(executable_path=shutil.which("chromedriver")) \
        if hasattr(webdriver, "ChromeService") else None
    driver = webdriver.Chrome(options=options, service=service) if service \
        else webdriver.Chrome(options=options)
    driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": download_dir})
    driver.zdn_profile = profile
    return driver


def act_as_phone(driver):
    """A screen to touch: the page's pointer is then a coarse one, and taps come as touches."""
    driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                           {"enabled": True, "maxTouchPoints": 1})


def wait_until(driver, script, seconds):
    """What `script` returns on the page once it returns anything true; None if it has not
    within `seconds`."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = driver.execute_script(script)
        if value:
            return value
        time.sleep(0.1)
    return None


def screenshot(driver, element):
    """A PNG of what the browser shows of `element`, taken the fast way (its rows only
    up-filtered, which reads back quickly)."""
    import base64

    box = element.rect
    shot = driver.execute_cdp_cmd("Page.captureScreenshot", {
        "format": "png", "optimizeForSpeed": True,
        "clip": {"x": box["x"], "y": box["y"], "width": box["width"], "height": box["height"],
                 "scale": 1}})
    return base64.b64decode(shot["data"])


def close_chromium(driver):
    profile = driver.zdn_profile
    driver.quit()
    shutil.rmtree(profile, ignore_errors=True)


def _unfilter_row(kind, line, previous, channels):
    """One PNG row without its filter; numpy where the filter allows it."""
    import numpy as np

    if kind == 0:
        return line
    if kind == 2:
        return (line + previous).astype(np.uint8)
    if kind == 1:
        dots = line.reshape(-1, channels).astype(np.uint32)
        return (np.cumsum(dots, axis=0) % 256).astype(np.uint8).reshape(-1)
    out = line.astype(np.int32)
    up = previous.astype(np.int32)
    for i in range(len(out)):
        left = out[i - channels] if i >= channels else 0
        corner = up[i - channels] if i >= channels else 0
        if kind == 3:
            out[i] = (out[i] + (left + up[i]) // 2) & 255
        else:
            p = left + up[i] - corner
            pa, pb, pc = abs(p - left), abs(p - up[i]), abs(p - corner)
            guess = left if pa <= pb and pa <= pc else (up[i] if pb <= pc else corner)
            out[i] = (out[i] + guess) & 255
    return out.astype(np.uint8)


def read_png(data):
    """An 8-bit RGB or RGBA PNG, not interlaced (chromium's screenshots and the snapshots), as
    a height x width x 3 array."""
    import numpy as np

    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, "unexpected PNG kind"
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    channels = 3 if colour == 2 else 4
    stride = width * channels
    raw = np.frombuffer(zlib.decompress(idat), dtype=np.uint8).reshape(height, stride + 1)
    rows = np.zeros((height, stride), dtype=np.uint8)
    previous = np.zeros(stride, dtype=np.uint8)
    for y in range(height):
        rows[y] = _unfilter_row(raw[y, 0], raw[y, 1:], previous, channels)
        previous = rows[y]
    return rows.reshape(height, width, channels)[:, :, :3]


class SnapshotScaler:
    """Headless snapshots scaled to a canvas's size by the page's own scaler (the scale_png
    tool built with the tests), once for each snapshot and size."""

    def __init__(self, tool):
        self.tool = tool
        self.work = tempfile.mkdtemp(prefix="zdn-scaled-")
        self.scaled = {}

    def scale(self, path, width, height):
        key = (path, width, height)
        if key not in self.scaled:
            out = os.path.join(self.work, "%d.png" % len(self.scaled))
            subprocess.run([self.tool, path, str(width), str(height), out], check=True)
            with open(out, "rb") as f:
                self.scaled[key] = read_png(f.read())
        return self.scaled[key]

    def close(self):
        shutil.rmtree(self.work, ignore_errors=True)


def differing_dots(a, b):
    """How many dots differ (all, when the sizes do)."""
    import numpy as np

    if a.shape != b.shape:
        return a.shape[0] * a.shape[1]
    return int(np.count_nonzero(np.any(a != b, axis=2)))
