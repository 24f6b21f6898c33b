#!/usr/bin/env python3
"""check_cases.py [--skip-windows] RESULTS [CASE...]

Checks what the cases of guest_init.sh left in the results folder: exit
codes, screens, versions, feature reports and log lines of every run of the
updater, the JSON result of every run of the terminal updater (against the
published schema, and its fields that matter to the case), and what the
case's mouse logged: the waits it timed on its own clock (every case fails
on a short one) and the requests it took up. Prints one line per case and
closes with "N passed, N failed"; the exit status is 0 when every case
passed. With --skip-windows the Windows cases (those named win-...) are
reported as skipped, neither passed nor failed."""
import json
import pathlib
import re
import sys

import jsonschema

SCHEMA = json.loads((pathlib.Path(__file__).resolve().parents[2] / "docs" / "cli-json.schema.json").read_text())

ACCESS_NOTICE = "The mouse is connected, but this user may not open it."
# What the notice must say beside its lead: how to install the rule for both
# product ids, and where the rule lies.
RULE_HELP = ('ATTRS{idProduct}=="1316"', 'ATTRS{idProduct}=="1315"', "udevadm control --reload-rules",
             "70-zeltar-mouse.rules")
# A node the notice names: its path, product id, owner, group and mode.
NODE_LINE = re.compile(r"^  /dev/hidraw\d+ \(product id (13\d\d)\): owner (\S+), group (\S+), mode (\d{4})$")
# A user who may not open the mouse is told within this time of the start,
# and one who may not open the bootloader within this time of its node
# coming (the search looks once a second).
NOT_PERMITTED_MS = 3000
BOOTLOADER_NOTICE_MS = 3000
# How long udev may take with a new node before a refusal counts.
UDEV_SETTLE_MS = 2000
# The guest's stamp before each line of a Linux run's output: the seconds
# since the boot (a screen's number, "[05] ", has no point).
STAMP = re.compile(r"^\[(\d+\.\d+)\] ")
# The enter-bootloader request (report id, command).
ENTER_BOOTLOADER = "603a"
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
MOUSE_REQUEST = "zeltar-uhid-mouse: request "
MOUSE_IN_BOOTLOADER = "zeltar-uhid-mouse: bootloader"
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


def field(obj, path):
    for key in path.split("."):
        if not isinstance(obj, dict) or key not in obj:
            return "<missing>"
        obj = obj[key]
    return obj


def output_lines(case_dir, run):
    """The words of a run, without the stamps the guest put before the Linux
    runs' lines."""
    text = (case_dir / f"{run}.out").read_text(errors="replace")
    return [STAMP.sub("", line) for line in text.splitlines()]


def check_result(case_dir, run, rc, expected):
    """The run's JSON result: one object on stdout that the schema accepts,
    with the run's exit code and the expected fields ({"a.b": value}). A
    cause in it is on stderr and in the log file as well."""
    path = case_dir / f"{run}.json"
    if not path.exists():
        return [f"{run}: no JSON result"]
    lines = [line for line in path.read_text(errors="replace").splitlines() if line.strip()]
    if len(lines) != 1:
        return [f"{run}: stdout holds {len(lines)} lines, not one JSON object"]
    result = json.loads(lines[0])
    problems = []
    try:
        jsonschema.validate(result, SCHEMA)
    except jsonschema.ValidationError as error:
        problems.append(f"{run}: the JSON result breaks the schema: {error.message}")
    for name, value in {"exit_code": rc, **expected}.items():
        if field(result, name) != value:
            problems.append(f"{run}: JSON {name} is {field(result, name)!r}, expected {value!r}")
    if "cause" in result:
        line = result["cause"]["line"]
        if not any(line in said for said in output_lines(case_dir, run)):
            problems.append(f"{run}: stderr does not say {line!r}")
        if line not in log_text(case_dir):
            problems.append(f"{run}: the log file has no line {line!r}")
    return problems


def check_run(case_dir, run, rc, screen, version=None, blocks=None, log=None, result=None):
    """Problems of one run of the updater; an empty list when it went as
    expected. result: the fields its JSON result must have beside the exit
    code and the screen (None for a run without one: the window's)."""
    problems = []
    if result is not None:
        problems += check_result(case_dir, run, rc, {"screen": screen, **result})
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


def check_untraced(case_dir, run, rc, result, *expected):
    rc_path = case_dir / f"{run}.rc"
    if not rc_path.exists():
        return [f"{run}: did not run"]
    got_rc = int(rc_path.read_text().strip())
    problems = [f"{run}: exit code {got_rc}, expected {rc}"] if got_rc != rc else []
    return problems + check_result(case_dir, run, rc, result) + check_output(case_dir, run, *expected)


def stamped_lines(case_dir, run):
    """The run's output lines, each as (seconds since the boot, text)."""
    lines = []
    for line in (case_dir / f"{run}.out").read_text(errors="replace").splitlines():
        stamp = STAMP.match(line)
        if stamp:
            lines.append((float(stamp.group(1)), line[stamp.end():]))
    return lines


