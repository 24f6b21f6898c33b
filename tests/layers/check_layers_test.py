#!/usr/bin/env python3
"""The layer check on small source trees: a tree that keeps the layers
passes, and each knot that once tied the layers fails it."""
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import check_layers  # noqa: E402

# A tree that keeps the layers: a flow of two files over the bottom layer,
# a platform backend and a front end.
CLEAN = {
    "base/clock.h": [],
    "base/single_instance.h": [],
    "device/hid_platform.h": ["base/clock.h"],
    "app/flow.h": ["device/hid_platform.h"],
    "app/flow.cpp": ["app/flow.h", "app/steps.h"],
    "app/steps.h": [],
    "platform/linux/hidraw.cpp": ["device/hid_platform.h", "base/single_instance.h"],
    "frontend/trace.h": ["device/hid_platform.h"],
    "frontend/trace.cpp": ["frontend/trace.h"],
    "cli/main.cpp": ["frontend/trace.h", "app/flow.h", "platform/linux/hidraw.h"],
}

# Each knot: what it adds to the clean tree, and the words its problem holds.
KNOTS = [
    ("a platform uses the update flow",
     {"platform/linux/single_instance_linux.cpp": ["app/flow.h"]},
     "platform/linux may not use app"),
    ("a seam that only the platforms implement lies in the flow",
     {"app/single_instance.h": []},
     "app/single_instance.h: no other file of app uses it"),
    ("a helper that only the platforms use lies in the flow",
     {"app/busy_wait.h": ["base/clock.h"], "app/busy_wait.cpp": ["app/busy_wait.h"]},
     "app/busy_wait.cpp: no other file of app uses it"),
    ("the front ends' trace lies in the flow",
     {"app/trace.h": ["device/hid_platform.h"], "app/trace.cpp": ["app/trace.h"]},
     "app/trace.h: no other file of app uses it"),
    ("what the front ends share picks a platform's backend",
     {"frontend/native_platform_linux.cpp": ["platform/linux/hidraw.h"]},
     "frontend may not use platform/linux"),
]


def problems_of(files):
    with tempfile.TemporaryDirectory() as folder:
        src = pathlib.Path(folder)
        for path, includes in files.items():
            (src / path).parent.mkdir(parents=True, exist_ok=True)
            (src / path).write_text("".join(f'#include "{target}"\n' for target in includes))
        return check_layers.check(src)


class LayerCheck(unittest.TestCase):
    def test_a_tree_that_keeps_the_layers_passes(self):
        self.assertEqual(problems_of(CLEAN), [])

    def test_each_knot_fails(self):
        for name, added, words in KNOTS:
            with self.subTest(name):
                problems = problems_of({**CLEAN, **added})
                self.assertTrue(any(words in problem for problem in problems), problems)


if __name__ == "__main__":
    unittest.main()
