#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A whole application typed on the web page in headless chromium, against the headless
display's run of the same key script: the title, the menu, a questionnaire screen and the closing
page look as the headless renderer's snapshots (scaled as the page scales), the file that comes
down is the headless run's byte for byte, the page says the program has ended, and its console
stays free of errors. The banner's line is text, which the first answer's Ctrl+D and Ctrl+F
must not copy: it is DOS's line, not the console's.

  web_page_test.py --page build/web/page --zdnapp build/default/src/zdnapp --role writer
                   --scaler build/default/tests/displays/web/scale_png [--typed | --touch-keys]

With --typed the keys are pressed at the page's keyboard through the browser, the banner's line
while the page is still arriving and three answers pasted; with --touch-keys the browser is a
phone's, its pointer a finger, and the application is typed with the page's keys to touch and
the phone's own keyboard only; else the page plays the key script (index.html?keys=URL) up to the
closing page, with a tag of a blank and "?", whose file comes down under a name that browsers
keep.

Every moment is waited for as a state the program holds until a key, never for a time: the
script's holds only give the headless snapshots their moments.

Exits 77 (skipped) with the reason when the browser, its driver, selenium or the web build is
missing.
"""

import argparse
import contextlib
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

# The two roles' keys from the title on. Each moment compared is held for a few seconds, so that
# the page's screenshots can catch it; the snapshot names are the moments.
WRITER_ANSWERS = ["Nightjar", "Mara Quell", "19", "613", "none so far", "Ottawa", "Canada",
                  "Sable Fox", "Oakum", "Brass Lantern", "Wisp", "Copperhead",
                  "The Night Shelf (613)", "Lowtide BBS (416)", "Gallery Nine (514)",
                  "Cold Iron (905)", "The Long Room (819)",
                  "grade 12", "every two weeks", "486DX2-66", "16 MB", "Tseng ET4000",
                  "Gravis Ultrasound", "USR Courier 14.4",
                  "I have written reviews for two magazines", "and I read everything.",
                  "I can keep to a schedule,", "I know the scene,", "and I would be proud."]
COURIER_ANSWERS = ["Wirehead", "Ada Brook", "22", "416", "Q-Link, 1992", "Toronto", "Canada",
                   "Fast Lane", "Spool", "Dialtone", "Nibble", "Relay",
                   "Harbour Lights (416)", "Back Door (905)", "Tin Roof (519)", "Crossing (613)",
                   "Nightshift (705)",
                   "14400", "USR Sportster", "every night", "yes", "two hours", "1200 KB",
                   "zip and arj", "I call long distance on weekends",
                   "and keep my ratios.", "I am on three boards already,", "and want more,",
                   "for ZaRDoNi."]
ROLES = {
    "writer": {"menu": "Enter", "answers": WRITER_ANSWERS, "tag": "nj", "file": "NJ-APP.ZDN"},
    "courier": {"menu": "Down Enter", "answers": COURIER_ANSWERS, "tag": "wh",
                "file": "WH-APP.ZDN"},
}
# The key script's run: "?" cannot stand in a file name, and browsers change a leading blank.
BLANK_TAG = {"tag": " ?", "file": " _-APP.ZDN", "download": "__-APP.ZDN"}
FIRST_SCREEN_ANSWERS = 17
PASTED_ANSWERS = (2, 3, 4)  # the typed run pastes these three answers in one go
BLINK_HALF_FRAMES = 16
BANNER_LINE = "BANNER LINE TEXT"
# How long a moment may take to show on a slow, busy machine.
MOMENT_SECONDS = 90


def quoted(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def key_script(role, menu_wait, tag):
    """The keys from the title on; its last line is the closing page's key."""
    plan = ROLES[role]
    lines = ["wait:8000 snap:title Enter", "wait:%d snap:menu %s" % (menu_wait, plan["menu"])]
    for number, answer in enumerate(plan["answers"], start=1):
        if number == 1:
            # Nothing to copy: the banner's line is no previous line.
            lines.append("Ctrl+D Ctrl+F " + quoted(answer) + " Enter")
        elif number == FIRST_SCREEN_ANSWERS:
            lines.append(quoted(answer) + " wait:6000 snap:screen-1 Enter")
        else:
            lines.append(quoted(answer) + " Enter")
    lines.append(quoted(tag) + " Enter snap:closing")
    lines.append("wait:1000 Enter")  # the closing page
    return "\n".join(lines) + "\n"


