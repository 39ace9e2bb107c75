#!/usr/bin/env python3
"""numpy's own tests of numpy.fft, run against reprofft.fft.

The file is numpy/fft/tests/test_pocketfft.py as the installed numpy ships
it, with one change made here, at test time: every "np.fft." becomes
"reprofft.fft." (and "import reprofft" is put first). The changed copy is
written to a temporary folder and run with pytest there; every test must
pass, none may be skipped.
"""
import os
import re
import subprocess
import sys
import tempfile

import numpy

SUITE = os.path.join(os.path.dirname(numpy.__file__), "fft", "tests", "test_pocketfft.py")


def main():
    with open(SUITE) as f:
        original = f.read()
    calls = original.count("np.fft.")
    changed = "import reprofft\n" + original.replace("np.fft.", "reprofft.fft.")
    if calls == 0 or "np.fft" in changed or "numpy.fft" in changed:
        print("FAIL: %s does not call numpy.fft as np.fft.<name> only" % SUITE)
        return 1
    print("%s: %d calls of np.fft.<name> now call reprofft.fft.<name>" % (SUITE, calls))
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "test_pocketfft_reprofft.py")
        with open(path, "w") as f:
            f.write(changed)
        result = subprocess.run([sys.executable, "-m", "pytest", "-p", "no:cacheprovider", "-q",
                                 "-rfEs", path], cwd=work, capture_output=True, text=True)
    print(result.stdout, result.stderr, sep="")
    summary = result.stdout.strip().splitlines()[-1] if result.stdout.strip() else ""
    if result.returncode != 0 or not re.fullmatch(r"=* ?\d+ passed in [\d.]+s.*", summary):
        print("FAIL: numpy's suite did not pass in full against reprofft.fft")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
