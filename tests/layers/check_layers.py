#!/usr/bin/env python3
"""Fails when an #include in src/ points upwards or across the layers.

Each folder of src/ may include its own headers and those of the folders
listed for it below, nothing else. The layers, bottom up:
  base                           seams and small shared helpers
  device, package, skin, log     the mouse's protocol, the firmware package,
                                 the skin, the log file
  app                            the update flow
  sim, platform/linux,           the simulated mouse and the platform
  platform/win32                 backends, beside each other
  frontend                       what the front ends share
  cli, platform/linux/gui,       the front ends, which never include each
  platform/win32/gui             other
"""
import pathlib
import re
import sys

CORE = ["base", "device", "package", "skin", "log", "app"]
ALLOWED = {
    "base": [],
    "device": ["base"],
    "package": ["base", "log"],
    "skin": ["base"],
    "log": ["base"],
    "app": ["base", "device", "package", "skin", "log"],
    "sim": ["base", "device", "package", "log"],
    "platform/linux": CORE,
    "platform/win32": CORE,
    "frontend": CORE + ["sim", "platform/linux", "platform/win32"],
    "cli": CORE + ["sim", "frontend", "platform/linux", "platform/win32"],
    "platform/linux/gui": CORE + ["sim", "frontend", "platform/linux"],
    "platform/win32/gui": CORE + ["sim", "frontend", "platform/win32"],
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def component_of(relative_path):
    """The longest listed folder that holds the path, or None."""
    best = None
    for name in ALLOWED:
        if relative_path == name or relative_path.startswith(name + "/"):
            if best is None or len(name) > len(best):
                best = name
    return best


def check(src):
    problems = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp", ".rc") or not path.is_file():
            continue
        relative = path.relative_to(src).as_posix()
        owner = component_of(relative)
        if owner is None:
            problems.append(f"{relative}: lies in no known layer")
            continue
        for target in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            included = component_of(target)
            if included is None:
                problems.append(f"{relative}: includes {target}, which names no layer (write it from src/)")
                continue
            if included == owner:
                continue
            if included not in ALLOWED[owner]:
                problems.append(f"{relative}: includes {target} ({owner} may not use {included})")
    return problems


def main():
    src = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2] / "src"
    problems = check(src)
    for problem in problems:
        print(problem)
    print(f"include layers: {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