def headless_run(zdnapp, role, work, tag):
    """The headless display's run: its key script, snapshots and file.

    A snapshot is taken at the program's look for a key, and the menu looks while its cursor
    stands for an instant on the spinner's cell, which no frame ever shows; in the halves of
    blinking when the cursor is dark that instant looks as the frames around it do, so the
    menu's moment is put into one of those."""
    import json

    for menu_wait in range(8000, 9000, 100):
        script = key_script(role, menu_wait, tag)
        snaps, files = headless_snapshots(zdnapp, script, os.path.join(work, str(menu_wait)))
        with open(os.path.join(snaps, "menu.json")) as f:
            frame = json.load(f)["frame"]
        if (frame // BLINK_HALF_FRAMES) % 2 == 1:
            return script, snaps, files
    raise AssertionError("no moment with the cursor dark at the menu")


def headless_snapshots(zdnapp, script, work):
    os.makedirs(work)
    keys = os.path.join(work, "run.keys")
    with open(keys, "w") as out:
        out.write(script)
    snaps = os.path.join(work, "snaps")
    files = os.path.join(work, "files")
    os.makedirs(files)
    done = subprocess.run([zdnapp, "--display=headless", "--keys=" + keys, "--snapshots=" + snaps],
                          input=(BANNER_LINE + "\n").encode(), cwd=files, capture_output=True,
                          timeout=60)
    if done.returncode != 0:
        raise AssertionError("headless run ended with %d: %s" % (done.returncode, done.stderr))
    return snaps, files


# The headless snapshots as the page should show them at its canvas's size (set by main).
snapshots = None


def watch_moments(driver, canvas, expected_pngs, seconds, keep=None):
    """Takes screenshots of the canvas until each expected picture has shown in one; returns,
    for every moment that never showed, the fewest differing dots seen."""
    expected = dict(expected_pngs)
    fewest = {}
    deadline = time.monotonic() + seconds
    while expected and time.monotonic() < deadline:
        png = browser.screenshot(driver, canvas)
        shot = browser.read_png(png)
        for name, path in list(expected.items()):
            differing = browser.differing_dots(
                shot, snapshots.scale(path, shot.shape[1], shot.shape[0]))
            if differing == 0:
                del expected[name]
                fewest.pop(name, None)
            elif name not in fewest or differing < fewest[name]:
                fewest[name] = differing
                if keep:
                    with open(os.path.join(keep, name + "-closest.png"), "wb") as out:
                        out.write(png)
    return fewest


class MomentMissed(Exception):
    """A moment never showed; the run is given up there."""


def paste(driver, server, text, keys):
    """Puts `text` on the clipboard and pastes it at the page with `keys` (a list of
    selenium keys held down, then the last pressed)."""
    from selenium.webdriver.common.action_chains import ActionChains

    driver.execute_cdp_cmd("Browser.grantPermissions", {
        "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"],
        "origin": server.url("").rstrip("/")})
    done = driver.execute_async_script(
        "const done = arguments[1];"
        "navigator.clipboard.writeText(arguments[0]).then(() => done(''), e => done(String(e)));",
        text)
    if done:
        raise AssertionError("the clipboard took no text: " + done)
    chain = ActionChains(driver)
    for key in keys[:-1]:
        chain.key_down(key)
    chain.send_keys(keys[-1])
    for key in reversed(keys[:-1]):
        chain.key_up(key)
    chain.perform()


def type_at_page(driver, server, role, snaps, keep):
    """Types the role's application at the page's keyboard, as a person would: the banner's line
    while the page is still arriving, Ctrl+D and Ctrl+F in the first answer, three answers pasted
    (their line ends as Enter), holding on at each moment until the canvas shows it. Returns the
    moments that never showed."""
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys

    def press(*keys):
        ActionChains(driver).send_keys(*keys).perform()

    missed = {}

    def see(moment):
        missed.update(watch_moments(driver, canvas, {moment: os.path.join(snaps, moment + ".png")},
                                    MOMENT_SECONDS, keep))
        if missed:
            raise MomentMissed(missed)  # the keys after it would only go astray

    plan = ROLES[role]
    if not browser.wait_until(driver, "return typeof zdnEarlyKeys !== 'undefined' && "
                                      "document.getElementById('screen') === null", 60):
        raise AssertionError("the page's head never arrived alone")
    press(BANNER_LINE, Keys.ENTER)
    server.let_page_arrive()
    canvas = browser.wait_until(driver, "return document.getElementById('screen')", 60)
    if not canvas:
        raise AssertionError("the page never arrived")
    canvas = driver.find_element(By.ID, "screen")
    see("title")
    press(Keys.ENTER)
    see("menu")
    press(*[{"Enter": Keys.ENTER, "Down": Keys.DOWN}[key] for key in plan["menu"].split()])
    answers = plan["answers"]
    for number, answer in enumerate(answers, start=1):
        if number == 1:
            ActionChains(driver).key_down(Keys.CONTROL).send_keys("d").send_keys("f") \
                .key_up(Keys.CONTROL).perform()
            press(answer, Keys.ENTER)
        elif number == PASTED_ANSWERS[0]:
            pasted = [answers[n - 1] for n in PASTED_ANSWERS]
            text = pasted[0] + "\r\n" + "\n".join(pasted[1:])
            # Ctrl+V, then the last Enter typed; the browser's own paste comes the same way.
            paste(driver, server, text, [Keys.CONTROL, "v"])
            press(Keys.ENTER)
        elif number in PASTED_ANSWERS:
            continue
        elif number == FIRST_SCREEN_ANSWERS:
            press(answer)
            see("screen-1")
            press(Keys.ENTER)
        else:
            press(answer, Keys.ENTER)
    paste(driver, server, plan["tag"], [Keys.SHIFT, Keys.INSERT])
    press(Keys.ENTER)
    see("closing")
    press(Keys.ENTER)
    return missed


