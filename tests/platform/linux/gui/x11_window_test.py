"""The X window end to end: zeltar-updater on a simulated mouse under its
own Xvfb, with no window manager or under openbox started on that display,
driven with xdotool and looked at with xwininfo, xprop and ImageMagick's
import. Exit status 77 (skipped) when a tool is missing."""
import argparse
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
TITLE = "ZELTAR Firmware Updater"
MESSAGE_TITLE = "ZELTARUpdater"
BOOTLOADER_NOTICE_TITLE = "ZELTAR Firmware Updater Software"
TOOLS = ("Xvfb", "xdotool", "xwininfo", "xprop", "import")
SCREEN_SIZE = (1024, 768)
WINDOW_CLASS = '"zeltar-updater", "ZELTARUpdater"'

# Labels draw version texts over their slice; elsewhere a screen shows its
# skin's Normal image pixel for pixel (buttons at rest show Normal pieces).
LABELS_05 = [(240, 5, 290, 20), (111, 77, 137, 88), (218, 77, 242, 88)]
LABELS_02 = [(240, 5, 290, 20)]
LABELS_09 = [(240, 5, 290, 20), (171, 77, 201, 88)]
LABELS_10 = [(240, 5, 290, 20), (22, 105, 356, 122)]
OK_05 = (256, 151, 311, 174)
OK_09 = (316, 149, 374, 175)
# The notice strip of each screen it can stand on, and its colour: above the
# footer on 10 and 07, whose footers warn; in the footer beside OK on 09 and 06.
NOTICE_ABOVE_FOOTER = (0, 123, 375, 143)
NOTICE_IN_FOOTER = (0, 144, 312, 175)
NOTICE_FILL = (0x3A, 0x2F, 0x14)


# What the last screenshot compared showed, for a timeout's message.
LAST_LOOK = {}

# The programs under test started so far. A wait whose condition does not
# hold fails at once when the latest of them has ended, with what it printed:
# it would only poll on until its deadline and then hide the cause. (Earlier
# ones may have been ended by the scenario itself.)
PROGRAMS = []


class Failure(Exception):
    pass


def skip(reason):
    print("SKIPPED: " + reason)
    sys.exit(SKIPPED)


def ended_program(what):
    for program in PROGRAMS[-1:]:
        code = program.poll()
        if code is not None:
            return Failure("zeltar-updater ended with %d while waiting for %s:\n%s"
                           % (code, what, program.stdout.read()))
    return None


def wait_for(what, deadline_s, probe, interval_s=0.1):
    """Polls probe until it gives a true value, which is returned. The probe
    is asked before the programs are looked at, so a wait for a program's
    end succeeds."""
    LAST_LOOK.clear()
    end = time.monotonic() + deadline_s
    while True:
        result = probe()
        if result:
            return result
        ended = ended_program(what)
        if ended:
            raise ended
        if time.monotonic() > end:
            raise Failure("timed out waiting for " + what + "; last look: " + LAST_LOOK.get("what", "none"))
        time.sleep(interval_s)


def start_xvfb():
    read_fd, write_fd = os.pipe()
    # Without -noreset the server resets when its last client leaves: the
    # updater started right after a short-lived xdotool would find no display.
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                             "%dx%dx24" % SCREEN_SIZE, "-nolisten", "tcp", "-noreset"],
                            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b""
    end = time.monotonic() + 15
    while not number.endswith(b"\n"):
        if time.monotonic() > end or xvfb.poll() is not None:
            xvfb.kill()
            raise Failure("Xvfb did not report its display")
        chunk = os.read(read_fd, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_fd)
    return xvfb, ":" + number.decode().strip()


def start_openbox(env, work):
    """openbox with its stock configuration, on the test's display; returns
    once it has announced itself on the root window."""
    openbox = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    wait_for("openbox to manage the display", 15,
             lambda: openbox.poll() is None and "window id" in run(env, "xprop", "-root",
                                                                    "_NET_SUPPORTING_WM_CHECK").stdout)
    # openbox announces itself before it has set up its desktops and runs its
    # event loop: a window mapped in between may stay unmapped. A request it
    # must answer, sent again until answered, shows the loop running; the
    # number of desktops then goes back.
    def number_of_desktops():
        answer = run(env, "xdotool", "get_num_desktops").stdout.strip()
        return int(answer) if answer.isdigit() else 0

    desktops = wait_for("openbox to set up its desktops", 15, number_of_desktops)
    for count in (desktops + 1, desktops):
        wait_for("openbox to answer a request", 15,
                 lambda: run(env, "xdotool", "set_num_desktops", str(count)) and number_of_desktops() == count, 0.2)
    return openbox


