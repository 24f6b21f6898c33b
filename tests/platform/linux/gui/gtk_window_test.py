"""The GTK window end to end, as a user and a screen reader meet it:
zeltar-updater on a simulated mouse under a display of the test's own
(Xvfb with no window manager, Xvfb with openbox, or weston's headless
backend for Wayland), on an AT-SPI bus of a private D-Bus session. The
window is driven through its accessible actions and by keys, read through
the accessibility interface, and its screenshots compared with the skin's
images. Exit status 77 (skipped) when a tool is missing."""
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
BOOTLOADER_NOTICE_TITLE = "ZELTAR Firmware Updater Software"
SCREEN_SIZE = (1024, 768)

# Labels draw version texts over their slice and the bar draws its value;
# elsewhere a screen shows its skin's Normal image pixel for pixel.
LABELS_05 = [(240, 5, 290, 20), (111, 77, 137, 88), (218, 77, 242, 88)]
LABELS_02 = [(240, 5, 290, 20)]
LABELS_09 = [(240, 5, 290, 20), (171, 77, 201, 88)]
LABELS_10 = [(240, 5, 290, 20), (22, 105, 356, 122)]
# The strip that says the window closes when the update has finished, and its colour.
NOTICE = (0, 144, 312, 175)
# Where screens 10 and 07, whose footers warn, show the notice instead.
NOTICE_ABOVE_FOOTER = (0, 123, 375, 143)
NOTICE_FILL = (0x3A, 0x2F, 0x14)

PROGRAMS = []
LAST_LOOK = {}


class Failure(Exception):
    pass


def skip(reason):
    print("SKIPPED: " + reason)
    sys.exit(SKIPPED)


def wait_for(what, deadline_s, probe, interval_s=0.1):
    """Polls probe until it gives a true value, which is returned; fails at
    once, with what it printed, when the program under test has ended."""
    LAST_LOOK.clear()
    end = time.monotonic() + deadline_s
    while True:
        result = probe()
        if result:
            return result
        for program in PROGRAMS[-1:]:
            if program.poll() is not None:
                raise Failure("zeltar-updater ended with %d while waiting for %s:\n%s"
                              % (program.returncode, what, program.stdout.read()))
        if time.monotonic() > end:
            raise Failure("timed out waiting for " + what + "; last look: " + LAST_LOOK.get("what", "none"))
        time.sleep(interval_s)


def wait_for_exit(updater, expected, what):
    try:
        code = updater.wait(timeout=20)
    except subprocess.TimeoutExpired:
        raise Failure("zeltar-updater did not end after " + what)
    if code != expected:
        raise Failure("zeltar-updater ended with %d, not %d:\n%s" % (code, expected, updater.stdout.read()))


def read_line_from(fd, deadline_s, what):
    data = b""
    end = time.monotonic() + deadline_s
    while not data.endswith(b"\n"):
        if time.monotonic() > end:
            raise Failure(what + " did not answer")
        chunk = os.read(fd, 256)
        if not chunk:
            break
        data += chunk
    os.close(fd)
    return data.decode().strip()


