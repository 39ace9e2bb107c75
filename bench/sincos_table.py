#!/usr/bin/env python3
"""Runs sincos_bench once, pinned to one core, and prints one markdown table:
nanoseconds per angle (median of the repetitions) of the platform's sincos
and of the correctly rounded array form on each path, the speed-up over the
platform, and the shares of angles that took the careful stage and the exact
path.

Usage: sincos_table.py [BUILD_DIR] [--cpu N] [--repetitions R]
"""
import argparse
import json
import subprocess
import sys
from pathlib import Path


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build_dir", nargs="?", default="build/release")
    parser.add_argument("--cpu", type=int, default=1)
    parser.add_argument("--repetitions", type=int, default=5)
    args = parser.parse_args()
    binary = Path(args.build_dir) / "bench" / "sincos_bench"
    command = ["taskset", "-c", str(args.cpu), str(binary),
               f"--benchmark_repetitions={args.repetitions}",
               "--benchmark_report_aggregates_only=true",
               "--benchmark_min_time=0.2", "--benchmark_format=json"]
    print("$ " + " ".join(command), file=sys.stderr)
    report = json.loads(subprocess.run(command, check=True, capture_output=True,
                                       text=True).stdout)
    ns, share, careful = {}, {}, {}
    for entry in report["benchmarks"]:
        if entry.get("aggregate_name") != "median":
            continue
        case, data = entry["run_name"].split("/")[:2]
        ns[(case, data)] = 1e9 / entry["items_per_second"]
        if "exact_share" in entry:
            share[(case, data)] = entry["exact_share"]
            careful[(case, data)] = entry["careful_share"]
    cases = [c for c in ("exact_sse2", "exact_avx2fma", "exact_avx512")
             if any(k[0] == c for k in ns)]
    data_sets = sorted({k[1] for k in ns}, key=lambda d: list(k[1] for k in ns).index(d))
    header = ["angles", "platform sincos"] + [f"{c[6:]} (× platform)" for c in cases] + ["careful-stage share", "exact-path share"]
    print("| " + " | ".join(header) + " |")
    print("|" + "---|" * len(header))
    for d in data_sets:
        base = ns[("platform", d)]
        row = [d, f"{base:.2f}"]
        for c in cases:
            row.append(f"{ns[(c, d)]:.2f} ({base / ns[(c, d)]:.2f}×)")
        for counts in (careful, share):
            shares = [counts[(c, d)] for c in cases if (c, d) in counts]
            row.append(f"{max(shares):.1e}" if shares else "–")
        print("| " + " | ".join(row) + " |")
    print(f"\nns per angle, medians of {args.repetitions} repetitions, pinned to CPU {args.cpu}.")


if __name__ == "__main__":
    main()
