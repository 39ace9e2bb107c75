#!/usr/bin/env python3
"""Times both builds, the default one (platform sine-cosine) and the
EXACT_SINCOS one, in one run each of their benchmark, pinned to one core, and
prints one markdown table with FFTW beside them.

Usage: modes_table.py [DEFAULT_BUILD] [EXACT_BUILD] [--cpu N] [--repetitions R]
                      [--lengths 4096,65536,...] [--literal 1048576,...]

FFTW's times come from the default build's run (both runs link the same
FFTW). The literal procedure is timed only at the --literal lengths. Any
length may be given: the benchmark registers the ones asked for.
"""
import argparse
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from bench_table import medians, run_benchmark  # noqa: E402

DEFAULT_LENGTHS = "1024,4096,65536,1048576,59049,78125,44100,48000,30030,1009"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("default_build", nargs="?", default="build/release")
    parser.add_argument("exact_build", nargs="?", default="build/exact")
    parser.add_argument("--cpu", type=int, default=1)
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--lengths", default=DEFAULT_LENGTHS)
    parser.add_argument("--literal", default="1048576")
    args = parser.parse_args()
    lengths = [int(n) for n in args.lengths.split(",")]
    literal = [int(n) for n in args.literal.split(",") if n]

    def pattern(cases, ns):
        return "^(" + "|".join(cases) + ")/(" + "|".join(map(str, ns)) + ")/"

    runs = {}
    for mode, build, cases in (
            ("libm", args.default_build,
             ["CPLXSPEC", "REALSPEC", "FFTW_ESTIMATE", "FFTW_MEASURE"]),
            ("exact", args.exact_build, ["CPLXSPEC", "REALSPEC"])):
        binary = Path(build) / "bench" / "spectra_bench"
        runs[mode] = medians(run_benchmark(binary, args.cpu, args.repetitions,
                                           pattern(cases, lengths), lengths))
    if literal:
        binary = Path(args.default_build) / "bench" / "spectra_bench"
        runs["literal"] = medians(run_benchmark(binary, args.cpu, args.repetitions,
                                                pattern(["literal"], literal), literal))

    def entry(mode, case, n):
        return runs.get(mode, {}).get((case, n))

    def ms(mode, case, n):
        e = entry(mode, case, n)
        return None if e is None else e["real_time"]

    def faults(mode, n):
        e = entry(mode, "CPLXSPEC", n)
        return "–" if e is None else f"{e['faults']:.0f}"

    def cell(v):
        return "–" if v is None else f"{v:.4g}"

    def ratio(a, b):
        return "–" if a is None or b is None else f"{a / b:.2f}"

    print(f"Medians of {args.repetitions} repetitions, ms of thread CPU time per call, "
          f"pinned to CPU {args.cpu}.")
    print()
    print("| N | CPLXSPEC exact | CPLXSPEC libm | REALSPEC exact | REALSPEC libm "
          "| FFTW_ESTIMATE | FFTW_MEASURE | exact ÷ ESTIMATE | libm ÷ ESTIMATE "
          "| REALSPEC ÷ CPLXSPEC (exact / libm) | literal ÷ exact "
          "| faults per call (exact / libm) |")
    print("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    for n in lengths:
        ce, cl = ms("exact", "CPLXSPEC", n), ms("libm", "CPLXSPEC", n)
        re_, rl = ms("exact", "REALSPEC", n), ms("libm", "REALSPEC", n)
        est, mea = ms("libm", "FFTW_ESTIMATE", n), ms("libm", "FFTW_MEASURE", n)
        lit = ms("literal", "literal", n)
        print(f"| {n} | {cell(ce)} | {cell(cl)} | {cell(re_)} | {cell(rl)} | {cell(est)} "
              f"| {cell(mea)} | {ratio(ce, est)} | {ratio(cl, est)} "
              f"| {ratio(re_, ce)} / {ratio(rl, cl)} | {ratio(lit, ce)} "
              f"| {faults('exact', n)} / {faults('libm', n)} |")


if __name__ == "__main__":
    main()
