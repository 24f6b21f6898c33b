#!/usr/bin/env python3
"""check_cases.py [--skip-windows] RESULTS [CASE...]

Checks what the cases of guest_init.sh left in the results folder: exit
codes, screens, versions, feature reports and log lines of every run of the
updater, and the waits that the case's mouse timed on its own clock (every
case fails on a short one). Prints one line per case and closes with "N passed, N failed";
the exit status is 0 when every case passed. With --skip-windows the
Windows cases (those named win-...) are reported as skipped, neither
passed nor failed."""
import json
import pathlib
import sys

ACCESS_NOTICE = "The mouse is connected, but this user may not open it."
BLOCK_FAILED = "makesure_block failed"
# The first line of every run that found its package.
PACKAGE_NAMED = "the fub firmware file name is:"
# Request prefixes (report id, command) of the R500 bootloader's block commands.
BLOCK_WRITE = "5106"
BLOCK_READ = "5007"
BLOCKS = 120
# Another model's block commands (report id, command), and how many of its
# blocks are read back.
OTHER_MODEL_BLOCK_WRITE = "8106"
OTHER_MODEL_BLOCK_READ = "8007"
OTHER_MODEL_READ_BACK = 88
# What the case's mouse says of the waits it timed.
MOUSE_SHORT_WAIT = "zeltar-uhid-mouse: short wait:"
MOUSE_WAITS_TIMED = " waits timed, "
# How long the kernel waits for an unanswered request, less a margin.
UNANSWERED_MS = 4500
# The updater's pause for a mouse that has just entered its bootloader.
BOOTLOADER_SETTLE_MS = 10000
WINDOWS_PREFIX = "win-"


def events(trace):
    return [json.loads(line) for line in trace.read_text().splitlines() if line.strip()]


def screens(trace_events):
    return [e["screen"] for e in trace_events if e["event"] == "screen"]


def device_version(trace_events):
    texts = [e["text"] for e in trace_events if e["event"] == "text" and e["label"] == "device"]
    return texts[-1] if texts else None


def ok_requests(trace_events, prefix):
    return [e for e in trace_events if e["event"] == "set_feature" and e["ok"] and e["data"].startswith(prefix)]


def failed_reads_in_a_row(trace_events):
    """The longest run of failed feature reads, as (count, first t, last t)."""
    best, run = (0, 0, 0), []
    for e in trace_events:
        if e["event"] != "get_feature":
            continue
        if e["ok"]:
            run = []
            continue
        run.append(e["t"])
        if len(run) > best[0]:
            best = (len(run), run[0], run[-1])
    return best


def log_text(case_dir):
    logs = list((case_dir / "state").rglob("ZELTARLog.log"))
    return logs[0].read_text(errors="replace") if logs else ""


def check_run(case_dir, run, rc, screen, version=None, blocks=None, log=None):
    """Problems of one run of the updater; an empty list when it went as expected."""
    problems = []
    trace_path = case_dir / f"{run}.trace"
    rc_path = case_dir / f"{run}.rc"
    if not rc_path.exists() or not trace_path.exists():
        return [f"{run}: did not run"]
    trace_events = events(trace_path)
    got_rc = int(rc_path.read_text().strip())
    if got_rc != rc:
        problems.append(f"{run}: exit code {got_rc}, expected {rc}")
    shown = screens(trace_events)
    if not shown or shown[-1] != screen:
        problems.append(f"{run}: screens {shown}, expected to end on {screen}")
    if version is not None and device_version(trace_events) != version:
        problems.append(f"{run}: device version {device_version(trace_events)!r}, expected {version!r}")
    if blocks is not None:
        written = {e["data"][4:6] for e in ok_requests(trace_events, BLOCK_WRITE)}
        read = {e["data"][4:6] for e in ok_requests(trace_events, BLOCK_READ)}
        if len(written) != blocks or len(read) != blocks:
            problems.append(f"{run}: {len(written)} blocks written, {len(read)} read back, expected {blocks}")
    if log is not None and log not in log_text(case_dir):
        problems.append(f"{run}: the log file has no line {log!r}")
    return problems


def check_output(case_dir, run, *expected):
    path = case_dir / f"{run}.out"
    if not path.exists():
        return [f"{run}: did not run"]
    text = path.read_text(errors="replace")
    return [f"{run}: the output does not say {line!r}" for line in expected if line not in text]


def check_failed_reads(case_dir, run, count, min_span_ms):
    trace_events = events(case_dir / f"{run}.trace")
    got, first, last = failed_reads_in_a_row(trace_events)
    if got != count:
        return [f"{run}: {got} failed reads in a row, expected {count} (one read and its retries)"]
    # Each unanswered read lasts until the kernel gives up on it.
    if last - first < min_span_ms:
        return [f"{run}: the failed reads took {last - first} ms, expected at least {min_span_ms} ms"]
    return []


def check_short_reply(case_dir, run):
    gets = [e for e in events(case_dir / f"{run}.trace") if e["event"] == "get_feature"]
    if len(gets) < 2 or gets[0]["ok"] or not gets[1]["ok"]:
        return [f"{run}: the short first reply was not taken as a failed read and read again"]
    return []


def check_flashed_at_once(case_dir, run):
    """A mouse found in its bootloader is written without entering it again."""
    trace_events = events(case_dir / f"{run}.trace")
    problems = []
    if screens(trace_events)[:1] != ["10"]:
        problems.append(f"{run}: screens {screens(trace_events)}, expected to begin with 10")
    if any(e["event"] == "wait" and e["ms"] >= BOOTLOADER_SETTLE_MS for e in trace_events):
        problems.append(f"{run}: waited for a bootloader that was already there")
    return problems


