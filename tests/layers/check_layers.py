#!/usr/bin/env python3
"""Fails when an #include in src/ points upwards or across the layers, or
when a file of the update flow has nothing to do with the rest of it.

Each folder of src/ may include its own headers and those of the folders
listed for it below, nothing else. The layers, bottom up:
  base                           seams and small shared helpers
  device, package, skin, log     the mouse's protocol, the firmware package,
                                 the skin, the log file
  app                            the update flow
  sim, platform/linux,           the simulated mouse and the platform
  platform/win32                 backends, beside each other and beside the
                                 update flow, which none of them uses
  frontend                       what the front ends share, whichever
                                 platform they run on
  cli, platform/linux/gui,       the front ends, which never include each
  platform/win32/gui             other

Every file of app is part of the flow: it includes another header of app or
another file of app includes it. A file that neither uses the flow nor
serves it (a seam only the platforms implement, a helper only they use, the
front ends' trace) belongs to the layer of its users.
"""
import pathlib
import re
import sys

BELOW_FLOW = ["base", "device", "package", "skin", "log"]
CORE = BELOW_FLOW + ["app"]
ALLOWED = {
    "base": [],
    "device": ["base"],
    "package": ["base", "log"],
    "skin": ["base"],
    "log": ["base"],
    "app": ["base", "device", "package", "skin", "log"],
    "sim": ["base", "device", "package", "log"],
    "platform/linux": BELOW_FLOW,
    "platform/win32": BELOW_FLOW,
    "frontend": CORE + ["sim"],
    "cli": CORE + ["sim", "frontend", "platform/linux", "platform/win32"],
    "platform/linux/gui": CORE + ["sim", "frontend", "platform/linux"],
    "platform/win32/gui": CORE + ["sim", "frontend", "platform/win32"],
}
# The layers whose every file must belong to the rest of the layer.
COHESIVE = ["app"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def component_of(relative_path):
    """The longest listed folder that holds the path, or None."""
    best = None
    for name in ALLOWED:
        if relative_path == name or relative_path.startswith(name + "/"):
            if best is None or len(name) > len(best):
                best = name
    return best


def includes_of(src):
    """Each source file's path under src and the paths it includes."""
    found = {}
    for path in sorted(src.rglob("*")):
        if path.suffix in (".h", ".cpp", ".rc") and path.is_file():
            text = path.read_text(encoding="utf-8", errors="replace")
            found[path.relative_to(src).as_posix()] = INCLUDE.findall(text)
    return found


def strangers(includes, layer):
    """The files of layer that neither include a header of the layer other
    than their own nor are included by another file of it. A header and the
    source of the same name count as one."""
    def unit(path):
        return path.rsplit(".", 1)[0]

    members = [path for path in includes if component_of(path) == layer]
    linked = set()
    for path in members:
        for target in includes[path]:
            if component_of(target) == layer and unit(target) != unit(path):
                linked.update({unit(path), unit(target)})
    return [path for path in members if unit(path) not in linked]


def check(src):
    problems = []
    includes = includes_of(src)
    for relative, targets in includes.items():
        owner = component_of(relative)
        if owner is None:
            problems.append(f"{relative}: lies in no known layer")
            continue
        for target in targets:
            included = component_of(target)
            if included is None:
                problems.append(f"{relative}: includes {target}, which names no layer (write it from src/)")
                continue
            if included == owner:
                continue
            if included not in ALLOWED[owner]:
                problems.append(f"{relative}: includes {target} ({owner} may not use {included})")
    for layer in COHESIVE:
        problems += [f"{path}: no other file of {layer} uses it, and it uses none of them: it belongs to the layer "
                     f"of its users" for path in strangers(includes, layer)]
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