def check_notice(case_dir, run, product_id):
    """The not-permitted notice names each node of the product with its
    owner, group and mode (root's alone, as the guest leaves them), and
    gives the commands that install the rule for both product ids."""
    lines = output_lines(case_dir, run)
    problems = check_output(case_dir, run, ACCESS_NOTICE, *RULE_HELP)
    nodes = [NODE_LINE.match(line).groups() for line in lines if NODE_LINE.match(line)]
    if not nodes or any(node != (product_id, "root", "root", "0600") for node in nodes):
        problems.append(f"{run}: the notice names the nodes {nodes}, expected product id {product_id}'s, "
                        "root's with mode 0600")
    return problems


def check_not_permitted(case_dir, run):
    """The run ends at once with the notice: no search for a bootloader."""
    trace_events = events(case_dir / f"{run}.trace")
    problems = check_notice(case_dir, run, "1316")
    ended = [e["t"] for e in trace_events if e["event"] == "exit"]
    if not ended or ended[0] > NOT_PERMITTED_MS:
        problems.append(f"{run}: ended {ended} ms after its start, expected within {NOT_PERMITTED_MS} ms")
    searched = [e for e in trace_events if e["event"] == "find" and e["pid"] == "0x1315"]
    if searched:
        problems.append(f"{run}: looked for the bootloader {len(searched)} times")
    return problems


def check_bootloader_not_permitted(case_dir, run):
    """The notice for the bootloader's node comes within a few seconds of
    the node (the next search), before the user fixes the rule, and the
    search goes on until it finds the bootloader. The guest noted when the
    node came (bootloader.time) and when the rule was fixed (fixed.time), on
    the clock of the output's stamps."""
    problems = check_notice(case_dir, run, "1315")
    came = float((case_dir / "bootloader.time").read_text())
    fixed = float((case_dir / "fixed.time").read_text())
    notices = [t for t, line in stamped_lines(case_dir, run) if line == ACCESS_NOTICE]
    if not notices:
        return problems + [f"{run}: no notice"]
    if not 0 <= (notices[0] - came) * 1000 <= BOOTLOADER_NOTICE_MS or notices[0] >= fixed:
        problems.append(f"{run}: the notice came {notices[0] - came:.2f} s after the bootloader's node, expected "
                        f"within {BOOTLOADER_NOTICE_MS} ms and before the rule was fixed {fixed - came:.2f} s after it")
    finds = [e["found"] for e in events(case_dir / f"{run}.trace") if e["event"] == "find" and e["pid"] == "0x1315"]
    if finds.count(False) < 2 or finds[-1] is not True:
        problems.append(f"{run}: the bootloader searches {finds}, expected misses and at last a find")
    return problems


def check_rule_applied_late(case_dir, run):
    """The first look met the bootloader's node before udev had finished
    with it (within the node's first two seconds, before the rule), and the
    updater took that for no verdict: no notice, the search went on and
    found the bootloader once the rule was applied. The guest noted when the
    node came (node.time), when it saw the first look in the trace
    (look.time) and when it applied the rule (rule.time)."""
    came, looked, ruled = (float((case_dir / f"{name}.time").read_text()) for name in ("node", "look", "rule"))
    problems = []
    if not 0 <= looked - came < UDEV_SETTLE_MS / 1000 or ruled <= looked:
        problems.append(f"{run}: the first look came {looked - came:.2f} s after the node and the rule "
                        f"{ruled - came:.2f} s after it; the case needs the look within {UDEV_SETTLE_MS} ms, "
                        "before the rule")
    if any(ACCESS_NOTICE in line for line in output_lines(case_dir, run)):
        problems.append(f"{run}: the notice was given for a node that udev had not finished with")
    finds = [(e["pid"], e["found"]) for e in events(case_dir / f"{run}.trace") if e["event"] == "find"]
    first_found = next((i for i, (_, found) in enumerate(finds) if found), len(finds))
    if finds[:2] != [("0x1316", False), ("0x1315", False)] or finds[first_found:first_found + 1] != [("0x1315", True)]:
        problems.append(f"{run}: the searches {finds[:first_found + 1]}, expected the normal mode and the "
                        "bootloader missed, and then the bootloader found")
    return problems


def check_untouched(case_dir, run):
    """The run only looked: neither its trace nor the mouse's own log has an
    enter-bootloader request, and the mouse never left its normal mode, so
    nothing was written."""
    problems = []
    if ok_requests(events(case_dir / f"{run}.trace"), ENTER_BOOTLOADER):
        problems.append(f"{run}: the trace has the enter-bootloader request")
    lines = (case_dir / "mouse.txt").read_text(errors="replace").splitlines()
    requests = [line[len(MOUSE_REQUEST):] for line in lines if line.startswith(MOUSE_REQUEST)]
    if not requests:
        problems.append("the mouse logged no request")
    if any(r.startswith(ENTER_BOOTLOADER) or not r.endswith(" in normal mode") for r in requests):
        problems.append(f"the mouse took up requests beyond the identity queries: {sorted(set(requests))}")
    if MOUSE_IN_BOOTLOADER in lines:
        problems.append("the mouse entered its bootloader")
    return problems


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


