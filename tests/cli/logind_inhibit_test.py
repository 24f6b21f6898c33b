#!/usr/bin/env python3
"""zeltar-updater-cli holds a logind inhibitor lock while it writes the mouse.

Against python-dbusmock's logind template on a private bus that stands in
for the system bus (DBUS_SYSTEM_BUS_ADDRESS), the terminal front end updates
a simulated mouse in real time while this test asks logind for its
inhibitors every few hundredths of a second: the updater's lock is there
while the mouse is written and gone within a second after, and runs that
write nothing take none. Where there is no system bus the update goes on,
says nothing about it and logs one line.

    logind_inhibit_test.py BIN_DIR

BIN_DIR holds zeltar-updater-cli and zeltar-fwpack.
"""
import os
import signal
import subprocess
import sys
import tempfile
import threading
import time

import dbus

BIN = sys.argv[1]
EXPECTED_LOCK = ("sleep:shutdown:idle", "ZELTAR firmware updater", "Writing the mouse's firmware", "block")
LOGIND = "org.freedesktop.login1"
# A lock let go must be gone from logind's list within this.
RELEASE_WITHIN_S = 1.0
POLL_INTERVAL_S = 0.05

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what)


def wait_for(predicate, seconds, what):
    deadline = time.monotonic() + seconds
    while not predicate():
        if time.monotonic() > deadline:
            raise RuntimeError("timed out waiting for " + what)
        time.sleep(0.05)


class PrivateLogind:
    """A dbus-daemon of its own and the logind mock on it, ended by their ids."""

    def __init__(self, folder):
        self.daemon = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--print-address=1", "--address=unix:dir=" + folder],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.address = self.daemon.stdout.readline().strip()
        if not self.address:
            raise RuntimeError("the private dbus-daemon gave no address")
        env = dict(os.environ, DBUS_SYSTEM_BUS_ADDRESS=self.address)
        self.mock = subprocess.Popen([sys.executable, "-m", "dbusmock", "--system", "--template", "logind"],
                                     env=env, stdout=subprocess.DEVNULL)
        self.bus = dbus.bus.BusConnection(self.address)
        wait_for(lambda: self.bus.name_has_owner(LOGIND), 20, "the logind mock on the private bus")
        self.manager = dbus.Interface(self.bus.get_object(LOGIND, "/org/freedesktop/login1"),
                                      "org.freedesktop.login1.Manager")

    def inhibitors(self):
        return [tuple(str(field) for field in entry[:4]) for entry in self.manager.ListInhibitors()]

    def stop(self):
        self.bus.close()
        for process in (self.mock, self.daemon):
            process.send_signal(signal.SIGTERM)
            process.wait(10)


def write(path, text):
    with open(path, "w") as out:
        out.write(text)


def make_program_folder(folder, corrupt_package=False):
    os.makedirs(folder)
    image = os.path.join(folder, "image.bin")
    with open(image, "wb") as out:
        out.write(bytes(i % 251 for i in range(8 * 1024)))
    package = os.path.join(folder, "fw_3.08.bin")
    subprocess.run([os.path.join(BIN, "zeltar-fwpack"), "build", "--version", "308", "-o", package, image],
                   check=True, stdout=subprocess.DEVNULL)
    if corrupt_package:
        write(package, "not a package")
    write(os.path.join(folder, "config.ini"), "[Firmware]\r\nVersion=3.08\r\nName=fw_3.08.bin\r\n")