def run(env, *command):
    return subprocess.run(command, env=env, capture_output=True, text=True, timeout=20)


def find_window(env, title):
    found = run(env, "xdotool", "search", "--onlyvisible", "--name", "^" + title + "$")
    ids = found.stdout.split()
    return ids[0] if ids else None


def window_size(env, window):
    info = run(env, "xwininfo", "-id", window).stdout
    width = re.search(r"Width:\s+(\d+)", info)
    height = re.search(r"Height:\s+(\d+)", info)
    return (int(width.group(1)), int(height.group(1))) if width and height else None


def grab(env, window, path):
    if run(env, "import", "-window", window, path).returncode != 0:
        return None
    from PIL import Image
    with Image.open(path) as image:
        return image.convert("RGB")


def inside(x, y, rects):
    return any(left <= x < right and top <= y < bottom for left, top, right, bottom in rects)


def differences(shot, skin, skipped):
    """Pixels outside the skipped rectangles where shot and skin differ."""
    if shot is None or shot.size != skin.size:
        return None
    a = shot.load()
    b = skin.load()
    width, height = skin.size
    return sum(1 for y in range(height) for x in range(width) if not inside(x, y, skipped) and a[x, y] != b[x, y])


def shows(env, window, skin, labels, path):
    shot = grab(env, window, path)
    LAST_LOOK["what"] = describe_differences(shot, skin, labels)
    return differences(shot, skin, labels) == 0 and shot


def shows_with_notice(env, window, skin, labels, path, notice):
    """As shows, with the notice strip and words on it at notice. Outside
    the strip the screen is its skin pixel for pixel, so the strip covers
    none of its wording (the footers' warnings included); inside it, the
    skin has no wording to cover."""
    shot = shows(env, window, skin, labels + [notice], path)
    left, top, right, bottom = notice
    # The skin's background there changes from row to row only: no lettering.
    under = skin.crop(notice)
    if any(len(set(under.getpixel((x, y)) for x in range(under.width))) > 1 for y in range(under.height)):
        raise Failure("the skin has lettering under the notice strip %s" % (notice,))
    if not shot or not all(shot.getpixel(p) == NOTICE_FILL for p in ((left + 2, top + 2), (right - 3, bottom - 3))):
        return None
    strip = shot.crop(notice)
    words = sum(1 for pixel in strip.getdata() if pixel != NOTICE_FILL)
    return shot if words > 20 else None


def describe_differences(shot, skin, skipped):
    """For a failure's message: how the last look differed."""
    if shot is None:
        return "no screenshot"
    if shot.size != skin.size:
        return "size %s instead of %s" % (shot.size, skin.size)
    a = shot.load()
    b = skin.load()
    points = [(x, y) for y in range(skin.size[1]) for x in range(skin.size[0])
              if not inside(x, y, skipped) and a[x, y] != b[x, y]]
    if not points:
        return "no difference"
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return "%d pixels differ within (%d, %d, %d, %d)" % (len(points), min(xs), min(ys), max(xs) + 1, max(ys) + 1)


def hovered(env, window, hover, rect, path):
    """The button at rect shows its piece of the Hover image."""
    shot = grab(env, window, path)
    return shot is not None and shot.size == hover.size and shot.crop(rect).tobytes() == hover.crop(rect).tobytes()


def press_button(env, window, rect, hover, left_screen, path):
    """Points at the button until it lights up, then clicks it until the
    screen it was on is gone (a press that reaches the window while a
    screenshot is taken may be lost; the button acts once per click)."""
    x = (rect[0] + rect[2]) // 2
    y = (rect[1] + rect[3]) // 2

    def point_and_check():
        run(env, "xdotool", "mousemove", "--window", window, str(x), str(y))
        return hovered(env, window, hover, rect, path)

    wait_for("the button at %s to light up under the pointer" % (rect,), 10, point_and_check)

    def click_and_check():
        run(env, "xdotool", "click", "1")
        return left_screen()

    wait_for("the button at %s to act" % (rect,), 10, click_and_check, 0.5)


