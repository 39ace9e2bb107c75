#!/usr/bin/env python3
"""Checks what consumers cannot see by linking: the shape of an installed tree.

Usage: check_installed_tree.py PREFIX LIBDIR VERSION FORBIDDEN_PATH...

For each library: lib<name>.so -> lib<name>.so.MAJOR -> lib<name>.so.VERSION,
a chain of symbolic links ending in the one real file, whose SONAME is
lib<name>.so.MAJOR (what programs record and the loader looks for). The MIT
licence is installed and named by every package file. No installed file
holds any FORBIDDEN_PATH (source folder, build folder, the prefix it was
installed into): an installed tree must work wherever it is moved.
"""
import os
import re
import subprocess
import sys

LIBRARIES = ("cplxspec", "realspec")


def soname(path):
    dynamic = subprocess.run(["readelf", "-d", path], check=True,
                             capture_output=True, text=True).stdout
    m = re.search(r"\(SONAME\)\s+Library soname: \[(.+?)\]", dynamic)
    return m.group(1) if m else None


def main():
    prefix, libdir, version = sys.argv[1:4]
    forbidden = [p.encode() for p in sys.argv[4:]]
    major = version.split(".")[0]
    problems = []

    for lib in LIBRARIES:
        base = os.path.join(prefix, libdir, f"lib{lib}.so")
        chain = [base, f"{base}.{major}", f"{base}.{version}"]
        for link, target in zip(chain, chain[1:]):
            if not os.path.islink(link) or os.readlink(link) != os.path.basename(target):
                problems.append(f"{link} is not a relative link to {os.path.basename(target)}")
        real = chain[-1]
        if not os.path.isfile(real) or os.path.islink(real):
            problems.append(f"{real} is missing or not a regular file")
        elif soname(real) != f"lib{lib}.so.{major}":
            problems.append(f"{real} has SONAME {soname(real)}, expected lib{lib}.so.{major}")

        package_files = [os.path.join(prefix, libdir, "pkgconfig", f"{lib}.pc"),
                         os.path.join(prefix, libdir, "cmake", lib, f"{lib}Config.cmake")]
        for path in package_files:
            if not os.path.isfile(path):
                problems.append(f"{path} is missing")
            elif "MIT" not in open(path, encoding="utf-8").read():
                problems.append(f"{path} does not name the MIT licence")

    licences = [os.path.join(root, name)
                for root, _, names in os.walk(os.path.join(prefix, "share"))
                for name in names if name == "LICENSE"]
    if not any("MIT License" in open(p, encoding="utf-8").read() for p in licences):
        problems.append("no MIT LICENSE file under share/")

    for root, _, names in os.walk(prefix):
        for name in names:
            path = os.path.join(root, name)
            if os.path.islink(path):
                if os.path.isabs(os.readlink(path)):
                    problems.append(f"{path} is an absolute link")
                continue
            data = open(path, "rb").read()
            for bad in forbidden:
                if bad in data:
                    problems.append(f"{path} contains {bad.decode()}")

    for p in problems:
        print("FAIL:", p)
    files = sum(len(names) for _, _, names in os.walk(prefix))
    print(f"{files} installed files checked, {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
