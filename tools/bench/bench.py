#!/usr/bin/env python3
"""Benchmarks of the updater, measured side by side in one run and printed as
one table of ratios, each against the baseline it is measured with
(markdown, then the same rows as JSON).

  bench.py [--quick] [--x-window-only] [--linux DIR] [--windows DIR] [--json FILE]

DIR are the build folders of the linux and windows presets (build/linux and
build/windows); figures whose programs are not built are left out. The
Linux window (on X11) and the Windows programs need DISPLAY, the Windows
ones WINEPREFIX too (scripts/bench provides both). --quick only keeps the
script working: small packages, one repetition, no real-time updates.
--x-window-only measures the Linux window's figures alone, with the Linux
CLI's update that they are compared with.

Figures, all on the simulated mouse:
- wall / mandated waits: a real-clock update of a 120-block package, the
  program's time from its clock's start to its end (terminal front ends) or
  from pressing OK to screen 09 (windows), against the sum of the waits
  that the protocol mandates on that road (from the run's own trace, or the
  terminal front end's trace of the same update);
- CPU / wall of those runs;
- virtual-time update: CPU per block (a straight-line fit over 1, 30, 60 and
  120 blocks) against the mandated waits per block, and the run with a
  trace against the run without;
- peak RSS of each program against the smallest program of its kind;
- executable sizes against a minimal GDI+ window built with the same flags;
- time to first window, less the waits mandated before it, against the
  smallest window of the kind;
- the wall time of the Windows suite under Wine against the Linux suite's,
  from their last runs by scripts/test (full mode only; the suites are not
  run again).
"""

import argparse
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

MODEL = "R500"
OLD_VERSION, NEW_VERSION = 307, 308
BLOCK = 1024
FULL_BLOCKS = 120
FIT_BLOCKS = (1, 30, 60, 120)
QUICK_FIT_BLOCKS = (1, 2)
# Where scripts/test records the wall time of each preset's suite.
SUITE_RUN_RECORD = os.path.join("Testing", "suite-run.json")
OK_AREA = (256, 151, 55, 23)   # the OK button on screen 05
# Where the windows write their run-dependent texts and the bar: a pixel
# that tells screens apart is looked for elsewhere.
TEXT_PLACES = [(240, 5, 53, 15), (243, 61, 32, 12), (262, 62, 44, 12), (111, 77, 26, 11),
               (171, 77, 30, 11), (270, 77, 26, 11), (218, 77, 24, 11), (22, 105, 334, 17)]


# Every program starts from a small launcher that reports the program's
# peak memory: a process's peak counts what it held before it replaced
# itself with a program, and a child of this interpreter starts with all of
# the interpreter's memory.
def launched(command, peak_file):
    return ["/usr/bin/time", "-q", "-f", "%M", "-o", peak_file] + command


def peak_kib(peak_file):
    with open(peak_file) as f:
        return int(f.read().split()[-1])


class Run:
    """One finished process: wall and CPU seconds, peak RSS in KiB, output."""

    def __init__(self, wall, cpu, rss_kib, code, out):
        self.wall, self.cpu, self.rss_kib, self.code, self.out = wall, cpu, rss_kib, code, out


def run(command, timeout=600):
    started = time.monotonic()
    with tempfile.TemporaryFile() as out, tempfile.NamedTemporaryFile() as peak:
        process = subprocess.Popen(launched(command, peak.name), stdin=subprocess.DEVNULL, stdout=out,
                                   stderr=subprocess.DEVNULL)
        # wait4 gives the child's own CPU time and peak memory.
        while True:
            pid, status, usage = os.wait4(process.pid, os.WNOHANG)
            if pid:
                break
            if time.monotonic() > started + timeout:
                end(process)
            time.sleep(0.002)
        wall = time.monotonic() - started
        process.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        text = out.read().decode(errors="replace")
        rss = peak_kib(peak.name)
    return Run(wall, usage.ru_utime + usage.ru_stime, rss, process.returncode, text)


def wine(program, *args):
    return ["wine", program, *args]


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def read_trace(path):
    with open(path, encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.strip()]


