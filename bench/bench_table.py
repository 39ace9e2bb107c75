#!/usr/bin/env python3
"""Runs the benchmark once, pinned to one core, and prints one markdown table.

Usage: bench_table.py [BUILD_DIR] [--cpu N] [--repetitions R] [--filter REGEX]

Every figure in the table comes from that single run: the median of R
repetitions of each case, in milliseconds of the calling thread's CPU time per
call (time descheduled on a shared machine does not count), with the ratios
the performance notes quote and the minor page faults per CPLXSPEC call.
"""
import argparse
import json
import subprocess
import sys
from pathlib import Path


def run_benchmark(binary, cpu, repetitions, filter_regex, lengths=None):
    """lengths: the lengths to register instead of the binary's own list."""
    command = ["taskset", "-c", str(cpu), str(binary),
               f"--benchmark_repetitions={repetitions}",
               "--benchmark_report_aggregates_only=true",
               "--benchmark_min_time=0.2",
               "--benchmark_format=json"]
    if filter_regex:
        command.append(f"--benchmark_filter={filter_regex}")
    if lengths:
        command.append("--lengths=" + ",".join(map(str, lengths)))
    print("$ " + " ".join(command), file=sys.stderr)
    result = subprocess.run(command, check=True, capture_output=True, text=True)
    return json.loads(result.stdout)


def medians(report):
    """{(case, n): entry} for the median aggregates. With one repetition
    Google Benchmark reports no aggregates, only the run itself, which is
    then its own median."""
    table = {}
    for entry in report["benchmarks"]:
        is_median = entry.get("aggregate_name") == "median"
        if not is_median and entry.get("run_type") != "iteration":
            continue
        case, n = entry["run_name"].split("/")[:2]
        if is_median or (case, int(n)) not in table:
            table[(case, int(n))] = entry
    return table


def fmt_time(ms):
    return "–" if ms is None else f"{ms:.4g}"


def fmt_ratio(a, b):
    return "–" if a is None or b is None else f"{a / b:.2f}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build_dir", nargs="?", default="build/release")
    parser.add_argument("--cpu", type=int, default=1)
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--filter", default="")
    args = parser.parse_args()

    binary = Path(args.build_dir) / "bench" / "spectra_bench"
    report = run_benchmark(binary, args.cpu, args.repetitions, args.filter)
    table = medians(report)

    def time(case, n):
        entry = table.get((case, n))
        return None if entry is None else entry["real_time"]

    lengths = []
    for (_, n) in table:
        if n not in lengths:
            lengths.append(n)
    order = [e["run_name"].split("/")[1] for e in report["benchmarks"]]
    lengths.sort(key=lambda n: order.index(str(n)))

    print(f"Medians of {args.repetitions} repetitions, ms of thread CPU time per call, "
          f"pinned to CPU {args.cpu}.")
    print()
    print("| N | literal | floor (angles) | global floor (angles) | CPLXSPEC | REALSPEC "
          "| FFTW_ESTIMATE | literal ÷ CPLXSPEC | CPLXSPEC ÷ floor "
          "| CPLXSPEC ÷ global floor | CPLXSPEC ÷ FFTW | faults per call |")
    print("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|")

    def floor_cell(case, n):
        angles = table.get((case, n), {}).get("angles")
        return fmt_time(time(case, n)) + (f" ({int(angles)})" if angles is not None else "")

    for n in lengths:
        literal, floor, global_floor = time("literal", n), time("floor", n), time("global_floor", n)
        cplx, real, fftw = time("CPLXSPEC", n), time("REALSPEC", n), time("FFTW_ESTIMATE", n)
        faults = table.get(("CPLXSPEC", n), {}).get("faults")
        print(f"| {n} | {fmt_time(literal)} | {floor_cell('floor', n)} | "
              f"{floor_cell('global_floor', n)} | {fmt_time(cplx)} | "
              f"{fmt_time(real)} | {fmt_time(fftw)} | {fmt_ratio(literal, cplx)} | "
              f"{fmt_ratio(cplx, floor)} | {fmt_ratio(cplx, global_floor)} | "
              f"{fmt_ratio(cplx, fftw)} | "
              f"{'–' if faults is None else f'{faults:.1f}'} |")

if __name__ == "__main__":
    main()