def check_other_model_blocks(case_dir, run):
    trace_events = events(case_dir / f"{run}.trace")
    written = {e["data"][4:6] for e in ok_requests(trace_events, OTHER_MODEL_BLOCK_WRITE)}
    read = {e["data"][4:6] for e in ok_requests(trace_events, OTHER_MODEL_BLOCK_READ)}
    if len(written) != BLOCKS or len(read) != OTHER_MODEL_READ_BACK:
        return [f"{run}: {len(written)} blocks written, {len(read)} read back, "
                f"expected {BLOCKS} and {OTHER_MODEL_READ_BACK}"]
    return []


def check_untraced(case_dir, run, rc, *expected):
    rc_path = case_dir / f"{run}.rc"
    if not rc_path.exists():
        return [f"{run}: did not run"]
    got_rc = int(rc_path.read_text().strip())
    problems = [f"{run}: exit code {got_rc}, expected {rc}"] if got_rc != rc else []
    return problems + check_output(case_dir, run, *expected)


def check_mouse_waits(case_dir):
    """Every wait the mouse was owed lasted long enough on its own clock."""
    path = case_dir / "mouse.txt"
    if not path.exists():
        return ["the mouse did not run"]
    lines = path.read_text(errors="replace").splitlines()
    problems = [line.replace("zeltar-uhid-mouse: ", "the mouse timed a ", 1)
                for line in lines if line.startswith(MOUSE_SHORT_WAIT)]
    if not any(MOUSE_WAITS_TIMED in line for line in lines):
        problems.append("the mouse did not say which waits it timed")
    return problems


def check_gui(case_dir):
    """The window showed screen 05 first, after OK the write (screen 10), and
    ended on screen 09. Screens are sampled: a short one (07) may be missed."""
    path = case_dir / "gui.screens"
    if not path.exists():
        return ["the window's program did not run"]
    shown = [int(line) for line in path.read_text().split() if int(line) != 0]
    problems = []
    if shown[:1] != [5] or 10 not in shown or shown[-1] != 9:
        problems.append(f"screens {shown}, expected 5 first, then 10, and at last 9")
    if PACKAGE_NAMED not in log_text(case_dir):
        problems.append(f"the log file has no line {PACKAGE_NAMED!r}")
    return problems


CASES = {
    "full-update": lambda d: check_run(d, "update", 0, "09", version="3.08", blocks=BLOCKS),
    "other-model-update": lambda d: check_run(d, "update", 0, "09", version="3.08")
    + check_other_model_blocks(d, "update"),
    "other-model-untraced": lambda d: check_untraced(d, "update", 0, "[09]", "Mouse firmware: 3.08"),
    "up-to-date": lambda d: check_run(d, "check", 0, "03", version="3.08"),
    "command-collection-second": lambda d: check_run(d, "check", 0, "03", version="3.08"),
    "bootloader-at-start": lambda d: check_run(d, "update", 0, "09", version="3.08", blocks=BLOCKS)
    + check_flashed_at_once(d, "update"),
    "short-reply": lambda d: check_run(d, "check", 0, "03", version="3.08") + check_short_reply(d, "check"),
    "error-during-write": lambda d: check_run(d, "update", 1, "06", log=BLOCK_FAILED)
    + check_failed_reads(d, "update", 5, 0),
    "unanswered-during-write": lambda d: check_run(d, "update", 1, "06", log=BLOCK_FAILED)
    + check_failed_reads(d, "update", 5, 4 * UNANSWERED_MS),
    "unplug-during-write": lambda d: check_run(d, "unplugged", 1, "06", log=BLOCK_FAILED)
    + check_run(d, "recovery", 0, "09", version="3.08", blocks=BLOCKS),
    "permission": lambda d: check_output(d, "check", ACCESS_NOTICE, "70-zeltar-mouse.rules"),
    "win-up-to-date": lambda d: check_run(d, "check", 0, "03", version="3.08"),
    "win-full-update": lambda d: check_run(d, "update", 0, "09", version="3.08", blocks=BLOCKS, log=PACKAGE_NAMED),
    # A refused read reaches a Windows program as ERROR_GEN_FAILURE, which is
    # not read again.
    "win-error-during-write": lambda d: check_run(d, "update", 1, "06", log=BLOCK_FAILED)
    + check_failed_reads(d, "update", 1, 0),
    "win-gui-update": check_gui,
}


def main():
    args = sys.argv[1:]
    skip_windows = "--skip-windows" in args
    if skip_windows:
        args.remove("--skip-windows")
    results = pathlib.Path(args[0])
    wanted = args[1:] or list(CASES)
    unknown = [name for name in wanted if name not in CASES]
    if unknown:
        print(f"unknown cases: {' '.join(unknown)}")
        return 2
    passed = failed = 0
    for name in wanted:
        if skip_windows and name.startswith(WINDOWS_PREFIX):
            print(f"skip {name}: the Windows cases were not run")
            continue
        check = CASES[name]
        case_dir = results / name
        try:
            problems = check(case_dir) + check_mouse_waits(case_dir) if case_dir.is_dir() else ["did not run"]
        except (OSError, ValueError, KeyError) as error:
            problems = [f"unreadable results: {error}"]
        if problems:
            failed += 1
            print(f"FAIL {name}: " + "; ".join(problems))
        else:
            passed += 1
            print(f"ok   {name}")
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