def wait_sum(events, after=None, until=None):
    """Sum of the waits, optionally between the first screen `after` and the
    first screen `until` that follows it."""
    total, inside = 0, after is None
    for event in events:
        if event["event"] == "screen":
            if not inside and event["screen"] == after:
                inside = True
            elif inside and until is not None and event["screen"] == until:
                break
        if inside and event["event"] == "wait":
            total += event["ms"]
    return total


def waits_before_first_screen(events):
    total = 0
    for event in events:
        if event["event"] == "screen":
            break
        if event["event"] == "wait":
            total += event["ms"]
    return total


class Bench:
    def __init__(self, args):
        self.quick = args.quick
        self.x_window_only = args.x_window_only
        self.linux = os.path.abspath(args.linux)
        self.windows = os.path.abspath(args.windows)
        self.work = tempfile.mkdtemp(prefix="zeltar-bench.")
        # The programs' log goes to this run's folder, not the user's.
        os.environ["XDG_STATE_HOME"] = os.path.join(self.work, "state")
        # The probe watches the X display: the Linux windows open there, not on a Wayland session's.
        os.environ["GDK_BACKEND"] = "x11"
        self.rows = []
        self.notes = []
        self.repeats = 1 if self.quick else 7

    # -- what is there ------------------------------------------------------
    def linux_bin(self, name):
        path = os.path.join(self.linux, "bin", name)
        return path if os.path.exists(path) else None

    def windows_bin(self, name):
        path = os.path.join(self.windows, "bin", name)
        usable = os.path.exists(path) and os.environ.get("WINEPREFIX") and os.environ.get("DISPLAY")
        return path if usable else None

    def add(self, figure, value, baseline, unit="", target=None, note=""):
        ratio = value / baseline if baseline else None
        met = None
        if target is not None and ratio is not None:
            met = ratio <= target
        self.rows.append({"figure": figure, "value": significant(value), "baseline": significant(baseline),
                          "unit": unit, "ratio": significant(ratio) if ratio is not None else None,
                          "target": target, "met": met, "note": note})

    # -- inputs -------------------------------------------------------------
    def folder(self, blocks):
        """A program folder with config.ini and a package of `blocks` blocks,
        the skin, and the profile of a mouse one version behind."""
        folder = os.path.join(self.work, f"blocks-{blocks}")
        if os.path.isdir(folder):
            return folder
        os.makedirs(folder)
        image = os.path.join(folder, "image.bin")
        with open(image, "wb") as f:
            f.write(bytes((i * 7 + 3) & 0xFF for i in range(blocks * BLOCK)))
        name = f"ZELTAR_Firmware_{NEW_VERSION / 100:.2f}.bin"
        subprocess.run([self.linux_bin("zeltar-fwpack"), "build", "--version", str(NEW_VERSION),
                        "-o", os.path.join(folder, name), image], check=True, stdout=subprocess.DEVNULL)
        with open(os.path.join(folder, "config.ini"), "w") as f:
            f.write(f"[Firmware]\nVersion={NEW_VERSION / 100:.2f}\nName={name}\n")
        with open(os.path.join(folder, "simulated-mouse.ini"), "w") as f:
            f.write(f"[Mouse]\nModelCode={MODEL}\nVersion={OLD_VERSION}\nVersionAfterUpdate={NEW_VERSION}\n"
                    "BootloaderDelayMs=0\nRebootDelayMs=0\n")
        skins = os.path.join(self.linux, "bin", "ZELTARUpdater_Skins")
        if os.path.isdir(skins):
            shutil.copytree(skins, os.path.join(folder, "ZELTARUpdater_Skins"))
        return folder

    def cli_args(self, folder, trace=None, virtual=False, windows=False):
        path = windows_path if windows else (lambda p: p)
        args = ["--simulate", path(os.path.join(folder, "simulated-mouse.ini")), "--program-folder", path(folder), "--yes"]
        if virtual:
            args.append("--virtual-time")
        if trace:
            args += ["--trace", path(trace)]
        return args

    def virtual_trace(self, blocks):
        trace = os.path.join(self.work, f"virtual-{blocks}.jsonl")
        if not os.path.exists(trace):
            cli = self.linux_bin("zeltar-updater-cli")
            result = run([cli, *self.cli_args(self.folder(blocks), trace, virtual=True)])
            if result.code != 0:
                raise RuntimeError(f"the virtual-time update of {blocks} blocks ended with {result.code}")
        return read_trace(trace)

    # -- figures ------------------------------------------------------------
    def virtual_time(self):
        cli = self.linux_bin("zeltar-updater-cli")
        counts = QUICK_FIT_BLOCKS if self.quick else FIT_BLOCKS
        cpu = {}
        for blocks in counts:
            folder = self.folder(blocks)
            self.virtual_trace(blocks)
            cpu[blocks] = statistics.median(run([cli, *self.cli_args(folder, virtual=True)]).cpu
                                            for _ in range(self.repeats))
        slope, intercept = fit(list(cpu.items()))
        big, small = counts[-1], counts[0]
        floor_per_block = (wait_sum(self.virtual_trace(big)) - wait_sum(self.virtual_trace(small))) / (big - small) / 1000
        self.add("virtual-time update: CPU per block / mandated waits per block", slope, floor_per_block, "s",
                 note=f"fit over {', '.join(map(str, counts))} blocks; fixed cost {intercept * 1000:.1f} ms CPU")

        folder = self.folder(big)
        trace = os.path.join(self.work, "on.jsonl")
        with_trace = [run([cli, *self.cli_args(folder, trace, virtual=True)]) for _ in range(self.repeats)]
        without = [run([cli, *self.cli_args(folder, virtual=True)]) for _ in range(self.repeats)]
        self.add(f"virtual-time update of {big} blocks: CPU with trace / without",
                 statistics.median(r.cpu for r in with_trace), statistics.median(r.cpu for r in without), "s",
                 target=1.2)
        self.add(f"virtual-time update of {big} blocks: wall with trace / without",
                 statistics.median(r.wall for r in with_trace), statistics.median(r.wall for r in without), "s")
        return statistics.median(r.rss_kib for r in without)

    def real_cli(self, label, command_for, blocks):
        """A real-clock update on a terminal front end: its trace gives the
        program's own time and the waits it made."""
        folder = self.folder(blocks)
        trace = os.path.join(self.work, f"real-{label}.jsonl")
        result = run(command_for(folder, trace))
        if result.code != 0:
            raise RuntimeError(f"{label}: the real-time update ended with {result.code}")
        events = read_trace(trace)
        floor = wait_sum(events) / 1000
        own = events[-1]["t"] / 1000
        self.add(f"{label}, {blocks}-block update: wall / mandated waits", own, floor, "s", target=1.005,
                 note=f"{sum(1 for e in events if e['event'] == 'wait')} waits")
        self.add(f"{label}, {blocks}-block update: CPU / wall", result.cpu, result.wall, "s")
        first_screen = next(e["t"] for e in events if e["event"] == "screen") / 1000
        return result, first_screen, waits_before_first_screen(events) / 1000

    def skin(self, number, state):
        from PIL import Image  # only the window figures need it
        skins = os.path.join(self.linux, "bin", "ZELTARUpdater_Skins")
        name = next(n for n in sorted(os.listdir(skins)) if n.startswith(number + " ") and n.endswith(f" {state}.bmp"))
        return Image.open(os.path.join(skins, name)).convert("RGB")

    def telling_pixel(self, shown, others, area=None):
        """A pixel of the image `shown`, away from texts (or inside `area`),
        whose colour none of the `others` has there: (x, y, colour)."""
        left, top, width, height = area or (0, 0, shown.width, shown.height)
        for y in range(top, top + height):
            for x in range(left, left + width):
                if area is None and any(px <= x < px + w and py <= y < py + h for px, py, w, h in TEXT_PLACES):
                    continue
                colour = shown.getpixel((x, y))
                if all(other.getpixel((x, y)) != colour for other in others):
                    return x, y, "%02x%02x%02x" % colour
        raise RuntimeError("no pixel tells the images apart")

    def window_update(self, label, command, floor_s):
        """Starts a window program, presses OK on screen 05 and waits for
        screen 09: the time from the press that took to screen 09, against
        the waits mandated on that road. Then ends the program."""
        probe = self.linux_bin("zeltar_bench_x_probe")
        normal05, hover05 = self.skin("05", "Normal"), self.skin("05", "Hover")
        lit = self.telling_pixel(hover05, [normal05], OK_AREA)
        left_05 = self.telling_pixel(self.skin("10", "Normal"), [normal05, hover05])
        at_09 = self.telling_pixel(self.skin("09", "Normal"),
                                   [self.skin(n, s) for n in ("05", "06", "07", "10") for s in ("Normal", "Hover")])
        peak = os.path.join(self.work, "window-peak")
        process = subprocess.Popen(launched(command, peak), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        try:
            # The display is this run's own: the one updater window is this one.
            window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible",
                                     "--name", "^ZELTAR Firmware Updater$"],
                                    capture_output=True, text=True, timeout=120).stdout.split()[0]
            geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                                      capture_output=True, text=True, check=True).stdout
            place = dict(line.split("=") for line in geometry.split())
            left, top = int(place["X"]), int(place["Y"])

            def seen(pixel, seconds):
                x, y, colour = pixel
                return subprocess.run([probe, "pixel", str(seconds), str(left + x), str(top + y), colour],
                                      capture_output=True).returncode == 0

            # The button acts once it is lit under the pointer; a press that
            # reaches the window while it draws may be lost, so it is repeated.
            subprocess.run(["xdotool", "mousemove", str(left + OK_AREA[0] + 20), str(top + OK_AREA[1] + 10)],
                           check=True)
            if not seen(lit, 30):
                raise RuntimeError(f"{label}: OK does not light up")
            for _ in range(10):
                pressed = time.monotonic()
                subprocess.run(["xdotool", "click", "1"], check=True)
                if seen(left_05, 1):
                    break
            else:
                raise RuntimeError(f"{label}: OK does not act")
            if not seen(at_09, 300):
                raise RuntimeError(f"{label}: screen 09 did not appear")
            took = time.monotonic() - pressed
            time.sleep(1.0)  # screen 09 looks for the mouse and shows its version
            end(process, signal.SIGTERM)
            _, status, usage = os.wait4(process.pid, 0)
        except BaseException:
            end(process)
            process.wait()
            raise
        self.add(f"{label}: OK to screen 09 / mandated waits", took, floor_s, "s",
                 note="seen on the screen, within a few ms")
        return usage.ru_utime + usage.ru_stime, peak_kib(peak)

    def first_window(self, command, seconds=120):
        probe = self.linux_bin("zeltar_bench_x_probe")
        result = subprocess.run([probe, "first-window", str(seconds), *command], capture_output=True, text=True)
        if result.returncode != 0:
            raise RuntimeError(f"no window from {command[0]}")
        return float(result.stdout) / 1000

    def median_first_window(self, command):
        return statistics.median(self.first_window(command) for _ in range(1 if self.quick else 3))

    def peak_rss(self, label, rss_kib, baseline_kib, baseline_name, target_kib=None):
        note = f"against {baseline_name}"
        if target_kib:
            note += f"; {rss_kib / 1024:.1f} MiB (target under {target_kib / 1024:.0f} MiB)"
        self.add(f"{label}: peak RSS", rss_kib / 1024, baseline_kib / 1024, "MiB", note=note)

    def sizes(self):
        minimal = self.windows_file("zeltar_bench_minimal_window.exe")
        if not minimal:
            return
        for name in ("ZELTARUpdater.exe", "ZELTARUpdaterDemo.exe"):
            program = self.windows_file(name)
            if program:
                self.add(f"{name} size", os.path.getsize(program), os.path.getsize(minimal), "B",
                         target=2.5 if name == "ZELTARUpdater.exe" else None,
                         note="stripped; the minimal GDI+ window built and stripped the same way")

    def suites(self):
        """The wall time of the Windows suite under Wine against the Linux
        suite's, from their last runs by scripts/test (not run again here)."""
        linux, windows = last_suite_run(self.linux), last_suite_run(self.windows)
        missing = [name for name, run_ in (("linux", linux), ("windows", windows)) if run_ is None]
        if missing:
            self.notes.append(f"no run of the {' and '.join(missing)} suite by scripts/test on record: "
                              "the Windows suite against the Linux suite is left out")
            return
        self.add("Windows suite under Wine against the Linux suite: wall", windows[0], linux[0], "s", target=1.5,
                 note=f"the last CTest run of each by scripts/test: {windows[1]} tests against {linux[1]}")

    def windows_file(self, name):
        path = os.path.join(self.windows, "bin", name)
        return path if os.path.exists(path) else None

    # -- the whole run ------------------------------------------------------
    def measure(self):
        cli = self.linux_bin("zeltar-updater-cli")
        if not cli or not self.linux_bin("zeltar-fwpack"):
            raise RuntimeError(f"the linux build in {self.linux} lacks zeltar-updater-cli or zeltar-fwpack")
        blocks = QUICK_FIT_BLOCKS[-1] if self.quick else FULL_BLOCKS
        update = self.virtual_trace(blocks)
        ok_to_09 = wait_sum(update, after="10", until="09") / 1000
        first_waits = waits_before_first_screen(update) / 1000

        cli_rss = None if self.x_window_only else self.virtual_time()
        cli_cpu = None
        if not self.quick:
            result, cli_first, _ = self.real_cli(
                "Linux CLI", lambda folder, trace: [cli, *self.cli_args(folder, trace)], blocks)
            cli_rss, cli_cpu = result.rss_kib, result.cpu
            self.add("Linux CLI: time to first screen / mandated waits before it", cli_first, first_waits, "s",
                     note=f"over by {(cli_first - first_waits) * 1000:.1f} ms, on its own clock")
        if cli_rss is None:
            cli_rss = run([cli, *self.cli_args(self.folder(blocks), virtual=True)]).rss_kib
        if not self.x_window_only:
            minimal = run([self.linux_bin("zeltar_bench_minimal_console")])
            self.peak_rss("Linux CLI", cli_rss, minimal.rss_kib, "a minimal C++ program")

        window = self.linux_bin("zeltar-updater")
        display = os.environ.get("DISPLAY") and self.linux_bin("zeltar_bench_x_probe")
        if window and display:
            folder = self.folder(blocks)
            command = [window, "--program-folder", folder, "--simulate", os.path.join(folder, "simulated-mouse.ini")]
            if self.quick:
                command += ["--time-scale", "1000"]
            shown = self.median_first_window(command)
            waits = first_waits / (1000 if self.quick else 1)
            if not self.quick:
                self.add("Linux window: time to first window / mandated waits before it", shown, waits, "s",
                         note=f"over by {(shown - waits) * 1000:.1f} ms")
            minimal = self.linux_bin("zeltar_bench_minimal_gtk_window")
            if minimal:
                trivial = self.median_first_window([minimal])
                self.add("Linux window: time to first window, less its mandated waits / a minimal GTK 4 window's",
                         shown - waits, trivial, "s")
            if not self.quick:
                cpu, rss = self.window_update("Linux window", command, ok_to_09)
                self.add("Linux window: CPU per update / Linux CLI's", cpu, cli_cpu, "s", target=2.0)
                if minimal:
                    self.peak_rss("Linux window", rss, run_for([minimal], 1.0), "a minimal GTK 4 window")
                self.peak_rss("Linux window against the terminal front end", rss, cli_rss, "the Linux CLI")
        elif not display:
            self.notes.append("no X display or probe: the Linux window's figures are left out")
        if self.x_window_only:
            return

        self.sizes()
        if not self.quick:
            self.suites()
        wine_cli = self.windows_bin("zeltar-updater-cli.exe")
        if wine_cli:
            minimal_console = run(wine(self.windows_bin("zeltar_bench_minimal_console.exe")))
            if self.quick:
                result = run(wine(wine_cli, *self.cli_args(self.folder(blocks), virtual=True, windows=True)))
                if result.code != 0:
                    raise RuntimeError(f"the Windows CLI ended with {result.code}")
            else:
                result, _, _ = self.real_cli(
                    "Windows CLI under Wine",
                    lambda folder, trace: wine(wine_cli, *self.cli_args(folder, trace, windows=True)), blocks)
            self.peak_rss("Windows CLI under Wine", result.rss_kib, minimal_console.rss_kib,
                          "a minimal C++ program under Wine")
        demo = self.windows_bin("ZELTARUpdaterDemo.exe")
        minimal_window = self.windows_bin("zeltar_bench_minimal_window.exe")
        if demo and minimal_window and display:
            folder = self.folder(blocks)
            shutil.copy(demo, folder)
            program = os.path.join(folder, "ZELTARUpdaterDemo.exe")
            command = wine(program) + (["--time-scale", "1000"] if self.quick else [])
            skin = next(os.path.join(folder, "ZELTARUpdater_Skins", n)
                        for n in sorted(os.listdir(os.path.join(folder, "ZELTARUpdater_Skins"))) if n.startswith("05 "))
            trivial_command = wine(minimal_window, windows_path(skin))
            shown = self.median_first_window(command)
            trivial = self.median_first_window(trivial_command)
            waits = first_waits / (1000 if self.quick else 1)
            self.add("Windows demo under Wine: time to first window, less its mandated waits / minimal GDI+ window's",
                     shown - waits, trivial, "s", note=f"{waits * 1000:.0f} ms of waits come first")
            if not self.quick:
                cpu, rss = self.window_update("Windows demo under Wine", command, ok_to_09)
                self.add("Windows demo under Wine: CPU per update / Linux CLI's", cpu, cli_cpu, "s")
                self.peak_rss("Windows demo under Wine", rss, run_for(trivial_command, 2.0),
                              "the minimal GDI+ window under Wine")
        elif not demo:
            self.notes.append("no Windows build or no Wine prefix: the Windows figures are left out")

    def report(self):
        lines = ["| figure | value | baseline | ratio | target |", "|---|---|---|---|---|"]
        for row in self.rows:
            unit = f" {row['unit']}" if row["unit"] else ""
            target = "" if row["target"] is None else f"≤ {row['target']}" + (" met" if row["met"] else " NOT met")
            ratio = "" if row["ratio"] is None else f"{row['ratio']:.4f}"
            note = f" ({row['note']})" if row["note"] else ""
            lines.append(f"| {row['figure']}{note} | {fmt(row['value'])}{unit} | {fmt(row['baseline'])}{unit} | "
                         f"{ratio} | {target} |")
        return "\n".join(lines)


