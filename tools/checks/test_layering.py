#!/usr/bin/env python3
"""The layering check on a scratch tree: a wrong include is reported with its file and line,
and a tree that keeps the rules passes."""

import sys

sys.dont_write_bytecode = True

import tempfile
import unittest
from pathlib import Path

import layering

CMAKE = "set(STUNTLINE_ENGINE_MODULES\n  core scene  # a comment\n  physics runtime)\n"


def tree(files):
    root = Path(tempfile.mkdtemp())
    (root / "engine").mkdir()
    (root / "engine" / "CMakeLists.txt").write_text(CMAKE)
    for rel, text in files.items():
        path = root / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)
    return root


class LayeringTest(unittest.TestCase):
    def test_order_is_read_from_the_cmake_list(self):
        order = layering.module_order(tree({}) / "engine" / "CMakeLists.txt")
        self.assertEqual(order, {"core": 0, "scene": 1, "physics": 2, "runtime": 3})

    def test_wrong_includes_name_file_and_line(self):
        root = tree({
            "engine/physics/Body.cpp": '#include "engine/physics/Body.h"\n\n#include "game/core/Config.h"\n',
            "engine/scene/Scene.cpp": '#include "engine/core/Log.h"\n#include "engine/runtime/Engine.h"\n',
            "engine/core/Log.h": '#pragma once\n#include <app/Runner.h>\n',
            "engine/audio/Mix.cpp": '#include "engine/core/Log.h"\n',
        })
        found = layering.faults(root)
        self.assertEqual(len(found), 4, found)
        self.assertIn('engine/physics/Body.cpp:3: #include "game/core/Config.h": '
                      'engine code may include only engine/ headers', found)
        self.assertIn('engine/scene/Scene.cpp:2: #include "engine/runtime/Engine.h": module '
                      "'scene' may not include 'runtime', which comes after it in the module "
                      "order of engine/CMakeLists.txt", found)
        self.assertTrue(any(f.startswith("engine/core/Log.h:2: ") for f in found), found)
        self.assertTrue(any(f.startswith("engine/audio/Mix.cpp:1: module folder 'audio'")
                            for f in found), found)

    def test_includes_down_the_order_pass(self):
        root = tree({
            "engine/runtime/Engine.cpp": '#include "engine/physics/Body.h"\n#include <vector>\n',
            "engine/physics/Body.h": '#include "engine/scene/Scene.h"\n#include "engine/core/Log.h"\n',
        })
        self.assertEqual(layering.faults(root), [])


if __name__ == "__main__":
    unittest.main()