PHONE_WINDOW = (500, 900)  # headless chromium keeps its windows at least 500 wide


def keypad_faults(driver, shown):
    """What is wrong with the keys to touch: shown or hidden as they should be, each at least
    44 CSS pixels each way and in the window, none over the canvas."""
    layout = driver.execute_script("""
        const box = (e) => { const b = e.getBoundingClientRect();
                             return {left: b.left, top: b.top, right: b.right, bottom: b.bottom}; };
        const keypad = document.getElementById("keypad");
        return {coarse: matchMedia("(pointer: coarse)").matches,
                shown: getComputedStyle(keypad).display !== "none",
                canvas: box(document.getElementById("screen")),
                window: {right: innerWidth, bottom: innerHeight},
                buttons: Array.from(keypad.querySelectorAll("button"),
                                    (b) => Object.assign(box(b), {name: b.textContent}))};""")
    if layout["shown"] != shown:
        return ["the keys to touch are %s where the pointer is %s" % (
            "shown" if layout["shown"] else "hidden",
            "coarse" if layout["coarse"] else "not coarse")]
    if not shown:
        return []
    faults = []
    canvas = layout["canvas"]
    for button in layout["buttons"]:
        width, height = button["right"] - button["left"], button["bottom"] - button["top"]
        if width < 44 or height < 44:
            faults.append("the %s key is %gx%g, too small to touch" % (button["name"], width,
                                                                        height))
        if button["right"] > layout["window"]["right"] or \
                button["bottom"] > layout["window"]["bottom"]:
            faults.append("the %s key is outside the window" % button["name"])
        if button["left"] < canvas["right"] and canvas["left"] < button["right"] and \
                button["top"] < canvas["bottom"] and canvas["top"] < button["bottom"]:
            faults.append("the %s key lies over the canvas" % button["name"])
    return faults


def tap_at_page(driver, canvas, role, snaps, keep):
    """Types the role's application as on a phone: Enter and the arrows on the page's keys to
    touch, text into the hidden field as a phone's keyboard sends it (every third answer composed
    a letter at a time, its last letter first mistyped and then put right by the input method),
    and every third at a hardware keyboard while the field has focus, where no key may reach the
    program twice; a slip is first taken back with Backspace held down. Returns the moments that
    never showed, and what went wrong with the focus."""
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.actions import interaction
    from selenium.webdriver.common.actions.action_builder import ActionBuilder
    from selenium.webdriver.common.actions.pointer_input import PointerInput
    from selenium.webdriver.common.by import By

    def tap(element):
        finger = ActionBuilder(driver, mouse=PointerInput(interaction.POINTER_TOUCH, "finger"))
        finger.pointer_action.move_to(element).pointer_down().pointer_up()
        finger.perform()

    def key_to_touch(name):
        return driver.find_element(By.CSS_SELECTOR, "#keypad [data-key=%s]" % name)

    def tap_key(name):
        tap(key_to_touch(name))

    def hold_key(name, seconds):
        finger = ActionBuilder(driver, mouse=PointerInput(interaction.POINTER_TOUCH, "finger"))
        finger.pointer_action.move_to(key_to_touch(name)).pointer_down().pause(seconds)
        finger.pointer_action.pointer_up()
        finger.perform()

    def phone_types(text):
        driver.execute_cdp_cmd("Input.insertText", {"text": text})

    def phone_composes(text):
        steps = [text[:length] for length in range(1, len(text))]
        if text[-1].isalpha():
            steps.append(text[:-1] + ("x" if text[-1].lower() != "x" else "y"))
        for step in steps:
            driver.execute_cdp_cmd("Input.imeSetComposition", {
                "text": step, "selectionStart": len(step), "selectionEnd": len(step)})
        phone_types(text)  # the word as the input method puts it in

    missed, faults = {}, []

    def see(moment):
        missed.update(watch_moments(driver, canvas, {moment: os.path.join(snaps, moment + ".png")},
                                    MOMENT_SECONDS, keep))
        if missed:
            raise MomentMissed(missed)  # the keys after it would only go astray

    plan = ROLES[role]
    tap_key("Enter")  # the banner
    see("title")
    tap_key("Enter")
    see("menu")
    for key in plan["menu"].split():
        tap_key({"Enter": "Enter", "Down": "ArrowDown"}[key])
    tap(driver.find_element(By.ID, "keyboard"))
    typists = [phone_types, lambda text: ActionChains(driver).send_keys(text).perform(),
               phone_composes]
    # A slip taken back with Backspace held down: it repeats about eleven times in the second
    # and a half, and the file shows whether all four letters went.
    phone_types("oops")
    hold_key("Backspace", 1.5)
    for number, answer in enumerate(plan["answers"], start=1):
        typists[number % 3](answer)
        if number == FIRST_SCREEN_ANSWERS:
            see("screen-1")
        tap_key("Enter")
    phone_types(plan["tag"])
    tap_key("Enter")
    focused = driver.execute_script("return document.activeElement.id")
    if focused != "typing":
        faults.append("the phone's keyboard lost its field to %r while the keys were touched"
                      % focused)
    see("closing")
    tap_key("Enter")  # the closing page
    return missed, faults


