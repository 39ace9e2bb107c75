#!/usr/bin/env python3
"""Checks what a built library shows the world.

Usage: inspect_library.py LIBRARY EXPORT

Fails on any dynamic export besides EXPORT, any NEEDED entry beyond libc and
libm, an IRELATIVE relocation (an ifunc resolver run at load time), a
constructor of ours in .init_array, an undefined symbol outside the
allow-list, or a fused multiply-add instruction outside the one routine allowed (the
results are defined with every product rounded on its own). The allow-list is the whole of what the library may call: math,
memory, and mapping functions. No getenv, no file calls, no allocator.
"""
import re
import subprocess
import sys

ALLOWED_NEEDED = {"libc.so.6", "libm.so.6"}
ALLOWED_UNDEFINED = {
    "sin", "cos", "sincos",
    "memcpy", "memmove", "memset",
    "mmap", "munmap", "madvise",
    "__stack_chk_fail",
    # weak references every GCC-built shared object carries from crtbeginS.o
    "__cxa_finalize", "__gmon_start__",
    "_ITM_deregisterTMCloneTable", "_ITM_registerTMCloneTable",
}
# .init_array entries the toolchain itself adds (crtbeginS.o).
TOOLCHAIN_CONSTRUCTORS = {"frame_dummy"}


def run(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def dynamic_symbols(library, flag):
    names = set()
    for line in run("nm", "-D", flag, library).splitlines():
        parts = line.split()
        if parts:
            names.add(parts[-1].split("@")[0])
    return names


def init_array_targets(library):
    """Names of the functions that .init_array points at."""
    start = size = None
    for line in run("readelf", "-W", "-S", library).splitlines():
        m = re.search(r"\.init_array\s+\S+\s+([0-9a-f]+)\s+[0-9a-f]+\s+([0-9a-f]+)", line)
        if m:
            start, size = int(m.group(1), 16), int(m.group(2), 16)
    if start is None:
        return []
    addresses = []
    for line in run("readelf", "-W", "-r", library).splitlines():
        parts = line.split()
        if len(parts) >= 4 and re.fullmatch(r"[0-9a-f]+", parts[0]):
            offset = int(parts[0], 16)
            if start <= offset < start + size and "RELATIVE" in parts[2]:
                addresses.append(int(parts[-1], 16))
    by_address = {}
    for line in run("nm", library).splitlines():
        parts = line.split()
        if len(parts) == 3:
            by_address.setdefault(int(parts[0], 16), parts[2])
    return [by_address.get(a, hex(a)) for a in addresses]


# The one place a fused instruction may appear: the sine-cosine's wide
# paths (built only with EXACT_SINCOS) compute the rounding error of a product,
# a*b - fl(a*b), with a fused multiply-subtract. That value is exact, so it
# equals what Dekker's splitting gives on the baseline path: the results do
# not depend on it (the tests compare every path's bits).
FUSED_ALLOWED_IN = {"spectra_sincos_array_avx2", "spectra_sincos_array_avx512"}


def fused_multiply_adds(library):
    """Disassembled lines that use an FMA or FMA4 instruction outside FUSED_ALLOWED_IN."""
    pattern = re.compile(r"\tv?f(n?m(add|sub)|maddsub|msubadd)\w*\s")
    function = re.compile(r"^[0-9a-f]+ <(.+)>:$")
    found, current = [], None
    for line in run("objdump", "-d", "--no-show-raw-insn", library).splitlines():
        m = function.match(line)
        if m:
            current = m.group(1)
        elif pattern.search(line) and current not in FUSED_ALLOWED_IN:
            found.append(f"{current}: {line.strip()}")
    return found


def main():
    library, export = sys.argv[1], sys.argv[2]
    problems = []

    exports = dynamic_symbols(library, "--defined-only")
    if exports != {export}:
        problems.append(f"exports {sorted(exports)}, expected only {export}")
    if any("@" in line for line in run("nm", "-D", "--defined-only", library).splitlines()):
        problems.append("export carries a version decoration")

    dynamic = run("readelf", "-d", library)
    needed = set(re.findall(r"\(NEEDED\)\s+Shared library: \[(.+?)\]", dynamic))
    if not needed <= ALLOWED_NEEDED:
        problems.append(f"needs {sorted(needed - ALLOWED_NEEDED)}")
    if "(SONAME)" not in dynamic:
        problems.append("no SONAME")

    if "IRELATIVE" in run("readelf", "-W", "-r", library):
        problems.append("has IRELATIVE relocations (load-time resolvers)")

    ours = [t for t in init_array_targets(library) if t not in TOOLCHAIN_CONSTRUCTORS]
    if ours:
        problems.append(f"constructors run at load time: {ours}")

    fused = fused_multiply_adds(library)
    if fused:
        problems.append(f"fused multiply-add instructions: {fused[:5]}")

    undefined = dynamic_symbols(library, "--undefined-only")
    if undefined - ALLOWED_UNDEFINED:
        problems.append(f"calls outside the allow-list: {sorted(undefined - ALLOWED_UNDEFINED)}")

    for p in problems:
        print(f"{library}: {p}")
    print(f"{library}: exports {sorted(exports)}, needs {sorted(needed)}, "
          f"calls {sorted(undefined)}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
