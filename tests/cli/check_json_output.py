#!/usr/bin/env python3
"""check_json_output.py CLI FWPACK SCHEMA [EMULATOR...]

Runs zeltar-updater-cli with --json against simulated mice, one run per
case of the table below (the Windows console build through EMULATOR, i.e.
wine, which keeps the log in its prefix's roaming application data), and checks each run: stdout holds exactly one JSON
object that the published schema accepts, with the case's status and exit
code; a failed exchange with the mouse has its cause in the object, on
stderr and in the log right after the failure line; --check never sends
the enter-bootloader request. Exit status 0 when every case passed."""
import json
import os
import pathlib
import subprocess
import sys
import tempfile

import jsonschema

# The enter-bootloader request as the trace shows it: report id 0x60, command 0x3A.
ENTER_BOOTLOADER = "603a"
BLOCK_FAILED = "makesure_block failed"

MOUSE_307 = "[Mouse]\nModelCode=R500\nVersion=307\nVersionAfterUpdate=308\n"
# Every feature read from the fourth block write on times out (ERROR_SEM_TIMEOUT,
# which the transport does not try again).
READS_TIME_OUT = MOUSE_307 + "[Faults]\nFaultsFromBlockWrite=4\nReadError=121\nReadErrorCount=1000\n"

# name, profile, arguments, status, exit code, more checks of the object
CASES = [
    ("check-up-to-date", "[Mouse]\nModelCode=R500\nVersion=308\n", ["--check"], "up-to-date", 0,
     {"screen": "03", "mouse.mode": "normal", "mouse.version_before": "3.08", "package.version": "3.08"}),
    ("check-update", MOUSE_307, ["--check"], "update-available", 2, {"screen": "05", "mouse.version_after": None}),
    ("check-downgrade", "[Mouse]\nModelCode=R500\nVersion=309\n", ["--check"], "update-available", 2,
     {"screen": "04"}),
    ("check-bootloader", "[Mouse]\nMode=bootloader\nModelCode=R500\n", ["--check"], "failed", 1,
     {"screen": None, "mouse.mode": "bootloader", "mouse.version_before": None}),
    ("update", MOUSE_307, ["--yes"], "updated", 0,
     {"screen": "09", "mouse.version_before": "3.07", "mouse.version_after": "3.08"}),
    ("declined", MOUSE_307, [], "declined", 2, {"screen": "05"}),
    ("write-times-out", READS_TIME_OUT, ["--yes"], "failed", 1,
     {"screen": "06", "cause.step": "write", "cause.block": 3, "cause.error": "time-out", "cause.number": 121,
      "cause.number_kind": "error", "cause.tries": 1}),
    ("no-mouse", "[Mouse]\nPresent=0\n", [], "no-mouse", 1, {"screen": "02", "mouse.mode": "none"}),
    ("no-config", MOUSE_307, ["--program-folder", "{empty}"], "refused", 1, {"screen": "01", "package.file": None}),
    ("unknown-option", MOUSE_307, ["--bogus"], "usage", 64, {"screen": None}),
    ("check-with-yes", MOUSE_307, ["--check", "--yes"], "usage", 64, {}),
]


def field(obj, path):
    for key in path.split("."):
        if not isinstance(obj, dict) or key not in obj:
            return "<missing>"
        obj = obj[key]
    return obj


