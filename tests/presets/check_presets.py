#!/usr/bin/env python3
"""Fails when two configure presets share a build folder and one of them
sets a cache variable that the other leaves alone: configuring with the
second would then keep the first one's value from the shared cache (a
plain build after a CI build would still treat warnings as errors).

  check_presets.py [CMakePresets.json]
"""
import json
import pathlib
import sys


def resolved(presets, name, seen=()):
    """The preset's binaryDir and cache variables, with what it inherits."""
    if name in seen:
        raise ValueError(f"preset {name} inherits itself")
    preset = presets[name]
    parents = preset.get("inherits", [])
    if isinstance(parents, str):
        parents = [parents]
    binary_dir, variables = None, {}
    # The first parent listed wins over the later ones, the preset over all.
    for parent in reversed(parents):
        parent_dir, parent_variables = resolved(presets, parent, seen + (name,))
        binary_dir = parent_dir or binary_dir
        variables.update(parent_variables)
    variables.update(preset.get("cacheVariables", {}))
    binary_dir = preset.get("binaryDir", binary_dir)
    return binary_dir, variables


def check(document):
    presets = {p["name"]: p for p in document.get("configurePresets", [])}
    folders = {}
    for name, preset in presets.items():
        if preset.get("hidden"):
            continue
        binary_dir, variables = resolved(presets, name)
        folder = (binary_dir or "").replace("${presetName}", name)
        folders.setdefault(folder, []).append((name, variables))
    problems = []
    for folder, sharing in sorted(folders.items()):
        for name, variables in sharing:
            for other, other_variables in sharing:
                problems += [f"{other} leaves {variable} to the cache of {folder}, which {name} sets"
                             for variable in sorted(variables) if name != other and variable not in other_variables]
    return problems


def main():
    path = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2] / "CMakePresets.json"
    problems = check(json.loads(path.read_text(encoding="utf-8")))
    for problem in problems:
        print(problem)
    print(f"presets: {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
