"""The packed real spectrum and numpy's rfft layout.

numpy.fft.rfft(x) holds F[0..N//2]; the packed spectrum holds a_k = 2 Re F[k]
and b_k = -2 Im F[k] in N doubles (b_0 and, for even N, b_{N/2} are not
stored). Both directions multiply by 2 or 1/2 only, which is exact barring
overflow and underflow. Like numpy.fft.irfft, both take the signal length `n`
explicitly: N//2 + 1 complex values fit two lengths.
"""
import numpy as np


def _check_length(n):
    if isinstance(n, bool) or not isinstance(n, (int, np.integer)) or n < 2:
        raise ValueError("n must be a whole number of at least 2, not %r" % (n,))
    return int(n)


def _pair_start(n):
    # a_1 sits at element 1 for odd n; for even n, element 1 holds a_{n/2}.
    return 1 if n % 2 else 2


def rfft_from_packed(packed, n):
    """The N//2 + 1 complex values numpy.fft.rfft gives, from a packed real
    spectrum of `n` doubles: F[k] = (a_k - i b_k) / 2."""
    n = _check_length(n)
    packed = np.asarray(packed)
    if packed.shape != (n,) or packed.dtype.kind not in "biuf":
        raise ValueError("a packed spectrum for n = %d is %d real values, not an array of "
                         "shape %s and type %s" % (n, n, packed.shape, packed.dtype))
    packed = packed.astype(np.float64)
    m = (n - 1) // 2
    start = _pair_start(n)
    spectrum = np.zeros(n // 2 + 1, dtype=np.complex128)
    spectrum.real[0] = packed[0] * 0.5
    spectrum.real[1:m + 1] = packed[start:start + 2 * m:2] * 0.5
    spectrum.imag[1:m + 1] = packed[start + 1:start + 2 * m:2] * -0.5
    if n % 2 == 0:
        spectrum.real[n // 2] = packed[1] * 0.5
    return spectrum


def packed_from_rfft(spectrum, n):
    """The packed real spectrum of `n` doubles from numpy.fft.rfft's N//2 + 1
    values: a_k = 2 Re F[k], b_k = -2 Im F[k]. The imaginary parts of F[0]
    and, for even n, F[n/2] (zero for real signals) are not stored."""
    n = _check_length(n)
    spectrum = np.asarray(spectrum)
    if spectrum.shape != (n // 2 + 1,) or spectrum.dtype.kind not in "biufc":
        raise ValueError("an rfft spectrum for n = %d is %d values, not an array of shape %s"
                         % (n, n // 2 + 1, spectrum.shape))
    spectrum = spectrum.astype(np.complex128)
    m = (n - 1) // 2
    start = _pair_start(n)
    packed = np.empty(n, dtype=np.float64)
    packed[0] = spectrum.real[0] * 2.0
    packed[start:start + 2 * m:2] = spectrum.real[1:m + 1] * 2.0
    packed[start + 1:start + 2 * m:2] = spectrum.imag[1:m + 1] * -2.0
    if n % 2 == 0:
        packed[1] = spectrum.real[n // 2] * 2.0
    return packed
