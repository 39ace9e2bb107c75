"""The two transforms on numpy arrays."""
import ctypes

import numpy as np

from ._contract import BAD_DIRECTION, BAD_LENGTH, MAX_LENGTH, NO_MEMORY, OK, SCRATCH_BYTES_PER_VALUE
from ._loader import routine

_double_p = ctypes.POINTER(ctypes.c_double)


def _direction(inverse):
    if inverse is True or inverse is False or isinstance(inverse, np.bool_):
        return -1 if inverse else 1
    raise ValueError("inverse must be True or False, not %r" % (inverse,))


def _one_dimensional(x, name):
    array = np.asarray(x)
    if array.ndim != 1:
        raise ValueError("%s takes a one-dimensional array, not one of shape %s"
                         % (name, array.shape))
    if array.dtype.kind not in "biufc":
        raise TypeError("%s takes numbers, not an array of %s" % (name, array.dtype))
    if array.size > MAX_LENGTH:
        raise ValueError("%s takes at most %d values, not %d" % (name, MAX_LENGTH, array.size))
    return array


def _fresh_doubles(values):
    # Always a new, contiguous float64 array: the library writes in place, and
    # the caller's array must stay as it was, whatever its type and strides.
    return np.array(values, dtype=np.float64, order="C", copy=True)


def _check(status, name, library, n):
    if status == OK:
        return
    if status == BAD_LENGTH:
        raise ValueError("%s needs at least 2 values, not %d" % (name, n))
    if status == BAD_DIRECTION:
        raise ValueError("%s: the direction was neither forward nor inverse" % name)
    if status == NO_MEMORY:
        raise MemoryError("%s: the %d bytes of scratch for %d values could not be had"
                          % (name, SCRATCH_BYTES_PER_VALUE[library] * n, n))
    raise RuntimeError("%s: unexpected status %d" % (name, status))


def complex_transform(x, inverse=False):
    """X[k] = sum_n x[n] exp(-2 pi i n k / N), or with +i for inverse=True;
    neither direction is scaled (numpy.fft.fft(x), and N * numpy.fft.ifft(x)).

    `x`: one-dimensional, real or complex, of any numeric type and strides; it
    is converted to complex128 and left unchanged. Returns a new complex128
    array. Raises ValueError for fewer than 2 values or a bad `inverse`,
    MemoryError when the transform's scratch memory cannot be had.
    """
    sign = _direction(inverse)
    array = _one_dimensional(x, "complex_transform")
    re = _fresh_doubles(array.real)
    im = _fresh_doubles(array.imag) if array.dtype.kind == "c" else np.zeros(array.size)
    n = ctypes.c_int32(array.size)
    status = ctypes.c_int32(-1)
    routine("cplxspec")(re.ctypes.data_as(_double_p), im.ctypes.data_as(_double_p),
                        ctypes.byref(n), ctypes.byref(ctypes.c_int32(sign)), ctypes.byref(status))
    _check(status.value, "complex_transform", "cplxspec", array.size)
    result = np.empty(array.size, dtype=np.complex128)
    # Copies of the library's bits; re + 1j * im would do arithmetic on them
    # (0 * im added to re changes signed zeros, and is NaN for infinite im).
    result.real = re
    result.imag = im
    return result


def real_transform(x, inverse=False):
    """Real samples to the packed real spectrum (forward), or back (inverse).

    Forward: N real samples give N doubles holding a_k = 2 Re F[k] and
    b_k = -2 Im F[k] for F = numpy.fft.rfft(x), packed as
    a_0, a_1, b_1, ..., a_M, b_M for odd N and a_0, a_{N/2}, a_1, b_1, ...
    for even N (M = (N-1)//2). Inverse: a packed spectrum gives 2N times the
    samples. Use rfft_from_packed / packed_from_rfft for numpy's layout.

    `x`: one-dimensional, real, of any numeric type and strides; converted to
    float64 and left unchanged. Returns a new float64 array. Raises ValueError
    for fewer than 2 values or a bad `inverse`, TypeError for complex input,
    MemoryError when the scratch memory cannot be had.
    """
    sign = _direction(inverse)
    array = _one_dimensional(x, "real_transform")
    if array.dtype.kind == "c":
        raise TypeError("real_transform takes real values; use complex_transform "
                        "for complex ones")
    data = _fresh_doubles(array)
    n = ctypes.c_int32(array.size)
    status = ctypes.c_int32(-1)
    routine("realspec")(data.ctypes.data_as(_double_p), ctypes.byref(n),
                        ctypes.byref(ctypes.c_int32(sign)), ctypes.byref(status))
    _check(status.value, "real_transform", "realspec", array.size)
    return data
