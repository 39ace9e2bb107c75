#!/usr/bin/env python3
"""Checks what a built library shows the world.

Usage: inspect_library.py LIBRARY EXPORT [NM READELF OBJDUMP]

The three tools default to the host's; a library built for another processor
needs at least that processor's objdump (e.g. aarch64-linux-gnu-objdump).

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


TOOLS = {"nm": "nm", "readelf": "readelf", "objdump": "objdump"}


def run(tool, *args):
    return subprocess.run((TOOLS[tool],) + args, check=True, capture_output=True,
                          text=True).stdout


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


# The one place a fused instruction may appear: the sine-cosine's paths
# (built only with EXACT_SINCOS) compute the rounding error of a product,
# a*b - fl(a*b), with a fused multiply-subtract where the processor has one
# (exact, so it equals what Dekker's splitting gives on x86's baseline path),
# and fuse the multiply-adds of their quick stage, whose error bound holds
# for both forms. A result is accepted only within its bound, so the results
# do not depend on either (the tests compare every path's bits, and the
# reference hashes every machine's).
FUSED_ALLOWED_IN = {"spectra_sincos_array_avx2", "spectra_sincos_array_avx512",
                    "spectra_sincos_array_portable"}

# Every fused multiply-add mnemonic of each instruction set, scalar and
# vector, by the machine name readelf gives.
FUSED_MNEMONICS = {
    # FMA3 and FMA4: vfmadd231sd, vfnmsub..., vfmaddsub..., vfmsubadd...
    "Advanced Micro Devices X86-64": r"v?f(n?m(add|sub)|maddsub|msubadd)\w*",
    # fmadd, fmsub, fnmadd, fnmsub; Advanced SIMD and SVE fmla, fmls, fmlal...
    "AArch64": r"(fn?m(add|sub)|fml[as]\w*|fn?ml[as]|fmad|fmsb|fnmad|fnmsb)",
    # fmadd[s][.], fnmsub...; VSX xsmaddadp, xvnmsubmdp...; AltiVec vmaddfp.
    "PowerPC64": r"(fn?m(add|sub)s?\.?|x[sv]n?m(add|sub)\w*|vn?m(add|sub)fp)",
    # madbr, msdbr, madb, msdb (and short maebr...); vector vfmadb, wfmsdb,
    # vfnmadb, wfmaxb (not vfmaxdb, a maximum).
    "IBM S/390": r"(m[as][de]br?|[vw]fn?m[as][dsx]?b)",
    # fmadd.d, fnmsub.s...; vector vfmacc.vv, vfnmsac.vf, vfmadd.vv...
    "RISC-V": r"(fn?m(add|sub)\.[sdhq]|vfn?m(acc|sac|add|sub)\.\w+)",
}


def machine(library):
    m = re.search(r"Machine:\s+(.+)", run("readelf", "-h", library))
    return m.group(1).strip() if m else ""


def fused_multiply_adds(library):
    """Disassembled lines that use a fused multiply-add outside FUSED_ALLOWED_IN."""
    arch = machine(library)
    if arch not in FUSED_MNEMONICS:
        return [f"no list of fused multiply-add instructions for machine {arch!r}"]
    pattern = re.compile(r"\t(" + FUSED_MNEMONICS[arch] + r")(\s|$)")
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
    if len(sys.argv) == 6:
        TOOLS.update(nm=sys.argv[3], readelf=sys.argv[4], objdump=sys.argv[5])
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
