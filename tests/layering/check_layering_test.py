#!/usr/bin/env python3
"""The layering checker finds an upward include in each form and in each kind of code it covers.

Each case plants one include in a small source tree that passes as it is, and expects the
checker to name that file and line.
"""
import contextlib
import io
import os
import sys
import tempfile
import unittest

# The checker is imported from the source tree, which the test leaves as it found it.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layering  # noqa: E402

# shell below project below main; one test program built on shell; a support program on main.
CLEAN_TREE = {
    "app/CMakeLists.txt": "vorlin_area(shell)\nvorlin_area(project USES shell)\nvorlin_area(main USES shell project)\n",
    "app/shell/Low.h": "#pragma once\n",
    "app/shell/Low.cpp": '#include "Low.h"\n',
    "app/project/Mid.h": '#pragma once\n#include "shell/Low.h"\n',
    "app/project/Mid.cpp": '#include "Mid.h"\n',
    "app/main/Top.h": "#pragma once\n",
    "app/main/Top.cpp": '#include "../project/Mid.h"\n#include <shell/Low.h>\n#include <vector>\n',
    "engine/model/Frame.h": "#pragma once\n",
    "tests/CMakeLists.txt": "set(_app_test_areas\n    lowtest=shell)\n",
    "tests/app/lowtest/LowTest.cpp": '#include "shell/Low.h"\n#include "../../support/Support.h"\n',
    "tests/engine/model/FrameTest.cpp": '#include "model/Frame.h"\n#include "Support.h"\n',
    "tests/support/CMakeLists.txt": "add_executable(host host/main.cpp)\nvorlin_link_area(host main)\n",
    "tests/support/Support.h": "#pragma once\n#include <QString>\n",
    "tests/support/host/main.cpp": '#include "main/Top.h"\n',
}


def write_tree(root, files):
    for name, text in files.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


class CheckLayeringTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = self.folder.name
        write_tree(self.root, CLEAN_TREE)

    def tearDown(self):
        self.folder.cleanup()

    def test_the_clean_tree_passes(self):
        self.assertEqual(check_layering.problems(self.root), [])

    def test_an_upward_include_of_each_form_fails_wherever_it_stands(self):
        cases = [
            # file, planted line, area it reaches
            ("app/project/Mid.cpp", '#include "main/Top.h"', "main"),
            ("app/project/Mid.cpp", '#include "../main/Top.h"', "main"),
            ("app/project/Mid.cpp", "#include <main/Top.h>", "main"),
            ("app/shell/Low.cpp", '#  include<project/Mid.h>', "project"),
            ("tests/app/lowtest/LowTest.cpp", '#include "project/Mid.h"', "project"),
            ("tests/app/lowtest/LowTest.cpp", '#include "../../../app/project/Mid.h"', "project"),
            ("tests/app/lowtest/LowTest.cpp", "#include <project/Mid.h>", "project"),
            ("tests/support/Support.h", '#include "shell/Low.h"', "shell"),
            ("tests/support/Support.h", '#include "../../app/shell/Low.h"', "shell"),
            ("tests/support/Support.h", "#include <shell/Low.h>", "shell"),
            ("tests/engine/model/FrameTest.cpp", '#include "../../../app/shell/Low.h"', "shell"),
            ("engine/model/Frame.h", '#include "../../app/shell/Low.h"', "shell"),
        ]
        for name, line, area in cases:
            with self.subTest(file=name, include=line):
                path = os.path.join(self.root, name)
                with open(path, encoding="utf-8") as f:
                    original = f.read()
                with open(path, "a", encoding="utf-8") as f:
                    f.write(line + "\n")
                found = check_layering.problems(self.root)
                planted = f"{name}:{original.count(chr(10)) + 1}:"
                self.assertEqual(len(found), 1, found)
                self.assertTrue(found[0].startswith(planted), found)
                self.assertIn(f"does not allow {area}", found[0])
                with open(path, "w", encoding="utf-8") as f:
                    f.write(original)

    def test_a_folder_outside_the_plan_fails_instead_of_counting_as_the_top(self):
        cases = [
            ("tests/app/newtest/NewTest.cpp", "tests/app/newtest"),
            ("app/extra/Extra.h", "app/extra"),
        ]
        for name, folder in cases:
            with self.subTest(file=name):
                write_tree(self.root, {name: "#pragma once\n"})
                found = check_layering.problems(self.root)
                self.assertEqual(len(found), 1, found)
                self.assertTrue(found[0].startswith(folder + ":"), found)
                os.remove(os.path.join(self.root, name))
                os.rmdir(os.path.dirname(os.path.join(self.root, name)))

    def test_the_program_exits_non_zero_on_an_upward_include(self):
        write_tree(self.root, {"tests/support/host/Helper.h": '#include "../../../app/main/Top.h"\n'})
        sys.argv = ["check_layering.py", self.root]
        self.assertEqual(check_layering.main(), 0)  # the host is built on main
        write_tree(self.root, {"tests/support/Extra.h": '#include "../../app/main/Top.h"\n'})
        printed = io.StringIO()
        with contextlib.redirect_stdout(printed):
            self.assertEqual(check_layering.main(), 1)
        self.assertTrue(printed.getvalue().startswith("tests/support/Extra.h:1: "), printed.getvalue())


if __name__ == "__main__":
    unittest.main()