class Run:
    """One run of the terminal front end; its output lines and logind's
    inhibitors, each stamped with the time they were seen."""

    def __init__(self, work, name, version, bus_address, logind=None, yes=True, corrupt_package=False):
        self.folder = os.path.join(work, name)
        make_program_folder(os.path.join(self.folder, "program"), corrupt_package)
        profile = os.path.join(self.folder, "mouse.ini")
        write(profile, "[Mouse]\nModelCode=X700\nVersion=%d\nVersionAfterUpdate=308\n"
                       "BootloaderDelayMs=200\nRebootDelayMs=200\n" % version)
        self.state = os.path.join(self.folder, "state")
        # The single-instance lock in the run's own folder: other tests run the program at the same time.
        env = dict(os.environ, DBUS_SYSTEM_BUS_ADDRESS=bus_address, XDG_STATE_HOME=self.state,
                   XDG_RUNTIME_DIR=self.folder)
        command = [os.path.join(BIN, "zeltar-updater-cli"), "--program-folder", os.path.join(self.folder, "program"),
                   "--simulate", profile] + (["--yes"] if yes else [])
        self.lines = []
        self.polls = []
        process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, text=True)
        reader = threading.Thread(target=self._read, args=(process.stdout,))
        reader.start()
        while process.poll() is None:
            if logind:
                asked = time.monotonic()
                found = logind.inhibitors()
                self.polls.append(((asked + time.monotonic()) / 2, found))
            time.sleep(POLL_INTERVAL_S)
        if logind:
            # The last lock seen must go too, after the run as well as in it.
            time.sleep(RELEASE_WITHIN_S)
            self.polls.append((time.monotonic(), logind.inhibitors()))
        reader.join()
        self.code = process.returncode
        self.stderr = process.stderr.read()

    def _read(self, stream):
        for line in stream:
            self.lines.append((time.monotonic(), line.rstrip("\n")))

    def time_of(self, prefix):
        for stamp, line in self.lines:
            if line.startswith(prefix):
                return stamp
        return None

    def log(self):
        path = os.path.join(self.state, "Varnel", "ZELTAR", "Log", "ZELTARLog.log")
        with open(path, encoding="latin-1") as log:
            return log.read()


def ours(found):
    return [entry for entry in found if entry[1] == EXPECTED_LOCK[1]]


def test_lock_is_held_while_the_mouse_is_written(work, logind):
    run = Run(work, "update", 307, logind.address, logind)
    check(run.code == 0, "the update ends with 0, not %d: %s" % (run.code, run.stderr))
    writing_from = run.time_of("[10]")
    written_at = run.time_of("[07]")
    check(writing_from is not None and written_at is not None, "screens 10 and 07 are shown")
    if failures:
        return
    during = [found for stamp, found in run.polls if writing_from + 0.5 < stamp < written_at - 0.2]
    check(len(during) >= 20, "logind was asked during the write (%d times)" % len(during))
    for found in during:
        check(ours(found) == [EXPECTED_LOCK], "during the write the one lock is %s, not %s" % (EXPECTED_LOCK, found))
    before = [found for stamp, found in run.polls if stamp < writing_from]
    check(all(not ours(found) for found in before), "no lock before screen 10")
    after = [found for stamp, found in run.polls if stamp > written_at + RELEASE_WITHIN_S]
    check(bool(after), "logind was asked after the write")
    check(all(not ours(found) for found in after),
          "the lock is gone within %.1f s of screen 07" % RELEASE_WITHIN_S)
    check(not run.stderr, "the run says nothing on stderr: " + run.stderr)


def test_runs_that_write_nothing_take_no_lock(work, logind):
    cases = [
        ("up-to-date", dict(version=308), 0),
        ("declined", dict(version=307, yes=False), 2),
        ("refused", dict(version=307, corrupt_package=True), 1),
    ]
    for name, options, code in cases:
        run = Run(work, name, bus_address=logind.address, logind=logind, **options)
        check(run.code == code, "%s: exit status %d, not %d" % (name, run.code, code))
        check(len(run.polls) >= 1, "%s: logind was asked" % name)
        check(all(not ours(found) for _, found in run.polls), "%s: no lock is taken" % name)


def test_without_a_system_bus_the_update_goes_on(work):
    run = Run(work, "no-bus", 307, "unix:path=" + os.path.join(work, "no-bus-here"))
    check(run.code == 0, "without a system bus the update ends with 0, not %d: %s" % (run.code, run.stderr))
    check(not run.stderr, "nothing is said on stderr: " + run.stderr)
    check(all("held off" not in line for _, line in run.lines), "nothing is said on stdout")
    check(run.log().count("sleep and shutdown not held off: no system bus") == 1, "one log line says why")


def main():
    with tempfile.TemporaryDirectory(prefix="zeltar-logind-") as work:
        test_without_a_system_bus_the_update_goes_on(work)
        logind = PrivateLogind(work)
        try:
            test_lock_is_held_while_the_mouse_is_written(work, logind)
            test_runs_that_write_nothing_take_no_lock(work, logind)
        finally:
            logind.stop()
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