def make_program_folder(folder, fwpack, emulator):
    folder.mkdir()
    image = folder.parent / "image.bin"
    image.write_bytes(bytes((i * 7 + i // 1024) & 0xFF for i in range(12 * 1024)))
    name = "ZELTAR_Firmware_3.08.bin"
    subprocess.run(emulator + [fwpack, "build", "--version", "308", "-o", str(folder / name), str(image)], check=True,
                   stdout=subprocess.DEVNULL)
    (folder / "config.ini").write_bytes(f"[Firmware]\r\nVersion=3.08\r\nName={name}\r\n".encode())


class Log:
    """The lines that one run appended to the log: on Linux each case has a
    state folder of its own, under Wine every case appends to the prefix's."""

    def __init__(self, state, emulator):
        if emulator:
            prefix = pathlib.Path(os.environ.get("WINEPREFIX", pathlib.Path.home() / ".wine"))
            self.root = prefix / "drive_c" / "users"
        else:
            self.root = state
        self.start = self.size()

    def path(self):
        logs = list(self.root.rglob("ZELTARLog.log"))
        return logs[0] if logs else None

    def size(self):
        path = self.path()
        return path.stat().st_size if path else 0

    def lines(self):
        path = self.path()
        if path is None:
            return []
        with path.open("rb") as log:
            log.seek(self.start)
            return log.read().decode(errors="replace").splitlines()


def check_case(case, cli, emulator, schema, work):
    name, profile, extra, status, code, expected = case
    folder = work / name
    folder.mkdir()
    program = work / "program"
    empty = folder / "empty"
    empty.mkdir()
    (folder / "mouse.ini").write_text(profile)
    trace = folder / "trace.jsonl"
    args = [a.replace("{empty}", str(empty)) for a in extra]
    if "--program-folder" not in args:
        args = ["--program-folder", str(program)] + args
    # The single-instance lock in the case's own folder: other tests run the program at the same time.
    env = dict(os.environ, XDG_STATE_HOME=str(folder / "state"), XDG_RUNTIME_DIR=str(folder))
    log = Log(folder / "state", emulator)
    run = subprocess.run(emulator + [cli, "--json", "--simulate", str(folder / "mouse.ini"), "--virtual-time",
                          "--trace", str(trace)] + args,
                         capture_output=True, text=True, env=env, stdin=subprocess.DEVNULL, timeout=120)
    problems = []
    lines = run.stdout.splitlines()
    if len(lines) != 1:
        return [f"stdout holds {len(lines)} lines, not one object: {run.stdout!r}"]
    result = json.loads(lines[0])
    try:
        jsonschema.validate(result, schema)
    except jsonschema.ValidationError as error:
        problems.append(f"not by the schema: {error.message}")
    if run.returncode != code or result.get("exit_code") != code:
        problems.append(f"exit code {run.returncode}, object says {result.get('exit_code')}, expected {code}")
    if result.get("status") != status:
        problems.append(f"status {result.get('status')}, expected {status}")
    for path, value in expected.items():
        if field(result, path) != value:
            problems.append(f"{path} is {field(result, path)!r}, expected {value!r}")
    events = [json.loads(l) for l in trace.read_text().splitlines()] if trace.exists() else []
    if "--check" in extra and any(e["event"] == "set_feature" and e["data"].startswith(ENTER_BOOTLOADER)
                                  for e in events):
        problems.append("--check sent the enter-bootloader request")
    if "cause" in result:
        line = result["cause"]["line"]
        if line not in run.stderr:
            problems.append(f"stderr does not say {line!r}")
        log = log.lines()
        failures = [i for i, l in enumerate(log) if l.endswith(BLOCK_FAILED)]
        if not failures or failures[-1] + 1 >= len(log) or not log[failures[-1] + 1].endswith(line):
            problems.append(f"the log has no {line!r} right after its failure line")
        traced = [e for e in events if e["event"] == "cause"]
        if len(traced) != 1 or traced[0]["step"] != result["cause"]["step"]:
            problems.append(f"the trace's cause events: {traced}")
    return problems


def main():
    cli, fwpack, schema_path = sys.argv[1:4]
    emulator = sys.argv[4:]
    schema = json.loads(pathlib.Path(schema_path).read_text())
    jsonschema.Draft202012Validator.check_schema(schema)
    failed = 0
    with tempfile.TemporaryDirectory(prefix="zeltar-json-") as temp:
        work = pathlib.Path(temp)
        make_program_folder(work / "program", fwpack, emulator)
        for case in CASES:
            problems = check_case(case, cli, emulator, schema, work)
            print(f"{'ok  ' if not problems else 'FAIL'} {case[0]}")
            for problem in problems:
                print(f"     {problem}")
            failed += bool(problems)
    print(f"{len(CASES) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
