#!/usr/bin/env python3
"""Where the spectrum program's output files go, and what they replace.

Environment: SPECTRUM_TOOL, the program. Standard library only. Every case
runs in a temporary directory. Run as root (as CI runs), the cases about
other users run the program as the user nobody in a forked child.
"""
import os
import pwd
import signal
import stat
import subprocess
import tempfile
import threading
import time
import unittest

TOOL = os.environ["SPECTRUM_TOOL"]
SIGNAL = "1\n2\n3\n4\n5\n6\n7\n8\n"
AS_ROOT = os.geteuid() == 0


def run(args, cwd, stdout=subprocess.PIPE, user=None, stdin_text=SIGNAL):
    return subprocess.run([TOOL] + args, input=stdin_text, stdout=stdout, stderr=subprocess.PIPE,
                          text=True, cwd=cwd, user=user, group=user and "nogroup")


def temporaries(directory):
    return [name for name in os.listdir(directory) if name.startswith(".spectrum-")]


class OutputCase(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self.dir = self._dir.name
        self.csv = run([], self.dir).stdout  # what every output below should hold
        self.assertTrue(self.csv.startswith("index,re,im,magnitude\n"))

    def tearDown(self):
        self.assertEqual(temporaries(self.dir), [])
        self._dir.cleanup()

    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, text, mode=0o644):
        with open(self.path(name), "w") as f:
            f.write(text)
        os.chmod(self.path(name), mode)

    def read(self, name):
        with open(self.path(name)) as f:
            return f.read()


class WriteStraightTest(OutputCase):
    """What is not a regular file is written into, never replaced."""

    def test_fifo(self):
        os.mkfifo(self.path("fifo"))
        got = []
        reader = threading.Thread(target=lambda: got.append(self.read("fifo")))
        reader.start()
        result = run(["-o", "fifo"], self.dir)
        reader.join()
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(got, [self.csv])
        self.assertTrue(stat.S_ISFIFO(os.lstat(self.path("fifo")).st_mode))

    def test_dev_stdout_is_standard_output(self):
        for name in ("/dev/stdout", "/proc/self/fd/1"):
            result = run(["-o", name], self.dir)
            self.assertEqual((result.returncode, result.stdout), (0, self.csv), result.stderr)

    def test_the_file_standard_output_goes_to(self):
        with open(self.path("out.csv"), "w") as out:
            result = run(["-o", "out.csv"], self.dir, stdout=out)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.read("out.csv"), self.csv)

    def test_symlink_target_is_written_and_the_link_kept(self):
        self.write("target", "old\n")
        os.symlink("target", self.path("link"))
        result = run(["-o", "link"], self.dir)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(os.path.islink(self.path("link")))
        self.assertEqual(self.read("target"), self.csv)

    def test_full_device_fails_and_replaces_nothing(self):
        self.write("plot.svg", "old plot\n")
        result = run(["--svg", "plot.svg", "-o", "/dev/full"], self.dir)
        self.assertEqual(result.returncode, 1)
        self.assertIn("/dev/full: write error: No space left on device", result.stderr)
        self.assertEqual(self.read("plot.svg"), "old plot\n")

    def test_every_output_to_a_full_device_fails(self):
        with open("/dev/full", "w") as full:
            for args in (["--help"], [], ["--real"]):
                result = run(args, self.dir, stdout=full)
                self.assertEqual(result.returncode, 1, args)
                self.assertIn("standard output: write error: No space left on device",
                              result.stderr)


