"""Agreement with numpy.fft, and the unscaled conventions.

Tolerance: the relative RMS difference from numpy.fft, ||y - y_numpy|| /
||y_numpy||, may be 8 * eps * (log2 N + p) for the largest prime factor p of N
(eps = 2**-53). The libraries' own error grows with log2 N for small factors
and with p for large ones (the angles of a radix-p butterfly reach 2*pi*p
before sine and cosine are taken), and numpy's result has its own error of
order eps * log2 N. Measured over N = 2..599, 1009, 1024, 4096, 4099, 8198,
16807, 30030, 44100, 48000, 65536 and 2**20, in all four directions and
layouts on random data: at most 3.45 * eps * (log2 N + p) (N = 485 = 5 * 97);
smooth lengths stay below 4.7 * eps * log2 N. The bound leaves a factor of
about 2.3 for other platforms' sine and cosine and numpy versions.
"""
import math

import numpy as np
import pytest

import reprofft

EPS = 2.0**-53
LENGTHS = list(range(2, 41)) + [64, 97, 100, 120, 243, 485, 1009, 1024, 4096, 44100, 65536]


def largest_prime_factor(n):
    p, largest = 2, 1
    while p * p <= n:
        while n % p == 0:
            largest, n = p, n // p
        p += 1
    return max(largest, n)


def assert_close(got, want, n):
    bound = 8 * EPS * (math.log2(n) + largest_prime_factor(n))
    error = np.linalg.norm(got - want) / np.linalg.norm(want)
    assert error <= bound, "N = %d: relative RMS error %.3g, bound %.3g" % (n, error, bound)


def signal(n, seed, complex_values=True):
    rng = np.random.default_rng(seed)
    x = rng.uniform(-1, 1, n)
    return x + 1j * rng.uniform(-1, 1, n) if complex_values else x


@pytest.mark.parametrize("n", LENGTHS)
def test_complex_transform_is_unscaled_fft(n):
    x = signal(n, n)
    assert_close(reprofft.complex_transform(x), np.fft.fft(x), n)
    assert_close(reprofft.complex_transform(x, inverse=True), n * np.fft.ifft(x), n)


@pytest.mark.parametrize("n", LENGTHS)
def test_real_transform_against_rfft(n):
    x = signal(n, n + 1000, complex_values=False)
    packed = reprofft.real_transform(x)
    assert_close(reprofft.rfft_from_packed(packed, n), np.fft.rfft(x), n)
    assert_close(packed, reprofft.packed_from_rfft(np.fft.rfft(x), n), n)
    spectrum = np.fft.rfft(x)
    rebuilt = reprofft.real_transform(reprofft.packed_from_rfft(spectrum, n), inverse=True)
    assert_close(rebuilt, 2 * n * np.fft.irfft(spectrum, n), n)


@pytest.mark.parametrize("n", [2, 3, 16, 45, 1009])
def test_round_trips_return_n_and_2n_times_the_input(n):
    x = signal(n, 7)
    assert_close(reprofft.complex_transform(reprofft.complex_transform(x), inverse=True), n * x, n)
    r = x.real
    assert_close(reprofft.real_transform(reprofft.real_transform(r), inverse=True), 2 * n * r, n)


def test_worked_values():
    # The samples 1, 2, 0, 0: F = 3, 1-2i, -1, 1+2i; packed a_0, a_2, a_1, b_1.
    got = reprofft.complex_transform([1, 2, 0, 0])
    np.testing.assert_allclose(got, [3, 1 - 2j, -1, 1 + 2j], atol=1e-15)
    np.testing.assert_allclose(reprofft.real_transform([1, 2, 0, 0]), [6, -2, 2, 4], atol=1e-15)
    # The sign of the exponent: a positive-frequency tone lands at k = 1.
    tone = np.exp(2j * np.pi * np.arange(8) / 8)
    assert np.argmax(np.abs(reprofft.complex_transform(tone))) == 1
    assert np.argmax(np.abs(reprofft.complex_transform(tone, inverse=True))) == 7
