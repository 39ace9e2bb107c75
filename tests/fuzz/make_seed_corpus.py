#!/usr/bin/env python3
"""Writes the hand-made seeds of both fuzz targets (see fuzz_input.h for the
layout). Run from anywhere; rewrites tests/fuzz/corpus/{cplxspec,realspec}
(the inputs fuzzing found live beside them, in *-found, and are kept)."""
import math
import pathlib
import random
import struct

HERE = pathlib.Path(__file__).resolve().parent

FORWARD, INVERSE, RAW = 0x00, 0x80, 0xF0
DEFAULT, FTZ, DAZ, FAST_MATH, DOWN, UP, TOWARD_ZERO, UNMASKED = range(8)


def length_code(n):
    if 2 <= n <= 256:
        return n - 2
    if 257 <= n <= 2656:
        return 0xC000 + (n - 257 - 0xC000 % 2400) % 2400
    raise ValueError(n)


def bad_length_code(index):
    return 0xFFF0 + index


def seed(code, direction=FORWARD, mode=DEFAULT, raw=0, values=()):
    header = struct.pack("<HBBi", code, direction, mode, raw)
    return header + b"".join(struct.pack("<d", v) for v in values)


def nan_with_payload(payload, sign=0):
    return struct.unpack("<d", struct.pack("<Q", (sign << 63) | 0x7FF8000000000000 | payload))[0]


SPECIALS = [math.nan, nan_with_payload(0x12345), nan_with_payload(1, 1), math.inf, -math.inf,
            0.0, -0.0, 5e-324, -2.5e-310, 2.2250738585072014e-308, 1.7976931348623157e308,
            -1e300]


def seeds():
    rng = random.Random(2024)
    uniform = [rng.uniform(-1, 1) for _ in range(64)]
    tiny = [rng.uniform(-1, 1) * 1e-310 for _ in range(32)]
    return {
        "n2_forward_counting": seed(length_code(2), values=[1, 2, 3, 4]),
        "n3_inverse": seed(length_code(3), INVERSE, values=[0, 1, 0, 0, 0, 0]),
        "n4_impulse": seed(length_code(4), values=[1, 0, 0, 0, 0, 0, 0, 0]),
        "n12_specials": seed(length_code(12), values=SPECIALS),
        "n97_prime_uniform": seed(length_code(97), INVERSE, values=uniform),
        "n64_subnormals_flush_to_zero": seed(length_code(64), FORWARD, FTZ, values=tiny),
        "n30_subnormals_denormals_are_zero": seed(length_code(30), INVERSE, DAZ, values=tiny),
        "n210_fast_math_host": seed(length_code(210), FORWARD, FAST_MATH, values=uniform + tiny),
        "n49_round_down": seed(length_code(49), INVERSE, DOWN, values=uniform),
        "n256_round_up": seed(length_code(256), FORWARD, UP, values=uniform),
        "n25_round_toward_zero": seed(length_code(25), INVERSE, TOWARD_ZERO, values=uniform),
        "n16_overflow_unmasked": seed(length_code(16), FORWARD, UNMASKED,
                                      values=[1.7e308, -1.7e308, 1e308, math.inf]),
        "n2048_largest_on_stack": seed(length_code(2048), INVERSE, values=uniform),
        "n2049_first_mapped": seed(length_code(2049), FORWARD, values=SPECIALS + uniform),
        "n2310_many_primes": seed(length_code(2310), INVERSE, values=uniform),
        "bad_n1": seed(bad_length_code(0), values=uniform[:4]),
        "bad_n0_bad_isign": seed(bad_length_code(1), RAW, raw=7, values=SPECIALS),
        "bad_n_most_negative": seed(bad_length_code(10), values=SPECIALS),
        "bad_isign0": seed(length_code(8), RAW, raw=0, values=SPECIALS),
        "bad_isign2": seed(length_code(300), RAW, raw=2, values=uniform),
        "bad_isign_most_negative": seed(length_code(5), RAW, raw=-(2**31), values=SPECIALS),
        "raw_isign_minus1": seed(length_code(6), RAW, raw=-1, values=uniform),
        "empty_data": seed(length_code(10)),
    }


def main():
    for library in ("cplxspec", "realspec"):
        folder = HERE / "corpus" / library
        folder.mkdir(parents=True, exist_ok=True)
        for old in folder.iterdir():
            old.unlink()
        for name, data in seeds().items():
            (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