# What the JSON result says of an update, of a mouse up to date, and of one
# found in its bootloader.
UPDATED = {"status": "updated", "mouse.mode": "normal", "mouse.version_before": "3.07", "mouse.version_after": "3.08",
           "package.version": "3.08"}
UP_TO_DATE = {"status": "up-to-date", "mouse.version_before": "3.08", "mouse.version_after": None,
              "package.version": "3.08"}
FLASHED_AT_ONCE = {**UPDATED, "mouse.mode": "bootloader", "mouse.version_before": None}
FAILED_WRITE = {"status": "failed", "mouse.mode": "bootloader", "mouse.version_after": None}
# The 3rd block's write gets no answer: the bus refuses the reads with EIO,
# and uhid answers an unanswered one with EIO too once the kernel's 5 s are
# over; a Windows program gets either as ERROR_GEN_FAILURE.
WRITE_UNANSWERED = {"cause.step": "write", "cause.block": 2, "cause.what": "no answer", "cause.error": "I/O error"}
LINUX_EIO = {**WRITE_UNANSWERED, "cause.number_kind": "errno", "cause.number": 5, "cause.tries": 5}

CASES = {
    "full-update": lambda d: check_run(d, "update", 0, "09", version="3.08", blocks=BLOCKS, result=UPDATED),
    "other-model-update": lambda d: check_run(d, "update", 0, "09", version="3.08", result=UPDATED)
    + check_other_model_blocks(d, "update"),
    "other-model-untraced": lambda d: check_untraced(d, "update", 0, {**UPDATED, "screen": "09"},
                                                     "[09]", "Mouse firmware: 3.08"),
    "up-to-date": lambda d: check_run(d, "check", 0, "03", version="3.08", result=UP_TO_DATE)
    + check_run(d, "check-only", 0, "03", version="3.08", result=UP_TO_DATE),
    "check-update-available": lambda d: check_run(
        d, "check-only", 2, "05", version="3.07",
        result={"status": "update-available", "mouse.version_before": "3.07", "mouse.version_after": None})
    + check_untouched(d, "check-only"),
    "command-collection-second": lambda d: check_run(d, "check", 0, "03", version="3.08", result=UP_TO_DATE),
    "bootloader-at-start": lambda d: check_run(d, "update", 0, "09", version="3.08", blocks=BLOCKS,
                                               result=FLASHED_AT_ONCE)
    + check_flashed_at_once(d, "update"),
    "short-reply": lambda d: check_run(d, "check", 0, "03", version="3.08", result=UP_TO_DATE)
    + check_short_reply(d, "check"),
    "error-during-write": lambda d: check_run(d, "update", 1, "06", log=BLOCK_FAILED,
                                              result={**FAILED_WRITE, **LINUX_EIO})
    + check_failed_reads(d, "update", 5, 0),
    "unanswered-during-write": lambda d: check_run(
        d, "update", 1, "06", log=BLOCK_FAILED,
        result={**FAILED_WRITE, **LINUX_EIO})
    + check_failed_reads(d, "update", 5, 4 * UNANSWERED_MS),
    "unplug-during-write": lambda d: check_run(
        d, "unplugged", 1, "06", log=BLOCK_FAILED,
        result={**FAILED_WRITE, "cause.step": "write", "cause.block": 19, "cause.what": "request not sent",
                "cause.error": "device gone", "cause.number_kind": "errno", "cause.number": 19})
    + check_run(d, "recovery", 0, "09", version="3.08", blocks=BLOCKS, result=FLASHED_AT_ONCE),
    "not-permitted": lambda d: check_run(
        d, "check", 1, "02",
        result={"status": "failed", "reason": ACCESS_NOTICE, "mouse.mode": "none", "package.version": None})
    + check_not_permitted(d, "check"),
    "bootloader-not-permitted": lambda d: check_run(d, "update", 0, "09", version="3.08", blocks=BLOCKS,
                                                    result=UPDATED)
    + check_bootloader_not_permitted(d, "update"),
    "rule-applied-late": lambda d: check_run(d, "update", 0, "09", version="3.08", blocks=BLOCKS,
                                             result=FLASHED_AT_ONCE)
    + check_flashed_at_once(d, "update") + check_rule_applied_late(d, "update"),
    "win-up-to-date": lambda d: check_run(d, "check", 0, "03", version="3.08", result=UP_TO_DATE),
    "win-full-update": lambda d: check_run(d, "update", 0, "09", version="3.08", blocks=BLOCKS, log=PACKAGE_NAMED,
                                           result=UPDATED),
    # A refused read reaches a Windows program as ERROR_GEN_FAILURE, which is
    # not read again.
    "win-error-during-write": lambda d: check_run(
        d, "update", 1, "06", log=BLOCK_FAILED,
        result={**FAILED_WRITE, **WRITE_UNANSWERED, "cause.number_kind": "error", "cause.number": 31,
                "cause.tries": 1})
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
