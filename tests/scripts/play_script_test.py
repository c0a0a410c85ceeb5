#!/usr/bin/env python3
# Tests of scripts/play in a copy of the repository's scripts with stand-ins for the tools it
# calls (cmake, nproc, the dependency installer and the game itself): the build's progress
# reaches the person waiting for it, JOBS sets the build's parallel jobs (every core without
# it), the options go to the game, and the sound driver is left to the game.
import os
import stat
import subprocess
import tempfile
import unittest

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts")


def write(path, text, executable=False):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
    if executable:
        os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)


class PlayScriptTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        root = self.tmp.name
        self.root = root
        with open(os.path.join(SCRIPTS, "play")) as f:
            write(os.path.join(root, "scripts", "play"), f.read(), executable=True)
        write(os.path.join(root, "scripts", "deps"), "#!/usr/bin/env bash\nexit 0\n", executable=True)
        bin_dir = os.path.join(root, "fakebin")
        self.calls = os.path.join(root, "calls.txt")
        # cmake: records its arguments; a build prints Ninja-like progress as the real one does.
        write(os.path.join(bin_dir, "cmake"),
              "#!/usr/bin/env bash\n"
              f'echo "cmake $*" >> "{self.calls}"\n'
              'if [ "$1" = "--build" ]; then echo "[1/2] Building CXX object game.o"; '
              'echo "[2/2] Linking CXX executable bin/deadyard"; fi\n',
              executable=True)
        write(os.path.join(bin_dir, "nproc"), "#!/usr/bin/env bash\necho 11\n", executable=True)
        write(os.path.join(root, "build", "release", "bin", "deadyard"),
              "#!/usr/bin/env bash\n"
              f'echo "deadyard $* ALSOFT_DRIVERS=${{ALSOFT_DRIVERS:-unset}}" >> "{self.calls}"\n',
              executable=True)
        self.env = dict(os.environ)
        self.env["PATH"] = bin_dir + os.pathsep + self.env.get("PATH", "")
        self.env.pop("JOBS", None)
        self.env.pop("ALSOFT_DRIVERS", None)

    def tearDown(self):
        self.tmp.cleanup()

    def play(self, *args, jobs=None):
        env = dict(self.env)
        if jobs is not None:
            env["JOBS"] = str(jobs)
        r = subprocess.run([os.path.join(self.root, "scripts", "play"), *args], env=env, capture_output=True,
                           text=True, timeout=60)
        with open(self.calls) as f:
            calls = f.read().splitlines()
        return r, calls

    def test_the_build_shows_its_progress(self):
        r, _ = self.play("--headless")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("[1/2] Building CXX object game.o", r.stdout)
        self.assertIn("[2/2] Linking CXX executable bin/deadyard", r.stdout)

    def test_jobs_sets_the_parallel_jobs_and_every_core_is_the_default(self):
        for jobs, expected in ((3, "-j 3"), (None, "-j 11")):
            with self.subTest(jobs=jobs):
                if os.path.exists(self.calls):
                    os.remove(self.calls)
                r, calls = self.play(jobs=jobs)
                self.assertEqual(r.returncode, 0, r.stderr)
                builds = [c for c in calls if c.startswith("cmake --build")]
                self.assertEqual(len(builds), 1, calls)
                self.assertIn(expected, builds[0])
                self.assertIn("--preset release", builds[0])

    def test_the_options_go_to_the_game_and_the_sound_is_not_silenced(self):
        r, calls = self.play("--mode", "survival", "--seed", "7")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(calls[-1], "deadyard --mode survival --seed 7 ALSOFT_DRIVERS=unset")


if __name__ == "__main__":
    unittest.main()
