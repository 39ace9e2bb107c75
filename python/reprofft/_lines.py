"""Many lines of one length in one call of the compiled helper (see
native/lines.h): the loop over lines runs outside the interpreter, without
the GIL, split across `workers` threads. Each function takes an array whose
last axis holds the lines and returns a new array."""
import operator
import os

import numpy as np

from ._contract import MAX_LENGTH, NO_MEMORY, OK, SCRATCH_BYTES_PER_VALUE
from ._loader import helper, routine_address


def thread_count(workers):
    """scipy.fft's `workers`: None for one thread, a positive count, or a
    negative one counted back from os.cpu_count() (-1 for all)."""
    if workers is None:
        return 1
    workers = operator.index(workers)
    if workers == 0:
        raise ValueError("workers must not be zero")
    if workers < 0:
        cpus = os.cpu_count() or 1
        if workers < -cpus:
            raise ValueError("workers value out of range; got %d, must not be less than %d"
                             % (workers, -cpus))
        workers += cpus + 1
    return workers


def _rows(a, dtype):
    """`a` as rows of `dtype` that the helper can read in place, and the row
    stride in doubles: C-contiguous arrays of that type as they are, 2-D ones
    with contiguous rows (a slice of a wider array) by their row stride;
    anything else converted and copied in one pass."""
    if a.dtype == dtype and a.flags.aligned:
        if a.flags.c_contiguous:
            return a, a.shape[-1] * (a.itemsize // 8)
        if a.ndim == 2 and a.strides[1] == a.itemsize and a.strides[0] % 8 == 0:
            return a, a.strides[0] // 8
    a = np.ascontiguousarray(a, dtype=dtype)
    return a, a.shape[-1] * (a.itemsize // 8)


def check_length(n):
    if n > MAX_LENGTH:
        raise ValueError("the libraries take at most %d values per line, not %d"
                         % (MAX_LENGTH, n))


def _check(status, library, n):
    if status == OK:
        return
    if status == NO_MEMORY:
        raise MemoryError("the memory to transform a line of %d values could not be had "
                          "(%d bytes of scratch in the library, %d more for a complex line here)"
                          % (n, SCRATCH_BYTES_PER_VALUE[library] * n, 16 * n))
    raise RuntimeError("unexpected status %d from a line of %d values" % (status, n))


def complex_lines(a, isign, scale, workers):
    """Lines (converted to complex128) of length >= 2 to their CPLXSPEC transforms, times
    `scale` unless it is 1."""
    n = a.shape[-1]
    threads = thread_count(workers)
    out = np.empty(a.shape, dtype=np.complex128)
    if out.size:
        rows, stride = _rows(a, np.complex128)
        status = helper().reprofft_complex_lines(
            routine_address("cplxspec"), rows.ctypes.data, stride, out.ctypes.data,
            out.size // n, n, isign, scale, threads)
        _check(status, "cplxspec", n)
    return out


def real_forward_lines(a, half, workers):
    """Real lines (converted to float64) of length n >= 2 to n//2 + 1 complex values each:
    REALSPEC's packed spectrum, a_k times `half`, b_k times -`half`."""
    n = a.shape[-1]
    threads = thread_count(workers)
    out = np.empty(a.shape[:-1] + (n // 2 + 1,), dtype=np.complex128)
    if out.size:
        rows, stride = _rows(a, np.float64)
        status = helper().reprofft_real_forward_lines(
            routine_address("realspec"), rows.ctypes.data, stride, out.ctypes.data,
            out.size // (n // 2 + 1), n, half, threads)
        _check(status, "realspec", n)
    return out


def real_inverse_lines(a, n, half, workers):
    """Lines (converted to complex128) of n//2 + 1 values (numpy's rfft layout) to n >= 2
    real samples each: REALSPEC's inverse of the packed spectrum, times
    `half`."""
    threads = thread_count(workers)
    out = np.empty(a.shape[:-1] + (n,), dtype=np.float64)
    if out.size:
        rows, stride = _rows(a, np.complex128)
        status = helper().reprofft_real_inverse_lines(
            routine_address("realspec"), rows.ctypes.data, stride, out.ctypes.data,
            out.size // n, n, half, threads)
        _check(status, "realspec", n)
    return out
