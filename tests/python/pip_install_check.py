#!/usr/bin/env python3
"""`pip install ./python` for a user who has the libraries installed.

Usage: pip_install_check.py PACKAGE_SOURCE LIBRARY_FOLDER

Copies the package source to a temporary folder (pip builds in place), installs
it with pip into a temporary target (Debian's setuptools, no build isolation,
no package index), then imports it from there, in a fresh interpreter that
finds the libraries only through the system's loader, as an installed copy
would, and checks one transform.
"""
import os
import shutil
import subprocess
import sys
import tempfile

CHECK = """
import spectra, sys
assert spectra.__file__.startswith(sys.argv[1]), spectra.__file__
print(spectra.real_transform([1.0, 2.0, 0.0, 0.0]).round(12).tolist())
"""


def main():
    source, library_folder = sys.argv[1:3]
    with tempfile.TemporaryDirectory() as work:
        copy = os.path.join(work, "source")
        target = os.path.join(work, "site")
        shutil.copytree(source, copy, ignore=shutil.ignore_patterns(
            "build", "*.egg-info", "__pycache__", "tests"))
        subprocess.run([sys.executable, "-m", "pip", "install", "--quiet", "--no-build-isolation",
                        "--no-index", "--no-deps", "--target", target, copy], check=True)
        env = {k: v for k, v in os.environ.items()
               if k not in ("SPECTRA_LIBRARY_PATH", "PYTHONPATH")}
        env["PYTHONPATH"] = target
        env["LD_LIBRARY_PATH"] = library_folder
        result = subprocess.run([sys.executable, "-c", CHECK, target], env=env, cwd=work,
                                capture_output=True, text=True)
        print(result.stdout, result.stderr, sep="")
        if result.returncode != 0 or result.stdout.strip() != "[6.0, -2.0, 2.0, 4.0]":
            print("FAIL: the installed package did not give the expected transform")
            return 1
    print("installed with pip and imported from the target folder")
    return 0


if __name__ == "__main__":
    sys.exit(main())