def window_position(env, window):
    info = run(env, "xwininfo", "-id", window).stdout
    x = re.search(r"Absolute upper-left X:\s+(-?\d+)", info)
    y = re.search(r"Absolute upper-left Y:\s+(-?\d+)", info)
    return (int(x.group(1)), int(y.group(1))) if x and y else None


def drag_background(env, window):
    """Dragging the background by (30, 20) moves the window by as much. With
    a window manager, the move is its own: the pointer goes in steps, as a
    hand moves it, once the manager has taken the drag over."""
    before = window_position(env, window)
    run(env, "xdotool", "mousemove", "--window", window, "50", "100")
    run(env, "xdotool", "mousedown", "1")
    for _ in range(2):
        time.sleep(0.3)
        run(env, "xdotool", "mousemove_relative", "--", "15", "10")
    time.sleep(0.3)
    run(env, "xdotool", "mouseup", "1")
    wanted = (before[0] + 30, before[1] + 20)
    wait_for("the window to follow the drag from %s to %s" % (before, wanted), 10,
             lambda: window_position(env, window) == wanted)


def check_placed_and_named(env, window, updater, size, managed):
    """Centred on the screen at the skin's size, named and with its icon, so
    that a task bar can show it; listed by the window manager when one runs."""
    wanted = ((SCREEN_SIZE[0] - size[0]) // 2, (SCREEN_SIZE[1] - size[1]) // 2)
    wait_for("the window centred at %s" % (wanted,), 10, lambda: window_position(env, window) == wanted)
    properties = run(env, "xprop", "-id", window, "_NET_WM_PID", "WM_CLASS", "_NET_WM_NAME", "_NET_WM_ICON",
                     "WM_NORMAL_HINTS").stdout
    expected = ["_NET_WM_PID(CARDINAL) = %d" % updater.pid, "WM_CLASS(STRING) = " + WINDOW_CLASS,
                '_NET_WM_NAME(UTF8_STRING) = "%s"' % TITLE, "Icon (16 x 16):", "Icon (32 x 32):", "Icon (48 x 48):",
                "program specified minimum size: %d by %d" % size, "program specified maximum size: %d by %d" % size]
    for line in expected:
        if line not in properties:
            raise Failure("the window lacks %r:\n%s" % (line, properties))
    if managed and str(int(window)) not in client_list(env):
        raise Failure("the window manager does not list the window")


def client_list(env):
    listed = run(env, "xprop", "-root", "_NET_CLIENT_LIST").stdout
    return [str(int(item, 16)) for item in re.findall(r"0x[0-9a-f]+", listed)]


def mapped_files(updater, pattern):
    """The files the process has mapped whose names match pattern."""
    with open("/proc/%d/maps" % updater.pid) as maps:
        return {line.split()[-1] for line in maps if re.search(pattern, line.strip())}


def mapped_fonts(updater):
    """The font files the process has open (FreeType maps them)."""
    return mapped_files(updater, r"\.(otf|ttf)$")


def wait_for_exit(updater, expected, what):
    try:
        code = updater.wait(timeout=15)
    except subprocess.TimeoutExpired:
        raise Failure("zeltar-updater did not end after " + what)
    if code != expected:
        raise Failure("zeltar-updater ended with %d, not %d:\n%s" % (code, expected, updater.stdout.read()))


def update_scenario(run_updater, env, work, skins, managed):
    """Screen 05 from the skin, centred and named, a drag, OK, the update,
    screen 09, OK."""
    from PIL import Image

    def skin(name):
        return Image.open(os.path.join(skins, name)).convert("RGB")

    normal_05 = skin("05 Update firmware Normal.bmp")
    hover_05 = skin("05 Update firmware Hover.bmp")
    normal_09 = skin("09 Successfully update Normal.bmp")
    hover_09 = skin("09 Successfully update Hover.bmp")

    updater = run_updater()
    window = wait_for("the window", 15, lambda: find_window(env, TITLE))
    size = window_size(env, window)
    if size != normal_05.size:
        raise Failure("window is %s, the skin %s" % (size, normal_05.size))
    check_placed_and_named(env, window, updater, size, managed)
    shot = wait_for("screen 05 drawn from its skin", 20,
                    lambda: shows(env, window, normal_05, LABELS_05, os.path.join(work, "05.png")))
    if shot.crop(LABELS_05[0]).tobytes() == normal_05.crop(LABELS_05[0]).tobytes():
        raise Failure("the configured version label shows no text")
    drag_background(env, window)

    shot_path = os.path.join(work, "shot.png")
    press_button(env, window, OK_05, hover_05, lambda: differences(grab(env, window, shot_path), normal_05,
                                                                   LABELS_05 + [OK_05]) != 0, shot_path)
    # The pointer is taken off the buttons, so that screen 09 shows at rest.
    run(env, "xdotool", "mousemove", "0", "0")
    wait_for("screen 09 after the update", 40,
             lambda: shows(env, window, normal_09, LABELS_09, os.path.join(work, "09.png")), 0.25)
    press_button(env, window, OK_09, hover_09, lambda: updater.poll() is not None, shot_path)
    wait_for_exit(updater, 0, "OK on screen 09")
    print("screens 05 and 09 drawn from the skin; the drag moved the window; OK updated the mouse and ended")


def close_while_writing_scenario(run_updater, env, work, skins, managed):
    """Escape on screen 10 is answered at once with a notice over the
    footer. It stays while screen 09 checks the mouse, whose label shows no
    version meanwhile (this mouse never comes back), and on screen 06, where
    the update ends; the window then closes by itself."""
    from PIL import Image

    def skin(name):
        return Image.open(os.path.join(skins, name)).convert("RGB")

    normal_05 = skin("05 Update firmware Normal.bmp")
    hover_05 = skin("05 Update firmware Hover.bmp")
    profile = os.path.join(work, "never-back.ini")
    with open(profile, "w") as file:
        file.write("[Mouse]\nModelCode=R500\nVersion=307\nBootloaderDelayMs=500\nRebootDelayMs=-1\n")
    # At half the waits each of these states still lasts seconds.
    updater = run_updater(profile, "2")
    window = wait_for("the window", 15, lambda: updater.poll() is None and find_window(env, TITLE))
    wait_for("screen 05 drawn from its skin", 20,
             lambda: shows(env, window, normal_05, LABELS_05, os.path.join(work, "05.png")))
    shot_path = os.path.join(work, "shot.png")
    press_button(env, window, OK_05, hover_05, lambda: differences(grab(env, window, shot_path), normal_05,
                                                                   LABELS_05 + [OK_05]) != 0, shot_path)
    run(env, "xdotool", "mousemove", "0", "0")
    wait_for("screen 10", 10, lambda: shows(env, window, skin("10 Firmware update Normal.bmp"), LABELS_10,
                                            os.path.join(work, "10.png")))
    run(env, "xdotool", "key", "--window", window, "Escape")
    wait_for("the notice on screen 10 after Escape", 5,
             lambda: shows_with_notice(env, window, skin("10 Firmware update Normal.bmp"), LABELS_10,
                                       os.path.join(work, "10-closing.png"), NOTICE_ABOVE_FOOTER))
    if updater.poll() is not None:
        raise Failure("Escape on screen 10 ended the program during the update")
    wait_for("screen 07 with the notice above its footer's warning", 40,
             lambda: shows_with_notice(env, window, skin("07 Update Completed Normal.bmp"), LABELS_02,
                                       os.path.join(work, "07-closing.png"), NOTICE_ABOVE_FOOTER), 0.25)
    # The device label is not skipped: it must show the skin's empty box.
    wait_for("screen 09 with the notice and no version yet", 40,
             lambda: shows_with_notice(env, window, skin("09 Successfully update Normal.bmp"), LABELS_09[:1],
                                       os.path.join(work, "09-checking.png"), NOTICE_IN_FOOTER), 0.25)
    wait_for("screen 06 with the notice", 30,
             lambda: shows_with_notice(env, window, skin("06 encountered problem Normal.bmp"), LABELS_02,
                                       os.path.join(work, "06-closing.png"), NOTICE_IN_FOOTER), 0.25)
    wait_for_exit(updater, 1, "the result of the update was shown")
    print("Escape on 10 was answered with the notice, above the footer's warning on 10 and 07; 09 showed no "
          "version while checking; 06 stayed a moment and the window closed by itself")


def unconfirmed_scenario(run_updater, env, work, skins, managed):
    """A mouse back on its old version: screen 09 as its skin has it, with
    the notice that says so at once in its footer; OK then ends the program
    with status 1."""
    from PIL import Image

    def skin(name):
        return Image.open(os.path.join(skins, name)).convert("RGB")

    normal_05 = skin("05 Update firmware Normal.bmp")
    hover_05 = skin("05 Update firmware Hover.bmp")
    normal_09 = skin("09 Successfully update Normal.bmp")
    hover_09 = skin("09 Successfully update Hover.bmp")
    profile = os.path.join(work, "old-version-after.ini")
    with open(profile, "w") as file:
        file.write("[Mouse]\nModelCode=R500\nVersion=307\nVersionAfterUpdate=307\nBootloaderDelayMs=500\n"
                   "RebootDelayMs=500\n")
    updater = run_updater(profile)
    window = wait_for("the window", 15, lambda: updater.poll() is None and find_window(env, TITLE))
    wait_for("screen 05 drawn from its skin", 20,
             lambda: shows(env, window, normal_05, LABELS_05, os.path.join(work, "05.png")))
    shot_path = os.path.join(work, "shot.png")
    press_button(env, window, OK_05, hover_05, lambda: differences(grab(env, window, shot_path), normal_05,
                                                                   LABELS_05 + [OK_05]) != 0, shot_path)
    run(env, "xdotool", "mousemove", "0", "0")
    wait_for("screen 09 with the notice of the old version", 40,
             lambda: shows_with_notice(env, window, normal_09, LABELS_09, os.path.join(work, "09-old.png"),
                                       NOTICE_IN_FOOTER), 0.25)
    press_button(env, window, OK_09, hover_09, lambda: updater.poll() is not None, shot_path)
    wait_for_exit(updater, 1, "OK on screen 09 with the old version")
    print("screen 09 said in its footer that the mouse reports its old version; OK ended with status 1")


def close_scenario(run_updater, env, work, skins, managed):
    """The window manager's close (openbox: Alt+F4) on screen 05 ends the
    program as Close does, with status 1."""
    updater = run_updater()
    window = wait_for("the window", 15, lambda: updater.poll() is None and find_window(env, TITLE))
    run(env, "xdotool", "windowactivate", "--sync", window)
    wait_for("the program to end on the close", 10,
             lambda: run(env, "xdotool", "key", "--clearmodifiers", "alt+F4") and updater.poll() is not None, 0.5)
    wait_for_exit(updater, 1, "the window manager's close")
    print("the window manager's close ended the program with status 1")


def skin_font_scenario(run_updater, env, work, skins, managed):
    """The labels use the skin's own font file when the skin folder has one,
    and an installed open font otherwise, each read from its file alone: the
    system's font configuration, which maps the caches of every installed
    font, is not loaded for them."""
    open_font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
    if not os.path.exists(open_font):
        skip("needs " + open_font + " (package fonts-dejavu-core)")
    for with_skin_font in (False, True):
        skin_font = os.path.join(skins, "NeoSans-Light.otf")
        if with_skin_font:
            shutil.copy(open_font, skin_font)
        updater = run_updater()
        wait_for("the window", 15, lambda: updater.poll() is None and find_window(env, TITLE))
        fonts = wait_for("the labels' fonts to load", 10, lambda: mapped_fonts(updater))
        from_skin = os.path.realpath(skin_font) in {os.path.realpath(f) for f in fonts}
        system = [f for f in fonts if f.startswith("/usr/share/fonts/")]
        if with_skin_font and not from_skin:
            raise Failure("the skin's font file is not used: %s" % sorted(fonts))
        if not with_skin_font and not system:
            raise Failure("no installed font is used: %s" % sorted(fonts))
        caches = mapped_files(updater, r"fontconfig/.*\.cache")
        if caches:
            raise Failure("the system's font configuration was loaded for the labels: %s" % sorted(caches))
        updater.kill()
        updater.wait()
    print("the labels drew with an installed font, and with the skin's font once the skin brought one")


def missing_skin_scenario(run_updater, env, work, skins, managed):
    """Without the skin folder: the message "UI load failed!", then the end."""
    shutil.rmtree(skins)
    updater = run_updater()
    message = wait_for("the message box", 15, lambda: find_window(env, MESSAGE_TITLE))
    if find_window(env, TITLE):
        raise Failure("the main window shows beside the message")
    width, height = window_size(env, message)
    # The OK button sits centred at the bottom of the message.
    for _ in range(20):
        run(env, "xdotool", "mousemove", "--window", message, str(width // 2), str(height - 29), "click", "1")
        if updater.poll() is not None:
            break
        time.sleep(0.25)
    wait_for_exit(updater, 1, "OK on the message")
    print("the missing skin was reported in a message and the program ended with status 1")


def no_mouse_scenario(run_updater, env, work, skins, managed):
    """No mouse: the bootloader notice while the search goes on, then
    screen 02, whose OK ends the program with status 1."""
    from PIL import Image
    normal_02 = Image.open(os.path.join(skins, "02 Can not find Normal.bmp")).convert("RGB")
    profile = os.path.join(work, "no-mouse.ini")
    with open(profile, "w") as file:
        file.write("[Mouse]\nPresent=0\n")
    # The search's five minutes of waits pass in a few seconds.
    updater = run_updater(profile, "100")
    message = wait_for("the bootloader notice", 15,
                       lambda: find_window(env, BOOTLOADER_NOTICE_TITLE))
    width, height = window_size(env, message)
    wait_for("the notice to close", 10,
             lambda: run(env, "xdotool", "mousemove", "--window", message, str(width // 2), str(height - 29),
                         "click", "1") and not find_window(env, BOOTLOADER_NOTICE_TITLE), 0.25)
    window = wait_for("the window", 30, lambda: find_window(env, TITLE))
    wait_for("screen 02 drawn from its skin", 10,
             lambda: shows(env, window, normal_02, LABELS_02, os.path.join(work, "02.png")))
    for _ in range(20):
        run(env, "xdotool", "mousemove", "--window", window, "345", "162", "click", "1")
        if updater.poll() is not None:
            break
        time.sleep(0.25)
    wait_for_exit(updater, 1, "OK on screen 02")
    print("the notice came while the search went on, then screen 02; its OK ended the program with status 1")


def refusals_scenario(run_updater, env, work, skins, managed):
    """The refusals that every updater program shares end the program before
    its window, with their status and message on standard error."""
    folder = os.path.dirname(skins)
    config = os.path.join(folder, "config.ini")
    unwritable = os.path.join(work, "no-such-folder", "trace.jsonl")
    cases = [
        ("a file named as the program folder", config, [], 64,
         "zeltar-updater: the program folder %s is not a folder\n" % config),
        ("a trace file that cannot be written", folder, ["--trace", unwritable], 1,
         "zeltar-updater: cannot write the trace file %s\n" % unwritable),
    ]
    for name, program_folder, extra, status, message in cases:
        updater = run_updater(extra=extra, program_folder=program_folder)
        wait_for_exit(updater, status, name)
        output = updater.stdout.read()
        if output != message:
            raise Failure("%s: the program said %r, not %r" % (name, output, message))
        if find_window(env, TITLE):
            raise Failure("%s: the window showed" % name)
    print("a file as the program folder and an unwritable trace file were refused before any window")


def read_trace(path):
    with open(path, encoding="utf-8") as file:
        return [json.loads(line) for line in file]


def trace_scenario(run_updater, env, work, skins, managed):
    """--trace FILE, and ZELTAR_TRACE=FILE in the environment without it,
    record the run as the terminal front end does: the screens shown, and
    the exit status last."""
    profile = os.path.join(work, "up-to-date.ini")
    with open(profile, "w") as file:
        file.write("[Mouse]\nModelCode=R500\nVersion=308\n")
    by_option = os.path.join(work, "option.jsonl")
    by_environment = os.path.join(work, "environment.jsonl")
    for name, extra, extra_env, path in (("--trace", ["--trace", by_option], {}, by_option),
                                         ("ZELTAR_TRACE", [], {"ZELTAR_TRACE": by_environment}, by_environment)):
        updater = run_updater(profile, "100", extra=extra, extra_env=extra_env)
        window = wait_for("the window with " + name, 15, lambda: updater.poll() is None and find_window(env, TITLE))
        # Close ends the run on screen 03.
        wait_for("the program to end on Close", 10,
                 lambda: run(env, "xdotool", "mousemove", "--window", window, "361", "11", "click", "1")
                 and updater.poll() is not None, 0.25)
        wait_for_exit(updater, 0, "Close on screen 03")
        events = read_trace(path)
        screens = [event["screen"] for event in events if event["event"] == "screen"]
        if screens != ["03"] or events[-1] != {"t": events[-1]["t"], "event": "exit", "code": 0}:
            raise Failure("%s: the trace shows screens %s and ends with %s" % (name, screens, events[-1]))
        if not any(event["event"] == "get_feature" for event in events):
            raise Failure("%s: the trace holds no exchange with the mouse" % name)
    print("the run was traced with --trace and with ZELTAR_TRACE: screen 03, the mouse's answers, exit 0")


SCENARIOS = {"refusals": refusals_scenario, "trace": trace_scenario, "update": update_scenario, "close-while-writing": close_while_writing_scenario,
             "missing-skin": missing_skin_scenario, "no-mouse": no_mouse_scenario,
             "close": close_scenario, "skin-font": skin_font_scenario, "unconfirmed": unconfirmed_scenario}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--demo-dir", required=True)
    parser.add_argument("--skin-dir", required=True)
    parser.add_argument("--scenario", choices=sorted(SCENARIOS), required=True)
    parser.add_argument("--window-manager", choices=["none", "openbox"], default="none")
    args = parser.parse_args()

    tools = TOOLS + (("openbox",) if args.window_manager == "openbox" else ())
    missing = [tool for tool in tools if shutil.which(tool) is None]
    if missing:
        skip("needs " + ", ".join(missing) + " (packages xvfb, xdotool, x11-utils, imagemagick, openbox)")
    try:
        import PIL  # noqa: F401
    except ImportError:
        skip("needs Python's PIL (package python3-pil)")
    if not os.path.isdir(args.skin_dir):
        skip("no skin folder was built at " + args.skin_dir)

    work = tempfile.mkdtemp(prefix="zeltar-x11-")
    xvfb = None
    openbox = None
    try:
        folder = os.path.join(work, "program")
        os.makedirs(folder)
        for name in os.listdir(args.demo_dir):
            if name == "config.ini" or name.endswith(".bin"):
                shutil.copy(os.path.join(args.demo_dir, name), folder)
        skins = os.path.join(folder, "ZELTARUpdater_Skins")
        shutil.copytree(args.skin_dir, skins)
        profile = os.path.join(args.demo_dir, "r500-3.07.ini")

        xvfb, display = start_xvfb()
        # A runtime folder of the test's own: the updater keeps its log lock
        # there, which must not be shared with other tests or the user's session.
        runtime = os.path.join(work, "runtime")
        os.mkdir(runtime, 0o700)
        env = dict(os.environ, DISPLAY=display, HOME=work, XDG_STATE_HOME=os.path.join(work, "state"),
                   XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_RUNTIME_DIR=runtime)
        run(env, "xdotool", "mousemove", "0", "0")
        managed = args.window_manager == "openbox"
        if managed:
            openbox = start_openbox(env, work)

        def run_updater(profile=profile, time_scale="4", extra=(), extra_env=None, program_folder=folder):
            PROGRAMS.append(subprocess.Popen(
                [args.program, "--program-folder", program_folder, "--simulate", profile, "--time-scale", time_scale]
                + list(extra), env=dict(env, **(extra_env or {})), stdout=subprocess.PIPE,
                stderr=subprocess.STDOUT, text=True))
            return PROGRAMS[-1]

        SCENARIOS[args.scenario](run_updater, env, work, skins, managed)
        return 0
    except Failure as failure:
        print("FAILED: %s" % failure)
        return 1
    finally:
        for updater in PROGRAMS:
            if updater.poll() is None:
                updater.send_signal(signal.SIGKILL)
                updater.wait()
        if openbox is not None:
            openbox.kill()
            openbox.wait()
        if xvfb is not None:
            xvfb.kill()
            xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