def last_suite_run(build):
    """(wall seconds, tests) of the last run of a preset's whole suite, as
    scripts/test records it, or None."""
    try:
        with open(os.path.join(build, SUITE_RUN_RECORD)) as f:
            record = json.load(f)
        return float(record["seconds"]), int(record["tests"])
    except (OSError, ValueError, KeyError):
        return None


def run_for(command, seconds):
    """Peak RSS in KiB of a program that runs until it is ended, after
    `seconds` of running."""
    with tempfile.NamedTemporaryFile() as peak:
        process = subprocess.Popen(launched(command, peak.name), stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(seconds)
        end(process, signal.SIGTERM)
        process.wait()
        return peak_kib(peak.name)


def end(launched, how=None):
    """Ends a program started through the launcher, which passes on no
    signal: the program (its only child) first, then the launcher."""
    how = how or signal.SIGKILL
    try:
        with open(f"/proc/{launched.pid}/task/{launched.pid}/children") as f:
            children = [int(pid) for pid in f.read().split()]
    except OSError:
        children = []
    for pid in children:
        os.kill(pid, how)
    if how == signal.SIGKILL:
        launched.kill()


def fit(points):
    """Least-squares line through (x, y): (slope, intercept)."""
    n = len(points)
    mean_x = sum(x for x, _ in points) / n
    mean_y = sum(y for _, y in points) / n
    spread = sum((x - mean_x) ** 2 for x, _ in points)
    slope = sum((x - mean_x) * (y - mean_y) for x, y in points) / spread
    return slope, mean_y - slope * mean_x


def significant(value):
    return float(f"{value:.6g}")


def fmt(value):
    if value >= 1000:
        return f"{value:,.0f}"
    return f"{value:.4g}"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--x-window-only", action="store_true")
    parser.add_argument("--linux", default="build/linux")
    parser.add_argument("--windows", default="build/windows")
    parser.add_argument("--json")
    args = parser.parse_args()
    bench = Bench(args)
    try:
        bench.measure()
    finally:
        shutil.rmtree(bench.work, ignore_errors=True)
    table = bench.report()
    document = {"quick": bench.quick, "rows": bench.rows, "notes": bench.notes}
    print(table)
    for note in bench.notes:
        print(f"\nNote: {note}")
    print("\n```json\n" + json.dumps(document, indent=1, ensure_ascii=False) + "\n```")
    if args.json:
        with open(args.json, "w", encoding="utf-8") as f:
            json.dump(document, f, indent=1, ensure_ascii=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