def run(page, zdnapp, role, typed, touch=False):
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys

    failures = []
    work = tempfile.mkdtemp(prefix="zdn-webtest-")
    server = browser.PageServer(page, held=typed)
    driver = None
    played = not typed and not touch
    tag = BLANK_TAG["tag"] if played else ROLES[role]["tag"]
    try:
        script, snaps, files = headless_run(zdnapp, role, work, tag)
        # The page's own standard input is its keyboard: the banner's line comes first. The
        # closing page's key is left to the test, once it has seen the page.
        server.put("run.keys", (quoted(BANNER_LINE) + " Enter\n" +
                                script[:script.rstrip("\n").rfind("\n") + 1]).encode())
        downloads = os.path.join(work, "downloads")
        os.makedirs(downloads)
        driver = browser.open_chromium(downloads, *(PHONE_WINDOW if touch else ()),
                                       wait_for_pages=not typed)
        if touch:
            browser.act_as_phone(driver)
        driver.get(server.url("index.html?keys=run.keys" if played else "index.html"))
        keep = os.environ.get("ZDN_WEB_TEST_KEEP")  # a folder for the closest screenshots
        missed = {}
        try:
            if typed:
                missed = type_at_page(driver, server, role, snaps, keep)
            else:
                canvas = driver.find_element(By.ID, "screen")
            failures += keypad_faults(driver, shown=touch)
            if touch:
                missed, focus_faults = tap_at_page(driver, canvas, role, snaps, keep)
                failures += focus_faults
            elif played:
                missed = watch_moments(driver, canvas,
                                       {"closing": os.path.join(snaps, "closing.png")},
                                       MOMENT_SECONDS, keep)
                ActionChains(driver).send_keys(Keys.ENTER).perform()
        except MomentMissed as error:
            missed = error.args[0]
        for moment, differing in missed.items():
            failures.append("%s: the canvas never showed the headless picture (%d dots "
                            "differed at best)" % (moment, differing))
        if missed:
            return failures
        status = browser.wait_until(driver, "return zdnPage.exitCode !== null && "
                                            "document.getElementById('status').textContent", 90)
        if not status or "The program has ended (exit code 0)." not in status:
            failures.append("the page did not say the program ended with 0: %r" % status)
        name = BLANK_TAG["file"] if played else ROLES[role]["file"]
        offered = BLANK_TAG["download"] if played else name
        downloaded = os.path.join(downloads, offered)
        deadline = time.monotonic() + 30
        while not os.path.exists(downloaded) and time.monotonic() < deadline:
            time.sleep(0.1)
        if not os.path.exists(downloaded):
            failures.append("no %s came down (downloads: %s)" % (offered, os.listdir(downloads)))
        else:
            with open(downloaded, "rb") as got, open(os.path.join(files, name), "rb") as want:
                if got.read() != want.read():
                    failures.append("the downloaded %s differs from the headless run's" % name)
        errors = [entry["message"] for entry in driver.get_log("browser")
                  if entry["level"] in ("SEVERE", "WARNING")]
        if errors:
            failures.append("the page's console has errors: %s" % errors)
    finally:
        if driver is not None:
            browser.close_chromium(driver)
        server.close()
        shutil.rmtree(work, ignore_errors=True)
    return failures


