#!/usr/bin/python3
"""The Python package's figures beside the same transforms called from C, as
one markdown table.

Usage: python_table.py [BUILD_DIR] [--repetitions R] [--cpu N]

Needs the release build's python_lines_bench, libraries and helper
(cmake --build --preset release --target python_lines_bench reprofft_lines),
and Debian's python3 with numpy. The package is used from python/ with the
build's libraries.

- Lines: reprofft.fft.fft of a (4000, 256) complex array along the last axis,
  workers=1, against 4000 CPLXSPEC calls from C on the same data (thread CPU
  time, both pinned to CPU N).
- Threads: a (8000, 1024) complex array, workers=2 against workers=1 (wall
  time, not pinned: it needs both cores).
- One line: reprofft.fft.fft of 1024 values against one CPLXSPEC call from C
  (thread CPU time per call, pinned); the difference is what the package adds.

Every figure is the median of R repetitions; numpy.fft's time is given for
comparison.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def c_figures(build, cpu, repetitions):
    command = ["taskset", "-c", str(cpu), str(build / "bench" / "python_lines_bench"),
               f"--benchmark_repetitions={repetitions}", "--benchmark_report_aggregates_only=true",
               "--benchmark_format=json"]
    print("$ " + " ".join(command), file=sys.stderr)
    report = json.loads(subprocess.run(command, check=True, capture_output=True, text=True).stdout)
    # CPU time of the process, which runs one thread: seconds per iteration.
    scale = {"ms": 1e-3, "us": 1e-6, "ns": 1e-9}
    return {e["run_name"].split("/")[0]: e["cpu_time"] * scale[e["time_unit"]]
            for e in report["benchmarks"] if e.get("aggregate_name") == "median"}


def python_figures(build, cpu, repetitions):
    """Runs in a child process so that the single-thread cases can be pinned."""
    code = f"""
import json, statistics, sys, time
import numpy as np
sys.path.insert(0, {str(ROOT / 'python')!r})
import reprofft.fft as rf

def median_time(call, loops, clock):
    samples = []
    for _ in range({repetitions}):
        start = clock()
        for _ in range(loops):
            call()
        samples.append((clock() - start) / loops)
    return statistics.median(samples)

rng = np.random.default_rng(1)
lines = rng.uniform(-1, 1, (4000, 256)) + 1j * rng.uniform(-1, 1, (4000, 256))
one = np.resize(lines, 1024)
rf.fft(lines); np.fft.fft(lines)
print(json.dumps({{
    "lines": median_time(lambda: rf.fft(lines), 3, time.thread_time),
    "lines_numpy": median_time(lambda: np.fft.fft(lines), 3, time.thread_time),
    "single": median_time(lambda: rf.fft(one), 2000, time.thread_time),
    "single_numpy": median_time(lambda: np.fft.fft(one), 2000, time.thread_time),
}}))
"""
    env = dict(os.environ, REPROFFT_LIBRARY_PATH=os.pathsep.join(
        str(build / d) for d in ("cplxspec", "realspec", "tests/python/python_native")))
    pinned = subprocess.run(["taskset", "-c", str(cpu), sys.executable, "-c", code], env=env,
                            check=True, capture_output=True, text=True)
    figures = json.loads(pinned.stdout)
    threads = f"""
import json, statistics, sys, time
import numpy as np
sys.path.insert(0, {str(ROOT / 'python')!r})
import reprofft.fft as rf
rng = np.random.default_rng(2)
x = rng.uniform(-1, 1, (8000, 1024)) + 1j * rng.uniform(-1, 1, (8000, 1024))
result = {{}}
for workers in (1, 2):
    rf.fft(x, workers=workers)
    samples = []
    for _ in range({repetitions}):
        start = time.perf_counter()
        rf.fft(x, workers=workers)
        samples.append(time.perf_counter() - start)
    result[workers] = statistics.median(samples)
print(json.dumps(result))
"""
    both = subprocess.run([sys.executable, "-c", threads], env=env, check=True,
                          capture_output=True, text=True)
    figures["workers"] = {int(k): v for k, v in json.loads(both.stdout).items()}
    return figures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build_dir", nargs="?", default=str(ROOT / "build" / "release"))
    parser.add_argument("--repetitions", type=int, default=7)
    parser.add_argument("--cpu", type=int, default=1)
    args = parser.parse_args()
    build = Path(args.build_dir).resolve()

    c = c_figures(build, args.cpu, args.repetitions)
    py = python_figures(build, args.cpu, args.repetitions)
    library_single = c["BM_CplxspecSingle"] - c["BM_CopySingle"]
    w1, w2 = py["workers"][1], py["workers"][2]
    print("| case | from C | reprofft.fft | ratio or difference | numpy.fft |")
    print("|---|---:|---:|---:|---:|")
    print(f"| (4000, 256) complex, last axis, workers=1 | {c['BM_CplxspecLines'] * 1e3:.2f} ms "
          f"(4000 CPLXSPEC calls) | {py['lines'] * 1e3:.2f} ms | "
          f"{py['lines'] / c['BM_CplxspecLines']:.2f}× | {py['lines_numpy'] * 1e3:.2f} ms |")
    print(f"| (8000, 1024) complex, workers=2 against workers=1 | – | {w2 * 1e3:.1f} ms "
          f"against {w1 * 1e3:.1f} ms | speed-up {w1 / w2:.2f}× | – |")
    print(f"| one line of 1024 | {library_single * 1e6:.2f} µs (one CPLXSPEC call) | "
          f"{py['single'] * 1e6:.2f} µs | +{(py['single'] - library_single) * 1e6:.2f} µs | "
          f"{py['single_numpy'] * 1e6:.2f} µs |")


if __name__ == "__main__":
    main()
