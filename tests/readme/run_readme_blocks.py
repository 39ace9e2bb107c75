#!/usr/bin/env python3
"""Runs the code blocks of README.md as a reader would paste them.

The convention every README section follows (the first word of a fence's info
string is the language):

  c, cpp, fortran, cmake   a file: the first line is a comment naming it
                           (/* app.c */, // app.cpp, ! app.f90,
                           # CMakeLists.txt); it is written under that name
                           and a later sh block builds and runs it
  sh                       commands, run with bash -euo pipefail
  python                   a script, saved to a file and run with Debian's
                           /usr/bin/python3
  text                     a listing, never run; "text output" right after a
                           run block is that block's exact standard output
  <lang> norun             shown, not run: whole-project builds, the test
                           workflows themselves, benchmarks and fuzzing (the
                           test workflows and .ci/run cover the builds)

Blocks run in README order, in one fresh folder holding a copy of examples/,
so files one block writes are there for the next. The install prefix the
README uses, /opt/spectra, stands for the tree the installation tests
installed; the spectrum tool is on PATH from there. Python blocks find the
package in the source tree and its libraries through REPROFFT_LIBRARY_PATH,
set to PYTHON_LIBRARY_PATH (the installed libraries and the package's helper).

usage: run_readme_blocks.py README.md SOURCE_DIR INSTALLED_PREFIX PYTHON_LIBRARY_PATH
"""
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

README_PREFIX = "/opt/spectra"
RUN = {"sh", "python"}
FILES = {"c": "/*", "cpp": "//", "fortran": "!", "cmake": "#"}
LISTINGS = {"text"}


class Block:
    def __init__(self, line, info, body):
        words = info.split()
        self.line = line
        self.language = words[0] if words else ""
        self.options = words[1:]
        self.body = body

    def where(self):
        return "README.md:%d (%s)" % (self.line, self.language)


def blocks_of(text):
    blocks, fence, start, info, body = [], None, 0, "", []
    for number, line in enumerate(text.splitlines(), 1):
        stripped = line.strip()
        if fence is None:
            match = re.match(r"(`{3,})(.*)", stripped)
            if match:
                fence, start, info, body = match.group(1), number, match.group(2), []
                indent = len(line) - len(line.lstrip())
        elif stripped == fence:
            blocks.append(Block(start, info.strip(), "".join(body)))
            fence = None
        else:
            body.append(line[indent:] + "\n" if line[:indent].strip() == "" else line + "\n")
    if fence is not None:
        sys.exit("README.md:%d: fence never closed" % start)
    return blocks


def file_name(block):
    first = block.body.splitlines()[0] if block.body else ""
    marker = FILES[block.language]
    match = re.match(re.escape(marker) + r"\s*([\w.+-]+)\s*(\*/)?\s*$", first.strip())
    if not match:
        sys.exit("%s: a %s block starts with a comment naming its file, e.g. %s app%s"
                 % (block.where(), block.language, marker,
                    {"c": ".c */", "cpp": ".cpp", "fortran": ".f90", "cmake": ""}[block.language]))
    return match.group(1)


def run(block, command, work, environment):
    print("== %s" % block.where(), flush=True)
    result = subprocess.run(command, cwd=work, env=environment, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True, timeout=600)
    sys.stdout.write(result.stdout)
    if result.returncode != 0:
        sys.exit("%s failed with status %d:\n%s" % (block.where(), result.returncode, block.body))
    return result.stdout


def main():
    readme, source, prefix, python_library_path = sys.argv[1:5]
    source = pathlib.Path(source)
    blocks = blocks_of(pathlib.Path(readme).read_text())
    work = pathlib.Path(tempfile.mkdtemp(prefix="readme-blocks-"))
    shutil.copytree(source / "examples", work / "examples")
    environment = dict(os.environ)
    environment["PATH"] = "%s/bin:%s" % (prefix, environment["PATH"])
    environment["PYTHONPATH"] = str(source / "python")
    environment["PYTHONDONTWRITEBYTECODE"] = "1"
    environment["REPROFFT_LIBRARY_PATH"] = python_library_path
    for name in ("LD_LIBRARY_PATH", "PKG_CONFIG_PATH", "CMAKE_PREFIX_PATH"):
        environment.pop(name, None)

    ran, last_output, previous = 0, None, None
    for block in blocks:
        body = block.body.replace(README_PREFIX, prefix)
        if block.language == "":
            sys.exit("%s: every fence names its language; see the convention in %s"
                     % (block.where(), __file__))
        if "norun" in block.options:
            previous = block
            continue
        if block.language in LISTINGS:
            if block.options[:1] == ["output"]:
                if last_output is None or previous is None or previous.language not in RUN:
                    sys.exit("%s: an output listing follows no run block" % block.where())
                got = [l.rstrip() for l in last_output.rstrip("\n").splitlines()]
                want = [l.rstrip() for l in block.body.rstrip("\n").splitlines()]
                if got != want:
                    sys.exit("%s: the output shown differs from the output got:\n%s"
                             % (block.where(), last_output))
            previous = block
            continue
        if block.language in FILES:
            (work / file_name(block)).write_text(body)
        elif block.language == "sh":
            last_output = run(block, ["bash", "-euo", "pipefail", "-c", body], work, environment)
            ran += 1
        elif block.language == "python":
            script = work / ("readme_block_%d.py" % block.line)
            script.write_text(body)
            last_output = run(block, ["/usr/bin/python3", script.name], work, environment)
            ran += 1
        else:
            sys.exit("%s: unknown block language; see the convention in %s"
                     % (block.where(), __file__))
        previous = block
    shutil.rmtree(work)
    print("ran %d README blocks" % ran)
    return 0 if ran > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