@contextlib.contextmanager
def page_past_the_banner(page):
    """The page in chromium, its banner answered with Enter; closed again afterwards."""
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys

    server = browser.PageServer(page)
    driver = browser.open_chromium(tempfile.gettempdir())
    try:
        driver.get(server.url("index.html"))
        browser.wait_until(driver, "return zdnPage.firstPictureAt !== null", 90)
        ActionChains(driver).send_keys(Keys.ENTER).perform()  # the banner
        yield driver
    finally:
        browser.close_chromium(driver)
        server.close()


def hidden_tab_stops_the_clock(page):
    """Another tab in front for three seconds while the title waits for its key: the machine's
    clock stands still meanwhile, so machine time falls behind the page's by about that much."""
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys

    with page_past_the_banner(page) as driver:
        title_waits = ("return zdnPage.moments.find(m => m.what === 'key' && "
                       "zdnPage.moments.some(g => g.what === 'graphics' && g.machine < m.machine))")
        waiting = browser.wait_until(driver, title_waits, 90)
        page_tab = driver.current_window_handle
        driver.switch_to.new_window("tab")
        hidden_for = 3.0
        time.sleep(hidden_for)
        driver.close()
        driver.switch_to.window(page_tab)
        ActionChains(driver).send_keys(Keys.ENTER).perform()  # the title's key
        menu = browser.wait_until(driver, "return zdnPage.moments.find(m => m.what === 'text' "
                                          "&& m.machine > %f)" % waiting["machine"], 90)
    if not menu:
        return ["the menu never came after the title's key"]
    behind = (menu["page"] - menu["machine"]) - (waiting["page"] - waiting["machine"])
    if behind < 0.75 * hidden_for * 1000:
        return ["machine time went on while the tab was hidden: it fell behind the page's by "
                "%.0f ms only, the tab was hidden for %.0f ms" % (behind, hidden_for * 1000)]
    return []


def ctrl_c_breaks_off(page):
    """Ctrl+C typed during the curtain is Ctrl+Break: the run ends with 255 and the page says so."""
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys

    with page_past_the_banner(page) as driver:
        browser.wait_until(driver, "return zdnPage.moments.some(m => m.what === 'graphics')", 90)
        ActionChains(driver).key_down(Keys.CONTROL).send_keys("c").key_up(Keys.CONTROL).perform()
        status = browser.wait_until(driver, "return zdnPage.exitCode !== null && "
                                            "document.getElementById('status').textContent", 90)
    if not status or "The program has ended (exit code 255)." not in status:
        return ["Ctrl+C did not end the run with 255: the page says %r" % status]
    return []


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--zdnapp", required=True)
    parser.add_argument("--scaler", help="the scale_png tool, for the screenshots of a --role run")
    parser.add_argument("--role", choices=sorted(ROLES))
    parser.add_argument("--hidden-tab", action="store_true",
                        help="check instead that a hidden tab stops the machine's clock")
    parser.add_argument("--ctrl-c", action="store_true",
                        help="check instead that Ctrl+C at the page breaks the run off")
    parser.add_argument("--typed", action="store_true",
                        help="type at the page's keyboard instead of playing a key script")
    parser.add_argument("--touch-keys", action="store_true",
                        help="type as on a phone, with the page's keys to touch and the phone's "
                             "keyboard, instead of playing a key script")
    args = parser.parse_args()
    if not (args.role or args.hidden_tab or args.ctrl_c):
        parser.error("give --role, --hidden-tab or --ctrl-c")
    reason = browser.missing_tools(args.page)
    if reason:
        print("skipped: " + reason)
        return browser.SKIP
    if args.hidden_tab:
        failures = hidden_tab_stops_the_clock(args.page)
    elif args.ctrl_c:
        failures = ctrl_c_breaks_off(args.page)
    else:
        if not args.scaler:
            parser.error("a --role run needs --scaler")
        global snapshots
        snapshots = browser.SnapshotScaler(args.scaler)
        try:
            failures = run(args.page, args.zdnapp, args.role, args.typed, args.touch_keys)
        finally:
            snapshots.close()
    for failure in failures:
        print("FAILED: " + failure)
    if not failures and (args.hidden_tab or args.ctrl_c):
        print("passed")
    elif not failures:
        print("the %s application %s on the web page matched the headless run" % (
            args.role, "tapped as on a phone" if args.touch_keys else
            "typed" if args.typed else "played from a key script"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
