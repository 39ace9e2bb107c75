#!/usr/bin/env python3
"""Shows that a math-library setting selects another sine and cosine.

Usage: check_libm_variant.py PROBE NAME=VALUE

Runs PROBE (see libm_variant_probe.cpp) as it is and with NAME=VALUE in its
environment, and passes when some angle gets different bits, printing the
first one. Identical output fails on a processor that has the features the
setting switches off (the setting was ignored), and is a skip (77) elsewhere.
"""
import os
import subprocess
import sys

SKIP = 77


def probe(path, extra_env):
    env = dict(os.environ)
    env.pop("GLIBC_TUNABLES", None)
    env.update(extra_env)
    return subprocess.run([path], check=True, capture_output=True, text=True,
                          env=env).stdout.splitlines()


def cpu_flags():
    try:
        with open("/proc/cpuinfo") as info:
            for line in info:
                if line.startswith("flags"):
                    return set(line.split(":", 1)[1].split())
    except OSError:
        pass
    return set()


def main():
    path, setting = sys.argv[1], sys.argv[2]
    name, value = setting.split("=", 1)
    default = probe(path, {})
    switched = probe(path, {name: value})
    if len(default) != len(switched) or not default:
        print("probe output is malformed")
        return 1
    differing = [(a, b) for a, b in zip(default, switched) if a != b]
    if differing:
        a, b = differing[0]
        angle, sin_a, cos_a = a.split()
        _, sin_b, cos_b = b.split()
        print(f"{setting} changes {len(differing)} of {len(default)} angles; first: "
              f"angle {angle}: sin {sin_a} -> {sin_b}, cos {cos_a} -> {cos_b}")
        return 0
    if {"avx2", "fma"} <= cpu_flags():
        print(f"{setting} changed nothing on a processor with AVX2 and FMA: ignored")
        return 1
    print(f"{setting} changed nothing; this processor lacks AVX2 or FMA anyway")
    return SKIP


if __name__ == "__main__":
    sys.exit(main())
