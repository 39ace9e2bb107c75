#!/usr/bin/env python3
"""`pip install ./python` and `pip wheel ./python` as a user with a fresh
checkout and Debian's packages runs them, with no package index.

Usage: pip_install_check.py REPOSITORY

Copies the repository's sources (no build folders, no .git) to a temporary
folder, then:

1. makes a venv with --system-site-packages (Debian's numpy, setuptools and
   wheel, nothing else) and runs `pip install --no-build-isolation ./python`
   in it: the package builds the two libraries and its helper with CMake;
2. runs `pip wheel --no-build-isolation ./python`, checks the wheel's
   platform tag and that it holds the three libraries, and installs the
   wheel into a second such venv.

In each venv a fresh interpreter, with none of REPROFFT_LIBRARY_PATH,
PYTHONPATH or LD_LIBRARY_PATH set and started outside the sources, imports
the package from the venv, checks that every library it loaded is the
package's own copy, and checks worked values and the bits of a transform
against those this interpreter computes with the package from the source
tree and the libraries of the test build (REPROFFT_LIBRARY_PATH, as CTest
sets it): the same sources and flags give the same bits. Then the same with
REPROFFT_LIBRARY_PATH set to the test build's folders: the libraries must come
from there and the helper still from the package.
"""
import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile
import venv
import zipfile

CHECK = r"""
import json, os, sys
import numpy as np
import reprofft
package = os.path.dirname(reprofft.__file__)
assert package.startswith(sys.prefix), (package, sys.prefix)
x = np.sin(np.arange(1000) * 0.37) + 1j * np.cos(np.arange(1000) * 0.11)
print(json.dumps({
    "worked": [reprofft.real_transform([1.0, 2.0, 0.0, 0.0]).round(12).tolist(),
               [str(v) for v in reprofft.fft.rfft([1.0, 2.0, 0.0, 0.0]).round(12)]],
    "bits": [reprofft.fft.fft(x).tobytes().hex(), reprofft.fft.irfft(x, 999).tobytes().hex()],
    "files": reprofft.loaded_files(),
    "package": package,
}))
"""
WORKED = [[6.0, -2.0, 2.0, 4.0], ["(3+0j)", "(1-2j)", "(-1+0j)"]]
BUNDLED = {"libcplxspec.so.1", "librealspec.so.1", "libreprofft_lines.so"}


def run(command, **options):
    print("$", " ".join(command), flush=True)
    subprocess.run(command, check=True, **options)


def make_venv(folder):
    venv.EnvBuilder(system_site_packages=True, with_pip=False).create(folder)
    return os.path.join(folder, "bin", "python")


def reference():
    import numpy as np
    sys.path.insert(0, os.path.join(REPOSITORY, "python"))
    import reprofft
    x = np.sin(np.arange(1000) * 0.37) + 1j * np.cos(np.arange(1000) * 0.11)
    return [reprofft.fft.fft(x).tobytes().hex(), reprofft.fft.irfft(x, 999).tobytes().hex()]


def check_installed(python, work, expected_bits):
    env = {k: v for k, v in os.environ.items()
           if k not in ("REPROFFT_LIBRARY_PATH", "PYTHONPATH", "LD_LIBRARY_PATH")}
    result = subprocess.run([python, "-c", CHECK], env=env, cwd=work, capture_output=True,
                            text=True)
    if result.returncode != 0:
        print(result.stdout, result.stderr)
        return ["the installed package failed"]
    seen = json.loads(result.stdout)
    problems = []
    if seen["worked"] != WORKED:
        problems.append("worked values %s, expected %s" % (seen["worked"], WORKED))
    if seen["bits"] != expected_bits:
        problems.append("the transforms' bits differ from the test build's")
    own = os.path.join(seen["package"], "_libs")
    for name, path in seen["files"].items():
        if os.path.dirname(path) != own:
            problems.append("%s was loaded from %s, not from %s" % (name, path, own))
    if set(seen["files"]) != {"cplxspec", "realspec", "lines"}:
        problems.append("loaded %s" % sorted(seen["files"]))
    # A variable can still point at another build: the libraries then come
    # from there, the helper stays the package's own.
    elsewhere = os.environ["REPROFFT_LIBRARY_PATH"]
    result = subprocess.run([python, "-c", CHECK], cwd=work, capture_output=True, text=True,
                            env=dict(env, REPROFFT_LIBRARY_PATH=elsewhere))
    if result.returncode != 0:
        print(result.stdout, result.stderr)
        problems.append("the installed package failed with %s set" % "REPROFFT_LIBRARY_PATH")
    else:
        files = json.loads(result.stdout)["files"]
        if (os.path.dirname(files["lines"]) != own
                or any(os.path.dirname(files[n]) not in elsewhere.split(os.pathsep)
                       for n in ("cplxspec", "realspec"))):
            problems.append("with REPROFFT_LIBRARY_PATH set, loaded %s" % files)
    size = sum(os.path.getsize(p) for p in glob.glob(os.path.join(seen["package"], "**"),
                                                     recursive=True) if os.path.isfile(p))
    print("installed in %s: %.0f KiB, libraries from %s" % (seen["package"], size / 1024, own))
    return problems


def main():
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, "source")
        shutil.copytree(REPOSITORY, source, ignore=shutil.ignore_patterns(
            ".git", "build", "build-*", "*.egg-info", "__pycache__"))
        expected_bits = reference()
        problems = []

        python = make_venv(os.path.join(work, "venv-install"))
        run([python, "-m", "pip", "install", "--quiet", "--no-build-isolation", "--no-index",
             "--no-deps", os.path.join(source, "python")], cwd=work)
        problems += ["pip install: " + p for p in check_installed(python, work, expected_bits)]

        wheels = os.path.join(work, "wheels")
        run([python, "-m", "pip", "wheel", "--quiet", "--no-build-isolation", "--no-index",
             "--no-deps", "--wheel-dir", wheels, os.path.join(source, "python")], cwd=work)
        [wheel] = glob.glob(os.path.join(wheels, "*.whl"))
        print("wheel %s: %.0f KiB" % (os.path.basename(wheel), os.path.getsize(wheel) / 1024))
        if not os.path.basename(wheel).startswith("reprofft-1.0.0-py3-none-linux_"):
            problems.append("wheel tag: %s" % os.path.basename(wheel))
        with zipfile.ZipFile(wheel) as archive:
            inside = {os.path.basename(n) for n in archive.namelist()
                      if n.startswith("reprofft/_libs/")}
        if inside != BUNDLED:
            problems.append("the wheel's reprofft/_libs holds %s" % sorted(inside))
        python = make_venv(os.path.join(work, "venv-wheel"))
        run([python, "-m", "pip", "install", "--quiet", "--no-index", "--no-deps", wheel],
            cwd=work)
        problems += ["wheel: " + p for p in check_installed(python, work, expected_bits)]

    for problem in problems:
        print("FAIL:", problem)
    if not problems:
        print("pip install and the wheel both give a working package with its own libraries")
    return 1 if problems else 0


if __name__ == "__main__":
    REPOSITORY = os.path.abspath(sys.argv[1])
    sys.exit(main())