class ReplaceTest(OutputCase):
    """A regular file is replaced whole, keeping its mode, or not at all."""

    def test_modes_are_kept(self):
        for mode in (0o600, 0o640, 0o664):
            self.write("out.csv", "old\n", mode)
            result = run(["-o", "out.csv"], self.dir)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(self.read("out.csv"), self.csv)
            self.assertEqual(stat.S_IMODE(os.stat(self.path("out.csv")).st_mode), mode)

    def test_new_file_takes_the_umask(self):
        old = os.umask(0o027)
        try:
            result = run(["-o", "new.csv"], self.dir)
        finally:
            os.umask(old)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(stat.S_IMODE(os.stat(self.path("new.csv")).st_mode), 0o640)

    def test_hard_link_keeps_the_old_content(self):
        self.write("out.csv", "old\n")
        os.link(self.path("out.csv"), self.path("other-name"))
        self.assertEqual(run(["-o", "out.csv"], self.dir).returncode, 0)
        self.assertEqual(self.read("out.csv"), self.csv)
        self.assertEqual(self.read("other-name"), "old\n")

    def test_failed_run_replaces_nothing(self):
        os.mkdir(self.path("outdir"))
        self.write("plot.svg", "old plot\n")
        for args, status, message in [
            (["--svg", "plot.svg", "-o", "outdir"], 1, "outdir: is a directory"),
            (["--svg", "plot.svg", "-o", "no/such/dir.csv"], 1, "no/such/dir.csv: cannot create"),
            (["--svg", "plot.svg", "-o", "x.csv", "absent.txt"], 1, "absent.txt: cannot open"),
        ]:
            with self.subTest(args=args):
                result = run(args, self.dir)
                self.assertEqual(result.returncode, status)
                self.assertIn(message, result.stderr)
                self.assertEqual(self.read("plot.svg"), "old plot\n")
                self.assertEqual(sorted(os.listdir(self.dir)), ["outdir", "plot.svg"])

    def test_one_file_under_two_names(self):
        self.write("existing", "old\n")
        os.symlink("existing", self.path("alias"))
        for svg, csv in [("out.x", "./out.x"), ("out.x", self.path("out.x")),
                         ("existing", "alias"), ("-", "/dev/stdout")]:
            with self.subTest(svg=svg, csv=csv):
                result = run(["--svg", svg, "-o", csv], self.dir)
                self.assertEqual((result.returncode, result.stdout), (2, ""))
                self.assertIn("name the same file", result.stderr)
                self.assertFalse(os.path.exists(self.path("out.x")))
                self.assertEqual(self.read("existing"), "old\n")

    def test_longest_names(self):
        for length in (241, 255):
            name = "n" * length
            result = run(["--svg", "p.svg", "-o", name], self.dir)
            self.assertEqual(result.returncode, 0, (length, result.stderr))
            self.assertEqual(self.read(name), self.csv)
        result = run(["-o", "n" * 256], self.dir)
        self.assertEqual(result.returncode, 1)
        self.assertIn("File name too long", result.stderr)

    def test_interrupted_write_leaves_no_temporary_file(self):
        # The CSV goes to a FIFO that is read only a little, so the program is
        # stopped mid-write while the plot's temporary file exists.
        os.mkfifo(self.path("fifo"))
        many = "".join(f"{i % 7}\n" for i in range(1 << 15))
        for signal_number in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=signal_number):
                process = subprocess.Popen([TOOL, "--svg", "plot.svg", "-o", "fifo"],
                                           cwd=self.dir, stdin=subprocess.PIPE,
                                           stderr=subprocess.DEVNULL, text=True)
                process.stdin.write(many)
                process.stdin.close()
                with open(self.path("fifo")) as fifo:
                    self.assertTrue(fifo.read(100).startswith("index,re,im"))
                    self.assertEqual(len(temporaries(self.dir)), 1)
                    process.send_signal(signal_number)
                    self.assertEqual(process.wait(timeout=30), -signal_number)
                self.assertEqual(temporaries(self.dir), [])
                self.assertFalse(os.path.exists(self.path("plot.svg")))


def nobody_can_run_the_tool():
    """False where the build tree is closed to other users (a checkout in
    /root): the cases about other users cannot run there."""
    try:
        return run(["--help"], "/", user="nobody").returncode == 0
    except PermissionError:
        return False


class PermissionTest(OutputCase):
    """A file is replaced only where the shell's '>' could write it."""

    def setUp(self):
        super().setUp()
        if AS_ROOT:  # a directory every user may write, like /tmp
            os.chmod(self.dir, 0o1777)

    def run_as_other_user(self, args):
        if AS_ROOT and not nobody_can_run_the_tool():
            self.skipTest("the user nobody cannot run " + TOOL)
        return run(args, self.dir, user="nobody" if AS_ROOT else None)

    def test_write_protected_file(self):
        self.write("locked.csv", "old\n", 0o444)
        if AS_ROOT:
            os.chown(self.path("locked.csv"), pwd.getpwnam("nobody").pw_uid, -1)
        result = self.run_as_other_user(["-o", "locked.csv"])
        self.assertEqual(result.returncode, 1)
        self.assertIn("locked.csv: cannot write: Permission denied", result.stderr)
        self.assertEqual(self.read("locked.csv"), "old\n")

    @unittest.skipUnless(AS_ROOT, "needs a second user")
    def test_another_users_file_in_a_shared_directory(self):
        self.write("roots.csv", "old\n", 0o644)
        result = self.run_as_other_user(["-o", "roots.csv"])
        self.assertEqual(result.returncode, 1)
        self.assertIn("roots.csv: cannot write: Permission denied", result.stderr)
        self.assertEqual(self.read("roots.csv"), "old\n")

    @unittest.skipUnless(AS_ROOT, "only root may write a write-protected file")
    def test_root_writes_a_write_protected_file_as_the_shell_would(self):
        self.write("locked.csv", "old\n", 0o444)
        result = run(["-o", "locked.csv"], self.dir)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.read("locked.csv"), self.csv)
        self.assertEqual(stat.S_IMODE(os.stat(self.path("locked.csv")).st_mode), 0o444)


if __name__ == "__main__":
    unittest.main()
