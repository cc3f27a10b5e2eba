#!/usr/bin/env python3
"""scripts/check-includes over a small checkout of its own: a file that does not compile on its own is
found, also after an earlier run found it sound and kept that verdict, and a verdict is taken again
only while nothing the file read has changed, from another folder as well. Another compiler named by
--compiler checks every file itself and takes no verdict of the tree's own compiler."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-includes")


class CheckIncludes(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="check-includes-test-")
        self.cache = os.path.join(self.folder, "cache")
        self.root = self.make_checkout("one")

    def tearDown(self):
        shutil.rmtree(self.folder)

    def make_checkout(self, name):
        root = os.path.join(self.folder, name)
        os.makedirs(os.path.join(root, "scripts"))
        os.makedirs(os.path.join(root, "src", "area"))
        os.makedirs(os.path.join(root, "build", "Unity"))
        shutil.copy(SCRIPT, os.path.join(root, "scripts", "check-includes"))
        self.write(root, "src/area/size.h", "#pragma once\n#include <cstddef>\nstd::size_t size();\n")
        self.write(root, "src/area/size.cpp", '#include "area/size.h"\nstd::size_t size() { return 1; }\n')
        self.write(root, "src/area/user.cpp", '#include "area/size.h"\nstd::size_t twice() { return 2 * size(); }\n')
        # Two sources batched into one unity file, as the real builds compile them.
        unity = os.path.join(root, "build", "Unity", "unity_0_cxx.cxx")
        self.write(root, unity, f'#include "{root}/src/area/size.cpp"\n#include "{root}/src/area/user.cpp"\n')
        command = f"c++ -std=c++20 -I{root}/src -c {unity} -o unity_0.o"
        with open(os.path.join(root, "build", "compile_commands.json"), "w") as f:
            json.dump([{"directory": os.path.join(root, "build"), "command": command, "file": unity}], f)
        return root

    @staticmethod
    def write(root, path, text):
        with open(os.path.join(root, path), "w") as f:
            f.write(text)

    def check(self, root=None, extra=()):
        root = root or self.root
        env = dict(os.environ, VANDREL_CHECK_INCLUDES_CACHE=self.cache)
        done = subprocess.run([sys.executable, os.path.join(root, "scripts", "check-includes"),
                               os.path.join(root, "build"), "--jobs", "2", *extra],
                              cwd=root, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        return done.returncode, done.stdout

    def test_a_header_that_stops_including_what_it_uses_fails_though_an_earlier_run_passed_it(self):
        status, output = self.check()
        self.assertEqual(status, 0, output)
        self.assertIn("2 of 2 files", output)
        self.assertIn("0 unchanged since an earlier run", output)

        status, output = self.check()
        self.assertEqual(status, 0, output)
        self.assertIn("2 unchanged since an earlier run", output)

        # std::size_t now comes only from what a file before it in the batch happens to include.
        self.write(self.root, "src/area/size.h", "#pragma once\nstd::size_t size();\n")
        status, output = self.check()
        self.assertEqual(status, 1, output)
        self.assertIn("src/area/size.cpp does not compile on its own", output)
        self.assertIn("src/area/user.cpp does not compile on its own", output)

        self.write(self.root, "src/area/size.h", "#pragma once\n#include <cstddef>\nstd::size_t size();\n")
        status, output = self.check()
        self.assertEqual(status, 0, output)
        self.assertIn("2 unchanged since an earlier run", output)

    def test_a_clone_in_another_folder_takes_the_verdicts_only_of_files_as_they_were(self):
        status, output = self.check()
        self.assertEqual(status, 0, output)

        clone = self.make_checkout("two")
        self.write(clone, "src/area/user.cpp", '#include "area/size.h"\nstd::size_t thrice() { return 3 * size(); }\n')
        status, output = self.check(clone)
        self.assertEqual(status, 0, output)
        self.assertIn("1 unchanged since an earlier run", output)

    def test_another_compiler_checks_each_file_itself(self):
        status, output = self.check()
        self.assertEqual(status, 0, output)

        # A compiler of its own that notes each file it is given and leaves the work to c++.
        noted = os.path.join(self.folder, "noted")
        compiler = os.path.join(self.folder, "noting-c++")
        self.write(self.folder, compiler,
                   f'#!/bin/sh\nfor a; do case $a in *.cpp) echo "$a" >> {noted};; esac; done\nexec c++ "$@"\n')
        os.chmod(compiler, 0o755)
        status, output = self.check(extra=("--compiler", compiler))
        self.assertEqual(status, 0, output)
        self.assertIn("0 unchanged since an earlier run", output)
        with open(noted) as f:
            checked = sorted(os.path.basename(line.strip()) for line in f)
        self.assertEqual(checked, ["size.cpp", "user.cpp"])

        self.write(self.root, "src/area/size.h", "#pragma once\nstd::size_t size();\n")
        status, output = self.check(extra=("--compiler", compiler))
        self.assertEqual(status, 1, output)
        self.assertIn("src/area/size.cpp does not compile on its own", output)


if __name__ == "__main__":
    unittest.main()
