#!/usr/bin/env python3
# Tests of scripts/check-layers on small trees made in a temporary directory: a clean tree
# passes, each kind of back-include fails with its file:line, unplaced folders and sources fail,
# and a missing or malformed floors block is exit status 2.
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers")

FLOORS = """\
engine: core | data | physics navigation | render
game:   core | damage | level | content
"""

# A tree that keeps the floors: own-folder, same-floor and lower-floor includes, the game on
# any engine floor, system headers, and a listed engine folder (data) that does not exist.
CLEAN = {
    "engine/core/World.h": '#pragma once\n#include "engine/core/Ref.h"\n#include <vector>\n',
    "engine/core/Ref.h": "#pragma once\n",
    "engine/physics/Collider.h": '#pragma once\n#include "engine/core/World.h"\n',
    "engine/navigation/NavMesh.cpp": '#include "engine/physics/Collider.h"\n',
    "engine/render/Mesh.h": '#pragma once\n#include "engine/physics/Collider.h"\n',
    "game/core/Store.h": '#pragma once\n#include "engine/render/Mesh.h"\n',
    "game/damage/Health.h": '#pragma once\n#include "game/core/Store.h"\n',
    "game/level/Level.cpp": '#include "game/level/Level.h"\n\n#include "game/damage/Health.h"\n',
    "game/level/Level.h": "#pragma once\n",
    "game/content/Build.cpp": '#include "game/level/Level.h"\n#include "engine/core/World.h"\n',
    "game/CMakeLists.txt": "# not a source\n",
}


def readme(block=FLOORS, marker="<!-- floors -->"):
    return f"# Project\n\n## Layout\n\nProse about the floors.\n\n{marker}\n```\n{block}```\n\nMore prose.\n"


class Tree:
    """A checkout in a temporary directory: README.md plus the given files."""

    def __init__(self, files, readme_text=None):
        self._dir = tempfile.TemporaryDirectory(prefix="check-layers-")
        self.root = self._dir.name
        if readme_text is not None:
            self.write("README.md", readme_text)
        for path, text in files.items():
            self.write(path, text)

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)

    def check(self):
        r = subprocess.run([sys.executable, SCRIPT, self.root], capture_output=True, text=True)
        return r.returncode, r.stdout, r.stderr

    def close(self):
        self._dir.cleanup()


class CheckLayersTest(unittest.TestCase):
    def run_tree(self, files, readme_text=None):
        tree = Tree(files, readme(FLOORS) if readme_text is None else readme_text)
        self.addCleanup(tree.close)
        return tree.check()

    def test_a_clean_tree_passes_quietly(self):
        rc, out, err = self.run_tree(CLEAN)
        self.assertEqual((rc, out, err), (0, "", ""))

    def test_each_include_against_the_floors_fails_with_its_file_and_line(self):
        # (file, its text, the line the offence is on, the message)
        cases = [
            ("engine/core/World.h", '#pragma once\n#include "engine/core/Ref.h"\n#include "engine/render/Mesh.h"\n', 3,
             "engine/core includes engine/render/Mesh.h (engine/render is a higher floor)"),
            ("engine/physics/Collider.h", '#pragma once\n#include "engine/render/Mesh.h"\n', 2,
             "engine/physics includes engine/render/Mesh.h (engine/render is a higher floor)"),
            ("game/damage/Health.h", '#pragma once\n#include "game/level/Level.h"\n', 2,
             "game/damage includes game/level/Level.h (game/level is a higher floor)"),
            ("game/core/Store.h", '#pragma once\n\n#  include <game/content/Build.h>\n', 3,
             "game/core includes game/content/Build.h (game/content is a higher floor)"),
            ("engine/render/Mesh.h", '#pragma once\n#include "game/core/Store.h"\n', 2,
             "engine/ includes game/core/Store.h, which is above it"),
            ("engine/core/Ref.h", '#pragma once\n#include "apps/deadyard/Main.h"\n', 2,
             "engine/ includes apps/deadyard/Main.h, which is above it"),
            ("game/content/Build.cpp", '#include "game/level/Level.h"\n#include "apps/deadyard/Main.h"\n', 2,
             "game/ includes apps/deadyard/Main.h, which is above it"),
            ("game/level/Level.cpp", '#include "game/nowhere/Thing.h"\n', 1,
             "includes game/nowhere/Thing.h, which is on no floor"),
        ]
        for path, text, line, message in cases:
            with self.subTest(path=path, message=message):
                files = dict(CLEAN)
                files[path] = text
                rc, out, _ = self.run_tree(files)
                self.assertEqual(rc, 1, out)
                self.assertEqual(out.splitlines(), [f"{path}:{line}: {message}"])

    def test_includes_in_comments_and_of_other_trees_are_not_checked(self):
        files = dict(CLEAN)
        files["engine/core/Ref.h"] = '#pragma once\n// #include "engine/render/Mesh.h"\n#include "tests/support/TempDir.h"\n'
        rc, out, _ = self.run_tree(files)
        self.assertEqual((rc, out), (0, ""))

    def test_every_offence_is_listed(self):
        files = dict(CLEAN)
        files["engine/core/Ref.h"] = '#pragma once\n#include "engine/render/Mesh.h"\n'
        files["game/core/Store.h"] = '#pragma once\n#include "game/level/Level.h"\n#include "game/content/Build.h"\n'
        rc, out, err = self.run_tree(files)
        self.assertEqual(rc, 1)
        self.assertEqual([l.split(": ")[0] for l in out.splitlines()],
                         ["engine/core/Ref.h:2", "game/core/Store.h:2", "game/core/Store.h:3"])
        self.assertIn("3 problem(s)", err)

    def test_an_unplaced_folder_fails_once_whatever_it_includes(self):
        files = dict(CLEAN)
        files["game/newthing/A.h"] = '#pragma once\n#include "game/core/Store.h"\n'
        files["game/newthing/B.cpp"] = '#include "game/newthing/A.h"\n'
        rc, out, _ = self.run_tree(files)
        self.assertEqual(rc, 1)
        self.assertEqual(out.splitlines(), ["game/newthing/: folder is on no floor (place it in the README's floors block)"])

    def test_a_source_outside_any_folder_fails(self):
        files = dict(CLEAN)
        files["engine/Loose.cpp"] = '#include "engine/core/World.h"\n'
        rc, out, _ = self.run_tree(files)
        self.assertEqual(rc, 1)
        self.assertTrue(out.startswith("engine/Loose.cpp: sits on no floor"), out)

    def test_a_missing_or_malformed_block_is_status_two(self):
        cases = [
            ("no README", None),
            ("no marker", readme(marker="<!-- the floors -->")),
            ("marker without a fenced block", "## Layout\n\n<!-- floors -->\n\nengine: core\ngame: core\n"),
            ("a tree without its line", readme("engine: core | data | physics navigation | render\n")),
            ("a folder on two floors", readme("engine: core | data | core\ngame: core | damage | level | content\n")),
            ("a line for no tree", readme(FLOORS + "tools: scripts\n")),
            ("an empty floor", readme("engine: core || render\ngame: core | damage | level | content\n")),
        ]
        for name, text in cases:
            with self.subTest(name):
                tree = Tree(CLEAN, text)
                self.addCleanup(tree.close)
                rc, out, err = tree.check()
                self.assertEqual(rc, 2, out + err)
                self.assertEqual(out, "")
                self.assertIn("check-layers:", err)


if __name__ == "__main__":
    unittest.main()