class Session:
    """The display, the D-Bus session and the AT-SPI bus of one test."""

    def __init__(self, work, backend, scale):
        self.work = work
        self.backend = backend
        # On Wayland the output's scale, on X11 GDK_SCALE: the window's device pixels per logical one.
        self.scale = scale
        self.processes = []
        runtime = os.path.join(work, "runtime")
        os.mkdir(runtime, 0o700)
        self.env = dict(os.environ, HOME=work, XDG_STATE_HOME=os.path.join(work, "state"),
                        XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_RUNTIME_DIR=runtime,
                        GSETTINGS_BACKEND="memory", GTK_A11Y="atspi", GSK_RENDERER="cairo", NO_AT_BRIDGE="0")
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "GDK_BACKEND", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS",
                     "GDK_SCALE"):
            self.env.pop(name, None)
        if scale != 1 and backend != "wayland":
            self.env["GDK_SCALE"] = str(scale)

    def start(self, *command, **kwargs):
        # Each in a process group of its own, so that what it starts in turn
        # (the accessibility bus's own dbus-daemon) ends with it.
        process = subprocess.Popen(command, env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   start_new_session=True, **kwargs)
        self.processes.append(process)
        return process

    def start_display(self):
        if self.backend == "wayland":
            self.start("weston", "--backend=headless-backend.so", "--use-pixman", "--debug", "--socket=zeltar-test",
                       "--width=%d" % SCREEN_SIZE[0], "--height=%d" % SCREEN_SIZE[1], "--idle-time=0",
                       "--scale=%d" % self.scale)
            socket = os.path.join(self.env["XDG_RUNTIME_DIR"], "zeltar-test")
            wait_for("weston's socket", 15, lambda: os.path.exists(socket))
            self.env.update(WAYLAND_DISPLAY="zeltar-test", GDK_BACKEND="wayland")
            return
        read_fd, write_fd = os.pipe()
        self.start("Xvfb", "-displayfd", str(write_fd), "-screen", "0", "%dx%dx24" % SCREEN_SIZE, "-nolisten", "tcp",
                   "-noreset", pass_fds=(write_fd,))
        os.close(write_fd)
        self.env.update(DISPLAY=":" + read_line_from(read_fd, 15, "Xvfb"), GDK_BACKEND="x11")
        # The pointer waits in a corner where no window is placed.
        self.x11("xdotool", "mousemove", str(SCREEN_SIZE[0] - 1), str(SCREEN_SIZE[1] - 1))
        if self.backend == "openbox":
            self.start("openbox", "--sm-disable")
            wait_for("openbox to manage the display", 15,
                     lambda: "window id" in self.x11("xprop", "-root", "_NET_SUPPORTING_WM_CHECK").stdout)

    def start_accessibility_bus(self):
        read_fd, write_fd = os.pipe()
        self.start("dbus-daemon", "--session", "--nofork", "--print-address=%d" % write_fd, pass_fds=(write_fd,))
        os.close(write_fd)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = read_line_from(read_fd, 15, "dbus-daemon")
        self.start("/usr/libexec/at-spi-bus-launcher", "--launch-immediately")
        self.start("/usr/libexec/at-spi2-registryd")
        # This process is the screen reader: it reads the same buses.
        for name in ("DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "DISPLAY", "WAYLAND_DISPLAY"):
            if name in self.env:
                os.environ[name] = self.env[name]
            else:
                os.environ.pop(name, None)

    def x11(self, *command):
        return subprocess.run(command, env=self.env, capture_output=True, text=True, timeout=20)

    def stop(self):
        for process in reversed(self.processes):
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            process.wait()


class Reader:
    """What a screen reader sees of the updater, through AT-SPI."""

    def __init__(self):
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi
        self.atspi = Atspi

    def frame(self, title=TITLE, roles=("frame",)):
        """The updater's window called title with one of roles, from whichever application shows it."""
        desktop = self.atspi.get_desktop(0)
        for index in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(index)
            for child_index in range(app.get_child_count() if app is not None else 0):
                child = app.get_child_at_index(child_index)
                if child is not None and child.get_name() == title and child.get_role_name() in roles:
                    return child
        return None

    def dialog(self, title=TITLE):
        """A message, which screen readers must meet as a dialog or an alert."""
        return self.frame(title, ("dialog", "alert"))

    def extents(self, node):
        """x, y, width and height of node inside its window."""
        box = node.get_extents(self.atspi.CoordType.WINDOW)
        return box.x, box.y, box.width, box.height

    def ping(self):
        """Asks the updater's first window something that no cache answers;
        the seconds the answer took. A window that goes as it is asked (a
        message the test has just closed, the program at its end) answers
        with an error: that answer counts as one, as quick as it came."""
        from gi.repository import GLib
        started = time.monotonic()
        desktop = self.atspi.get_desktop(0)
        for index in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(index)
            if app is None or app.get_child_count() == 0:
                continue
            window = app.get_child_at_index(0)
            if window is not None:
                try:
                    window.get_extents(self.atspi.CoordType.SCREEN)
                except GLib.Error:
                    pass
                return time.monotonic() - started
        return None

    def descendants(self, node):
        found = []
        for index in range(node.get_child_count()):
            child = node.get_child_at_index(index)
            if child is None:
                continue
            found.append(child)
            found.extend(self.descendants(child))
        return found

    def showing(self, node):
        """GTK lists only the widgets it shows; a list may still hold one
        that has just gone."""
        return node.get_state_set().contains(self.atspi.StateType.VISIBLE)

    def shown(self, frame, role):
        """The names of the frame's showing controls of role (a role name)."""
        return [node.get_name() for node in self.descendants(frame)
                if node.get_role_name() == role and self.showing(node)]

    def control(self, frame, role, name):
        for node in self.descendants(frame):
            if node.get_role_name() == role and node.get_name() == name and self.showing(node):
                return node
        return None

    def press(self, frame, name):
        button = self.control(frame, "push button", name)
        if button is None:
            raise Failure("no %s button shows; the buttons: %s" % (name, self.shown(frame, "push button")))
        button.do_action(0)

    def progress(self, frame):
        """The bar's value and its maximum, as a screen reader reads them."""
        for node in self.descendants(frame):
            if node.get_role_name() == "progress bar" and self.showing(node):
                return node.get_current_value(), node.get_maximum_value()
        return None

    def gaps(self, frame):
        """What a screen reader would stumble over on the shown screen: a
        toolkit's class name as a name, a label without a name, a bar's
        value outside 0 to 100."""
        found = []
        for node in self.descendants(frame):
            if not self.showing(node):
                continue
            name = node.get_name() or ""
            role = node.get_role_name()
            if re.match(r"^Gtk[A-Z]", name):
                found.append("a %s named %s" % (role, name))
            if role == "label" and not name.strip():
                found.append("a label without a name")
            if role == "progress bar" and not 0 <= node.get_current_value() <= node.get_maximum_value() == 100:
                found.append("a bar at %s of %s" % (node.get_current_value(), node.get_maximum_value()))
        return found

    def focused_button(self, frame):
        for node in self.descendants(frame):
            if node.get_role_name() == "push button" and node.get_state_set().contains(self.atspi.StateType.FOCUSED):
                return node.get_name()
        return None


class Screens:
    """Screenshots of the window, compared with the skin's images."""

    def __init__(self, session, skins):
        self.session = session
        self.skins = skins
        self.count = 0

    def skin(self, name):
        from PIL import Image
        with Image.open(os.path.join(self.skins, name)) as image:
            return image.convert("RGB")

    def grab(self):
        from PIL import Image
        self.count += 1
        path = os.path.join(self.session.work, "shot-%d.png" % self.count)
        if self.session.backend == "wayland":
            folder = os.path.join(self.session.work, "shots")
            os.makedirs(folder, exist_ok=True)
            for old in os.listdir(folder):
                os.remove(os.path.join(folder, old))
            if subprocess.run(["weston-screenshooter"], env=self.session.env, cwd=folder, capture_output=True,
                              timeout=20).returncode != 0 or not os.listdir(folder):
                return None
            shutil.move(os.path.join(folder, os.listdir(folder)[0]), path)
        else:
            found = self.session.x11("xdotool", "search", "--onlyvisible", "--name", "^%s$" % TITLE).stdout.split()
            if not found or self.session.x11("import", "-window", "root", path).returncode != 0:
                return None
        with Image.open(path) as image:
            return image.convert("RGB")

    def locate(self, shot, skin, scale):
        """The top-left corner where the skin's image shows in the shot; the
        probes miss the labels, the bar and every notice strip."""
        a = shot.load()
        b = skin.load()
        probes = [(scale * x, scale * y) for x, y in ((0, 0), (5, 5), (30, 12), (200, 60), (100, 100), (370, 170))]
        first = b[0, 0]
        width, height = shot.size
        for y in range(height - skin.size[1] + 1):
            for x in range(width - skin.size[0] + 1):
                if a[x, y] == first and all(a[x + px, y + py] == b[px, py] for px, py in probes):
                    return x, y
        return None

    def matches(self, skin_name, skipped, notice=False, scale=1):
        """The window shows the skin's screen outside the skipped
        rectangles (and the notice strip when asked: notice is True for the
        footer's strip, or the strip's rectangle): its corner, else None.
        At scale 2 the screen is compared with the skin's 2x set."""
        skin = self.skin(skin_name if scale == 1 else os.path.join("2x", skin_name))
        shot = self.grab()
        if shot is None:
            LAST_LOOK["what"] = "no screenshot"
            return None
        corner = self.locate(shot, skin, scale)
        if corner is None:
            LAST_LOOK["what"] = "the screen %s is nowhere in the screenshot" % skin_name
            return None
        strip = NOTICE if notice is True else notice
        skipped = [tuple(scale * v for v in rect) for rect in skipped + ([strip] if strip else [])]
        window = shot.crop((corner[0], corner[1], corner[0] + skin.size[0], corner[1] + skin.size[1]))
        a = window.load()
        b = skin.load()
        wrong = [(x, y) for y in range(skin.size[1]) for x in range(skin.size[0])
                 if not any(l <= x < r and t <= y < u for l, t, r, u in skipped) and a[x, y] != b[x, y]]
        if wrong:
            LAST_LOOK["what"] = "%d pixels of %s differ, the first at %s" % (len(wrong), skin_name, wrong[0])
            return None
        if strip:
            left, top, right, bottom = (scale * v for v in strip)
            if any(a[p] != NOTICE_FILL for p in ((left + 2, top + 2), (right - 3, bottom - 3))):
                LAST_LOOK["what"] = "no notice strip on " + skin_name
                return None
        self.last = window
        self.corner = corner
        return corner

    def again(self, size=None):
        """The window where matches last found it, grabbed anew."""
        shot = self.grab()
        if shot is None:
            return None
        width, height = size or self.last.size
        return shot.crop((self.corner[0], self.corner[1], self.corner[0] + width, self.corner[1] + height))


def expect_labels(reader, frame, wanted):
    names = reader.shown(frame, "label")
    missing = [name for name in wanted if name not in names]
    if missing:
        LAST_LOOK["what"] = "the window holds %s" % [(node.get_role_name(), node.get_name())
                                                      for node in reader.descendants(frame)]
        return False
    return True


def expect_no_gaps(reader, frame, where):
    gaps = reader.gaps(frame)
    if gaps:
        raise Failure("%s holds %s" % (where, gaps))


def describes(frame, headline):
    """The window's description, which carries the shown screen's wording, begins with headline."""
    description = frame.get_description() or ""
    LAST_LOOK["what"] = "the description %r" % description
    return description.startswith(headline + "\n")


def start_screen_05(session, reader, screens, run_updater, *args, **kwargs):
    updater = run_updater(*args, **kwargs)
    frame = wait_for("the window on the accessibility bus", 20, reader.frame)
    wait_for("screen 05 drawn from its skin", 20, lambda: screens.matches("05 Update firmware Normal.bmp", LABELS_05))
    wait_for("the version labels read out", 10,
             lambda: expect_labels(reader, frame, ["Your mouse 3.07", "This package 3.08", "Package 3.08"]))
    wait_for("the offer's message read out", 10, lambda: describes(frame, "Update your mouse's firmware"))
    if sorted(reader.shown(frame, "push button")) != ["Cancel", "Close", "OK"]:
        raise Failure("screen 05 shows the buttons %s" % reader.shown(frame, "push button"))
    expect_no_gaps(reader, frame, "screen 05")
    return updater, frame


def update_scenario(session, reader, screens, run_updater):
    """Screen 05, OK through its action, the bar's value rising to the end,
    screen 09 with the new version, OK: status 0."""
    updater, frame = start_screen_05(session, reader, screens, run_updater)
    reader.press(frame, "OK")
    wait_for("screen 10", 10, lambda: screens.matches("10 Firmware update Normal.bmp", LABELS_10))
    seen = set()

    def progress_done():
        value = reader.progress(frame)
        if value is not None:
            seen.add(value)
        return reader.control(frame, "label", "Your mouse 3.08")

    wait_for("screen 09's new version", 60, progress_done, 0.05)
    if not any(0 < value < 100 for value, _ in seen) or max(seen) != (100, 100) or max(seen)[0] > 100:
        raise Failure("the bar's value and maximum were read as %s, not rising to 100" % sorted(seen))
    wait_for("screen 09 drawn from its skin", 10, lambda: screens.matches("09 Successfully update Normal.bmp", LABELS_09))
    wait_for("screen 09's message read out", 5, lambda: describes(frame, "Firmware written"))
    expect_no_gaps(reader, frame, "screen 09")
    reader.press(frame, "OK")
    wait_for_exit(updater, 0, "OK on screen 09")
    print("05 and 09 drawn from the skin; OK pressed through AT-SPI; the bar rose to its end; status 0")


def focus_window(session):
    """The window takes the keyboard's focus; keys then go through the X
    server's test extension, as a keyboard's would."""
    window = session.x11("xdotool", "search", "--onlyvisible", "--name", "^%s$" % TITLE).stdout.split()[0]
    session.x11("xdotool", "windowfocus", "--sync", window)


def tab_to(session, reader, frame, name):
    """Presses Tab until the button called name has the focus."""
    def focused():
        if reader.focused_button(frame) == name:
            return True
        session.x11("xdotool", "key", "Tab")
        return False

    wait_for("Tab to reach " + name, 10, focused, 0.3)


# The enter-bootloader request, the first step of every write: report 0x60
# (or 0x50) with command 0x3a, as the trace records it.
ENTER_BOOTLOADER = re.compile(r"^(60|50)3a", re.IGNORECASE)


def write_requests(trace):
    """The enter-bootloader requests that a run's trace records."""
    with open(trace, encoding="utf-8") as file:
        events = [json.loads(line) for line in file]
    return [e for e in events if e["event"] == "set_feature" and ENTER_BOOTLOADER.match(e["data"])]


def relative_luminance(pixel):
    def channel(value):
        value /= 255
        return value / 12.92 if value <= 0.03928 else ((value + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(v) for v in pixel)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    lighter, darker = sorted((relative_luminance(a), relative_luminance(b)), reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


def cue_contrast(reader, frame, name, before, after):
    """The focus cue round the button called name, against the button's face
    under it: the pixels that changed inside the button from before (the
    window without the cue) to after are the cue; the lowest contrast of
    any of them with the face's pixel it covers, and how many there are."""
    x, y, width, height = reader.extents(reader.control(frame, "push button", name))
    changed = [(after.getpixel((i, j)), before.getpixel((i, j)))
               for j in range(y, y + height) for i in range(x, x + width)
               if after.getpixel((i, j)) != before.getpixel((i, j))]
    return min((contrast(a, b) for a, b in changed), default=0), len(changed)


def keyboard_scenario(session, reader, screens, run_updater):
    """An update with the keyboard alone. On screen 05 the first Tab shows
    the focus cue, at 3:1 or more against the button; Tab goes round the
    shown buttons; Enter presses the focused OK, which starts the write.
    Screen 09 takes the focus to its first button, and Enter there ends the
    run with status 0. The trace holds the one write that OK asked for."""
    trace = os.path.join(session.work, "keyboard.jsonl")
    updater, frame = start_screen_05(session, reader, screens, run_updater, extra=["--trace", trace])
    before = screens.last
    focus_window(session)
    visited = []
    for _ in range(4):
        session.x11("xdotool", "key", "Tab")
        time.sleep(0.3)
        visited.append(reader.focused_button(frame))
        if len(visited) == 1:
            lowest, pixels = cue_contrast(reader, frame, visited[0], before, screens.again())
            if pixels < 20 or lowest < 3:
                raise Failure("the focus cue on %s: %d pixels, contrast %.2f:1 against the button"
                              % (visited[0], pixels, lowest))
    if sorted(set(visited)) != ["Cancel", "Close", "OK"]:
        raise Failure("Tab went round %s, not the three shown buttons" % visited)
    if write_requests(trace):
        raise Failure("Tab alone asked the mouse to enter its bootloader")
    tab_to(session, reader, frame, "OK")
    session.x11("xdotool", "key", "Return")
    wait_for("screen 09's new version", 60, lambda: reader.control(frame, "label", "Your mouse 3.08"))
    wait_for("the focus on screen 09's first button", 10, lambda: reader.focused_button(frame))
    session.x11("xdotool", "key", "Return")
    wait_for_exit(updater, 0, "Enter on screen 09")
    if len(write_requests(trace)) != 1:
        raise Failure("the trace holds %d enter-bootloader requests, not the one OK asked for"
                      % len(write_requests(trace)))
    print("the cue showed from the first Tab; Tab went round the buttons; Enter on the focused OK updated the "
          "mouse; Enter on 09 ended with status 0; one write in the trace")


# The keys pressed as soon as the window opens, and the offers they meet:
# the safe choice has the focus, so each ends the run and writes nothing.
KEYS_AT_OPEN = [("space", "demo", "05"), ("Return", "demo", "05"),
                ("space", "newer", "04"), ("Return", "newer", "04")]


def enter_scenario(session, reader, screens, run_updater, profile):
    """Space and Enter right after the window opens on the offer (05) and
    the downgrade (04) press Cancel: status 1 at once, no enter-bootloader
    request in the trace."""
    with open(profile, "w") as file:
        file.write("[Mouse]\nModelCode=R500\nVersion=309\n")
    for key, mouse, screen in KEYS_AT_OPEN:
        trace = os.path.join(session.work, "keys-%s-%s.jsonl" % (key, screen))
        updater = run_updater(*([profile] if mouse == "newer" else []), extra=["--trace", trace])
        frame = wait_for("the window on screen " + screen, 20, reader.frame)
        # The screen stands once screen readers can reach its buttons.
        wait_for("screen %s read out" % screen, 20, lambda: "Cancel" in reader.shown(frame, "push button"))
        focus_window(session)
        session.x11("xdotool", "key", key)
        started = time.monotonic()
        wait_for_exit(updater, 1, "%s on screen %s" % (key, screen))
        if time.monotonic() - started > 3:
            raise Failure("the end after %s on screen %s waited for something" % (key, screen))
        with open(trace, encoding="utf-8") as file:
            screens_shown = [json.loads(line).get("screen") for line in file if '"screen"' in line]
        if screens_shown[:1] != [screen] or write_requests(trace):
            raise Failure("%s on screen %s: screens %s, %d enter-bootloader requests"
                          % (key, screen, screens_shown, len(write_requests(trace))))
    print("Space and Enter at once on 05 and 04 ended the run with status 1 and no write")


def close_while_writing_scenario(session, reader, screens, run_updater, profile):
    """A close while the mouse is written is answered at once with the
    notice over the footer; the notice stays over screen 06, where this
    update ends, and the window then closes by itself with status 1."""
    with open(profile, "w") as file:
        file.write("[Mouse]\nModelCode=R500\nVersion=307\nBootloaderDelayMs=500\nRebootDelayMs=-1\n")
    updater, frame = start_screen_05(session, reader, screens, run_updater, profile, "2")
    reader.press(frame, "OK")
    wait_for("screen 10", 10, lambda: screens.matches("10 Firmware update Normal.bmp", LABELS_10))
    if session.backend == "wayland":
        # No key reaches weston's headless seat: Close on screen 07 asks the same while the update goes on.
        wait_for("screen 07's Close", 40, lambda: reader.control(frame, "push button", "Close"), 0.1)
        reader.press(frame, "Close")
    else:
        focus_window(session)
        session.x11("xdotool", "key", "Escape")
    wait_for("the notice read out", 5,
             lambda: "Closing when the update has finished." in reader.shown(frame, "status bar")
             or "Closing when the update has finished." in reader.shown(frame, "status"))
    if updater.poll() is not None:
        raise Failure("the close ended the program during the update")
    if session.backend != "wayland":
        # The footer's warning stays whole: the strip stands above it.
        wait_for("screen 10 with the notice above its footer", 10,
                 lambda: screens.matches("10 Firmware update Normal.bmp", LABELS_10, notice=NOTICE_ABOVE_FOOTER), 0.25)
    # Escape showed the focus cue, which 06's first button then wears.
    wait_for("screen 06 with the notice", 60,
             lambda: screens.matches("06 encountered problem Normal.bmp", LABELS_02 + focus_ring(reader, frame),
                                     notice=True), 0.25)
    wait_for_exit(updater, 1, "the result of the update was shown")
    print("the close during the update was answered with the notice; 06 stayed a moment; status 1")


def focus_ring(reader, frame):
    """The rectangle of the button with the keyboard's focus, whose cue the
    skin does not draw; none when no button has it."""
    name = reader.focused_button(frame)
    node = reader.control(frame, "push button", name) if name else None
    if node is None:
        return []
    x, y, width, height = reader.extents(node)
    return [(x, y, x + width, y + height)]


def overlaps(a, b):
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    return ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah


def notice_whole(reader, screens, frame, text, skin_name, labels):
    """The notice called text stands clear of every shown button and is drawn
    whole inside its strip: the screen shows the skin round it, the strip's
    edges are bare fill (no line runs into them) and its inside holds text."""
    notice = next((node for node in reader.descendants(frame) if node.get_name() == text
                   and node.get_role_name() in ("status bar", "status") and reader.showing(node)), None)
    if notice is None:
        LAST_LOOK["what"] = "no notice %r" % text
        return False
    box = reader.extents(notice)
    for name in reader.shown(frame, "push button"):
        if overlaps(box, reader.extents(reader.control(frame, "push button", name))):
            raise Failure("the notice %s lies under the %s button" % (box, name))
    x, y, width, height = box
    if not screens.matches(skin_name, labels, notice=(x, y, x + width, y + height), scale=screens.session.scale):
        return False
    scale = screens.session.scale
    window = screens.last
    left, top, right, bottom = x * scale, y * scale, (x + width) * scale, (y + height) * scale
    edge = 2 * scale
    inside = [window.getpixel((i, j)) for j in range(top, bottom) for i in range(left, right)]
    border = [window.getpixel((i, j)) for j in range(top, bottom) for i in range(left, right)
              if j < top + edge or j >= bottom - edge or i < left + edge or i >= right - edge]
    if any(pixel != NOTICE_FILL for pixel in border):
        raise Failure("the notice's text runs into the edge of its strip %s" % (box,))
    if sum(pixel != NOTICE_FILL for pixel in inside) < 50 * scale * scale:
        LAST_LOOK["what"] = "no text drawn in the notice's strip"
        return False
    return True


UNCONFIRMED_NOTICE = "After the update the mouse reports firmware 3.07, expected 3.08"


def unconfirmed_scenario(session, reader, screens, run_updater, profile):
    """A mouse back on its old version after the update: screen 09 says so
    at once, on a notice drawn whole (wrapped in its strip, clear of the
    buttons, at the session's scale), beside the skin's lettering, and OK
    ends the run with status 1."""
    with open(profile, "w") as file:
        file.write("[Mouse]\nModelCode=R500\nVersion=307\nVersionAfterUpdate=307\n"
                   "BootloaderDelayMs=500\nRebootDelayMs=500\n")
    if session.scale == 1:
        updater, frame = start_screen_05(session, reader, screens, run_updater, profile)
    else:
        updater = run_updater(profile)
        frame = wait_for("the window on the accessibility bus", 20, reader.frame)
        wait_for("screen 05's OK", 20, lambda: reader.control(frame, "push button", "OK"))
    reader.press(frame, "OK")
    # Screen 05 names the mouse's label the same: the old version counts on 09 only.
    wait_for("screen 09", 90, lambda: describes(frame, "Firmware written"), 0.1)
    wait_for("screen 09's old version", 20, lambda: reader.control(frame, "label", "Your mouse 3.07"), 0.1)
    wait_for("the notice read out", 5, lambda: notice_read_out(reader, frame, UNCONFIRMED_NOTICE))
    wait_for("screen 09 with the notice whole", 10,
             lambda: notice_whole(reader, screens, frame, UNCONFIRMED_NOTICE, "09 Successfully update Normal.bmp",
                                  LABELS_09))
    expect_no_gaps(reader, frame, "screen 09")
    reader.press(frame, "OK")
    wait_for_exit(updater, 1, "OK on screen 09 of an update the mouse does not report")
    print("screen 09 said at once that the mouse reports 3.07, whole and clear of the buttons at scale %d; "
          "status 1" % session.scale)


def missing_skin_scenario(session, reader, screens, run_updater):
    """Without the skin folder: the message "UI load failed!" as a dialog, then the end."""
    shutil.rmtree(screens.skins)
    updater = run_updater()
    dialog = wait_for("the message dialog", 20, reader.dialog)
    texts = [node.get_name() for node in reader.descendants(dialog) if node.get_role_name() == "label"]
    if "UI load failed!" not in texts:
        raise Failure("the dialog says %s" % texts)
    if reader.frame(TITLE) is not None and reader.showing(reader.frame(TITLE)):
        raise Failure("the main window shows beside the message")
    reader.press(dialog, "OK")
    wait_for_exit(updater, 1, "OK on the message")
    print("the missing skin was reported in a dialog and the program ended with status 1")


def no_mouse_scenario(session, reader, screens, run_updater, profile):
    """No mouse: the bootloader notice while the search goes on, then
    screen 02, whose OK ends the program with status 1."""
    with open(profile, "w") as file:
        file.write("[Mouse]\nPresent=0\n")
    # The search's five minutes of waits pass in a few seconds.
    updater = run_updater(profile, "100")
    notice = wait_for("the bootloader notice", 20, lambda: reader.dialog(BOOTLOADER_NOTICE_TITLE))
    reader.press(notice, "OK")
    frame = wait_for("the window", 30, reader.frame)
    wait_for("screen 02 drawn from its skin", 20, lambda: screens.matches("02 Can not find Normal.bmp", LABELS_02))
    wait_for("screen 02's message read out", 5, lambda: describes(frame, "Cannot find your mouse"))
    expect_no_gaps(reader, frame, "screen 02")
    reader.press(frame, "OK")
    wait_for_exit(updater, 1, "OK on screen 02")
    print("the notice came while the search went on, then screen 02; its OK ended the program with status 1")


SEARCH_NOTICE = "Still looking for the mouse\u2026 Plug it in: the updater goes on by itself."


def notice_read_out(reader, frame, text):
    return any(text in reader.shown(frame, role) for role in ("status bar", "status"))


def search_close_scenario(session, reader, screens, run_updater, profile):
    """No mouse, at the real pace: once the bootloader notice is closed the
    window shows screen 02 waiting, with a notice, while the five-minute
    search goes on; Close ends the program at once with status 1."""
    with open(profile, "w") as file:
        file.write("[Mouse]\nPresent=0\n")
    updater = run_updater(profile, "1")
    notice = wait_for("the bootloader notice", 20, lambda: reader.dialog(BOOTLOADER_NOTICE_TITLE))
    reader.press(notice, "OK")
    frame = wait_for("the window while the search goes on", 10, reader.frame)
    wait_for("the waiting notice read out", 10, lambda: notice_read_out(reader, frame, SEARCH_NOTICE))
    wait_for("screen 02 with the notice", 10,
             lambda: screens.matches("02 Can not find Normal.bmp", LABELS_02, notice=True))
    reader.press(frame, "Close")
    wait_for_exit(updater, 1, "Close during the search")
    print("the window waited on screen 02 during the search; Close ended it with status 1")


# How long the window may take to answer, all through a run.
ANSWER_WITHIN_S = 0.05


class Pings:
    """Asks the updater something at every look of a wait, and keeps the
    longest time an answer took and where in the run it was."""

    def __init__(self, reader):
        self.reader = reader
        self.count = 0
        self.longest = (0, "")

    def around(self, stage, probe):
        def pinged():
            took = self.reader.ping()
            if took is not None:
                self.count += 1
                self.longest = max(self.longest, (took, stage))
            return probe()
        return pinged


def plug_in_scenario(session, reader, screens, run_updater, profile):
    """A mouse plugged in in its normal mode while the window waits for one
    (after the bootloader notice has been closed) brings the offer, screen
    05, and the update goes on to 09; the window, pinged all through the
    run (the check, the notice, the wait, the offer, the write), answers
    within 50 ms every time."""
    with open(profile, "w") as file:
        file.write("[Mouse]\nMode=normal\nModelCode=R500\nVersion=307\nVersionAfterUpdate=308\n"
                   "PlugInDelayMs=16000\nBootloaderDelayMs=1000\nRebootDelayMs=1000\n")
    pings = Pings(reader)
    updater = run_updater(profile, "2")
    notice = wait_for("the bootloader notice", 20, pings.around("the check", lambda: reader.dialog(BOOTLOADER_NOTICE_TITLE)),
                      0.05)
    reader.press(notice, "OK")
    frame = wait_for("the window waiting", 10, pings.around("the notice", reader.frame), 0.05)
    wait_for("the waiting notice read out", 10,
             pings.around("the wait", lambda: notice_read_out(reader, frame, SEARCH_NOTICE)), 0.05)
    wait_for("screen 05 for the mouse plugged in", 30,
             pings.around("the wait", lambda: describes(frame, "Update your mouse's firmware")), 0.05)
    if notice_read_out(reader, frame, SEARCH_NOTICE):
        raise Failure("the offer still says that the updater looks for the mouse")
    expect_no_gaps(reader, frame, "screen 05")
    reader.press(frame, "OK")
    wait_for("screen 09's new version", 60,
             pings.around("the write", lambda: reader.control(frame, "label", "Your mouse 3.08")), 0.05)
    reader.press(frame, "OK")
    wait_for_exit(updater, 0, "OK on screen 09")
    took, stage = pings.longest
    if pings.count < 50 or took > ANSWER_WITHIN_S:
        raise Failure("of %d pings the longest took %.0f ms, during %s" % (pings.count, took * 1000, stage))
    print("the mouse plugged in during the wait brought the offer and the update; %d pings, the longest %.0f ms"
          % (pings.count, took * 1000))


def second_start_scenario(session, reader, screens, run_updater, profile):
    """A second start while the updater runs (on no mouse, waiting in its
    search) says in a dialog that it already runs and ends with status 1;
    the running one goes on."""
    first = run_updater(None)
    notice = wait_for("the bootloader notice", 20, lambda: reader.dialog(BOOTLOADER_NOTICE_TITLE))
    reader.press(notice, "OK")
    frame = wait_for("the window while the search goes on", 10, reader.frame)
    second = run_updater(None)
    dialog = wait_for("the second start's dialog", 20, reader.dialog)
    texts = [node.get_name() for node in reader.descendants(dialog) if node.get_role_name() == "label"]
    if not any("already running" in text for text in texts):
        raise Failure("the second start's dialog says %s" % texts)
    reader.press(dialog, "OK")
    wait_for_exit(second, 1, "OK on the second start's dialog")
    if first.poll() is not None or not notice_read_out(reader, frame, SEARCH_NOTICE):
        raise Failure("the running updater did not go on waiting")
    reader.press(frame, "Close")
    wait_for_exit(first, 1, "Close on the running updater")
    print("the second start said in a dialog that the updater runs, and ended with status 1")


def refusals_scenario(session, reader, screens, run_updater):
    """The refusals that every updater program shares end the program before
    its window, with their status and message on standard error; --trace
    records the run, its exit status last."""
    folder = os.path.dirname(screens.skins)
    config = os.path.join(folder, "config.ini")
    unwritable = os.path.join(session.work, "no-such-folder", "trace.jsonl")
    cases = [
        ("a file named as the program folder", ["--program-folder", config], 64,
         "zeltar-updater: the program folder %s is not a folder\n" % config),
        ("a trace file that cannot be written", ["--trace", unwritable], 1,
         "zeltar-updater: cannot write the trace file %s\n" % unwritable),
    ]
    for name, extra, status, message in cases:
        updater = run_updater(extra=extra)
        wait_for_exit(updater, status, name)
        output = updater.stdout.read()
        if message not in output:
            raise Failure("%s: the program said %r, not %r" % (name, output, message))
        if reader.frame() is not None:
            raise Failure("%s: the window showed" % name)
    trace = os.path.join(session.work, "trace.jsonl")
    updater, frame = start_screen_05(session, reader, screens, run_updater, extra=["--trace", trace])
    reader.press(frame, "Cancel")
    wait_for_exit(updater, 1, "Cancel on screen 05")
    with open(trace, encoding="utf-8") as file:
        events = [json.loads(line) for line in file]
    if [e["screen"] for e in events if e["event"] == "screen"] != ["05"] or events[-1].get("code") != 1:
        raise Failure("the trace holds %s" % events)
    # Without its configuration the updater refuses on screen 01, whose
    # notice names the refused file; no control is without a name.
    os.remove(config)
    updater = run_updater()
    frame = wait_for("the window on screen 01", 20, reader.frame)
    wait_for("screen 01's notice naming config.ini", 10,
             lambda: any("config.ini" in name for role in ("status bar", "status")
                         for name in reader.shown(frame, role)))
    expect_no_gaps(reader, frame, "screen 01")
    reader.press(frame, "Close")
    wait_for_exit(updater, 1, "Close on screen 01")
    print("the shared refusals ended the program before its window; --trace recorded screen 05 and status 1; "
          "screen 01 named the refused config.ini")


def window_position(session):
    window = session.x11("xdotool", "search", "--onlyvisible", "--name", "^%s$" % TITLE).stdout.split()[0]
    geometry = session.x11("xdotool", "getwindowgeometry", window).stdout
    for line in geometry.splitlines():
        if "Position:" in line:
            x, y = line.split("Position:")[1].split("(")[0].strip().split(",")
            return int(x), int(y)
    return None


def drag_scenario(session, reader, screens, run_updater):
    """Dragging the background by (30, 20) moves the window by as much: the
    desktop's move where a window manager runs, the toolkit's own otherwise."""
    updater, frame = start_screen_05(session, reader, screens, run_updater)
    before = window_position(session)
    window = session.x11("xdotool", "search", "--onlyvisible", "--name", "^%s$" % TITLE).stdout.split()[0]
    session.x11("xdotool", "mousemove", "--window", window, "50", "100")
    session.x11("xdotool", "mousedown", "1")
    for _ in range(2):
        time.sleep(0.3)
        session.x11("xdotool", "mousemove_relative", "--", "15", "10")
    time.sleep(0.3)
    session.x11("xdotool", "mouseup", "1")
    wanted = (before[0] + 30, before[1] + 20)
    wait_for("the window to follow the drag from %s to %s" % (before, wanted), 10,
             lambda: window_position(session) == wanted)
    if updater.poll() is not None:
        raise Failure("the drag ended the program")
    print("dragging the background moved the window by the drag")


def high_dpi_scenario(session, reader, screens, run_updater):
    """On a screen of scale 2 the window covers 750x350 device pixels and
    shows the skin's 2x set pixel for pixel wherever no text is drawn."""
    updater = run_updater()
    frame = wait_for("the window on the accessibility bus", 20, reader.frame)
    wait_for("screen 05 drawn from the 2x set", 20,
             lambda: screens.matches("05 Update firmware Normal.bmp", LABELS_05, scale=2))
    if screens.last.size != (750, 350):
        raise Failure("the window covers %s device pixels" % (screens.last.size,))
    reader.press(frame, "Close")
    wait_for_exit(updater, 1, "Close on screen 05")
    print("at scale 2 the window covered 750x350 pixels drawn from the 2x set")


SCENARIOS = {"update": update_scenario, "keyboard": keyboard_scenario, "enter": enter_scenario,
             "close-while-writing": close_while_writing_scenario, "missing-skin": missing_skin_scenario,
             "no-mouse": no_mouse_scenario, "drag": drag_scenario, "high-dpi": high_dpi_scenario,
             "search-close": search_close_scenario, "second-start": second_start_scenario,
             "refusals": refusals_scenario, "unconfirmed": unconfirmed_scenario,
             "unconfirmed-high-dpi": unconfirmed_scenario, "plug-in": plug_in_scenario}
# What cannot be driven on weston's headless backend: it has no seat to send keys or pointer events from.
X11_ONLY = {"keyboard", "enter", "drag"}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--demo-dir", required=True)
    parser.add_argument("--skin-dir", required=True)
    parser.add_argument("--scenario", choices=sorted(SCENARIOS), required=True)
    parser.add_argument("--backend", choices=["x11", "openbox", "wayland"], default="x11")
    args = parser.parse_args()

    tools = {"x11": ("Xvfb", "xdotool", "xprop", "import"), "openbox": ("Xvfb", "xdotool", "xprop", "import", "openbox"),
             "wayland": ("weston", "weston-screenshooter")}[args.backend] + ("dbus-daemon",)
    missing = [tool for tool in tools if shutil.which(tool) is None]
    for daemon in ("/usr/libexec/at-spi-bus-launcher", "/usr/libexec/at-spi2-registryd"):
        if not os.path.exists(daemon):
            missing.append(daemon)
    if missing:
        skip("needs " + ", ".join(missing) + " (packages xvfb, xdotool, x11-utils, imagemagick, openbox, weston, "
             "dbus, at-spi2-core)")
    try:
        import PIL  # noqa: F401
        import gi
        gi.require_version("Atspi", "2.0")
    except (ImportError, ValueError):
        skip("needs Python's PIL and AT-SPI (packages python3-pil, python3-gi, gir1.2-atspi-2.0)")
    if args.backend == "wayland" and args.scenario in X11_ONLY:
        skip("neither keys nor the pointer can be driven on weston's headless backend")
    if not os.path.isdir(args.skin_dir):
        skip("no skin folder was built at " + args.skin_dir)

    work = tempfile.mkdtemp(prefix="zeltar-gtk-")
    session = Session(work, args.backend, 2 if args.scenario.endswith("high-dpi") else 1)
    try:
        folder = os.path.join(work, "program")
        os.makedirs(folder)
        for name in os.listdir(args.demo_dir):
            if name == "config.ini" or name.endswith(".bin"):
                shutil.copy(os.path.join(args.demo_dir, name), folder)
        skins = os.path.join(folder, "ZELTARUpdater_Skins")
        shutil.copytree(args.skin_dir, skins)
        profile = os.path.join(args.demo_dir, "r500-3.07.ini")

        session.start_display()
        session.start_accessibility_bus()
        reader = Reader()
        screens = Screens(session, skins)

        def run_updater(profile=profile, time_scale="4", extra=()):
            """The updater on the simulated mouse of profile, or with None on this machine's own HID devices;
            extra options come last (a second --program-folder is refused as given twice: one there replaces it)."""
            mouse = ["--simulate", profile, "--time-scale", time_scale] if profile else []
            where = [] if "--program-folder" in extra else ["--program-folder", folder]
            PROGRAMS.append(subprocess.Popen([args.program] + where + mouse + list(extra), env=session.env,
                                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True))
            return PROGRAMS[-1]

        scenario = SCENARIOS[args.scenario]
        if args.scenario in ("enter", "close-while-writing", "no-mouse", "search-close", "second-start", "unconfirmed",
                             "unconfirmed-high-dpi", "plug-in"):
            scenario(session, reader, screens, run_updater, os.path.join(work, "mouse.ini"))
        else:
            scenario(session, reader, screens, run_updater)
        return 0
    except Failure as failure:
        print("FAILED: %s" % failure)
        return 1
    finally:
        for updater in PROGRAMS:
            if updater.poll() is None:
                updater.send_signal(signal.SIGKILL)
                updater.wait()
        session.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
