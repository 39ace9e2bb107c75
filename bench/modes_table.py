#!/usr/bin/env python3
"""Times both builds, the default one (platform sine-cosine) and the
EXACT_SINCOS one, in one run each of their benchmark, pinned to one core, and
prints one markdown table with FFTW beside them.

Usage: modes_table.py [DEFAULT_BUILD] [EXACT_BUILD] [--cpu N] [--repetitions R]
                      [--lengths 4096,65536,...]
"""
import argparse
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from bench_table import medians, run_benchmark  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("default_build", nargs="?", default="build/release")
    parser.add_argument("exact_build", nargs="?", default="build/exact")
    parser.add_argument("--cpu", type=int, default=1)
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--lengths", default="4096,65536,59049,48000,1048576")
    args = parser.parse_args()
    lengths = [int(n) for n in args.lengths.split(",")]
    pattern = "^(CPLXSPEC|REALSPEC|FFTW_ESTIMATE)/(" + "|".join(map(str, lengths)) + ")/"

    runs = {}
    for mode, build in (("libm", args.default_build), ("exact", args.exact_build)):
        report = run_benchmark(Path(build) / "bench" / "spectra_bench", args.cpu,
                               args.repetitions, pattern)
        runs[mode] = medians(report)

    def ms(mode, case, n):
        entry = runs[mode].get((case, n))
        return None if entry is None else entry["real_time"]

    def cell(v):
        return "–" if v is None else f"{v:.4g}"

    def ratio(a, b):
        return "–" if a is None or b is None else f"{a / b:.2f}"

    print(f"Medians of {args.repetitions} repetitions, ms of thread CPU time per call, "
          f"pinned to CPU {args.cpu}.")
    print()
    print("| N | CPLXSPEC libm | CPLXSPEC exact | exact ÷ libm | REALSPEC libm | "
          "REALSPEC exact | exact ÷ libm | FFTW_ESTIMATE | CPLXSPEC exact ÷ FFTW |")
    print("|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    for n in lengths:
        cl, ce = ms("libm", "CPLXSPEC", n), ms("exact", "CPLXSPEC", n)
        rl, re_ = ms("libm", "REALSPEC", n), ms("exact", "REALSPEC", n)
        fftw = ms("libm", "FFTW_ESTIMATE", n)
        print(f"| {n} | {cell(cl)} | {cell(ce)} | {ratio(ce, cl)} | {cell(rl)} | "
              f"{cell(re_)} | {ratio(re_, rl)} | {cell(fftw)} | {ratio(ce, fftw)} |")


if __name__ == "__main__":
    main()
