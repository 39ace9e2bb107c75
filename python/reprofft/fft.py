"""numpy.fft's functions, computed by cplxspec and realspec.

Function for function and argument for argument numpy.fft's (``n``,
``axis``/``axes``, ``s``, ``norm`` = "backward", "ortho" or "forward"), with
numpy's errors, output types (complex128, float64) and shapes, plus one
keyword, ``workers``: how many threads share the lines of one call (scipy.fft's
meaning: None for one, -1 for all cores). The result does not depend on it.
``fftfreq``, ``rfftfreq``, ``fftshift`` and ``ifftshift`` are numpy's own.

The bits of every result are fixed:

- ``fft``, ``ifft``: each line along ``axis`` (cut or padded with zeros to
  ``n``, converted to complex128) is CPLXSPEC of that line, direction +1 for
  fft and -1 for ifft; then, unless the normalisation factor is 1, each value
  is multiplied once by it: 1/n (ifft "backward", fft "forward") or
  1/sqrt(n) ("ortho"), the factor formed as numpy forms it.
- ``rfft``: each line (converted to float64) is REALSPEC's forward packed
  spectrum; F[k] = a_k * h - i * b_k * h with h = 0.5 times the factor, one
  rounded multiplication per part (for "backward" only the halving, exact
  but for subnormal results); Im F[0] and, for even n, Im F[n/2] are +0.0.
- ``irfft``: each line, cut or padded to n//2 + 1 values, is packed as
  a_k = 2 Re F[k], b_k = -2 Im F[k] (exact barring overflow; Im F[0] and,
  for even n, Im F[n/2] are not used, as numpy does not use them), put
  through REALSPEC's inverse, and each sample multiplied by 0.5 times the
  factor (REALSPEC's inverse returns twice the sum).
- ``hfft(a)`` is ``irfft(conj(a))`` and ``ihfft(a)`` is ``conj(rfft(a))``, with
  "backward" and "forward" swapped, as numpy defines them; conjugation is
  exact.
- ``fftn``, ``ifftn``, ``fft2``, ``ifft2``: the 1-D transform along each of
  ``axes``, the last first, each line with its own factor (numpy's order).
  ``rfftn``/``rfft2``: rfft along the last of ``axes``, then fft along the
  others in the order given; ``irfftn``/``irfft2``: ifft along all but the
  last in the order given, then irfft along the last (numpy's order).
  ``hfftn``, ``ihfftn``, ``hfft2``, ``ihfft2`` (scipy.fft's, not in numpy.fft)
  are ``irfftn(conj(a))`` and ``conj(rfftn(a))`` with the normalisation
  swapped.
- A line of length 1, which the libraries refuse, is the identity, done
  here: the transform of one value is that value, and every factor is 1.

This module is also a scipy.fft backend: ``scipy.fft.set_backend(reprofft.fft)``
sends scipy.fft's fft family here (see ``__ua_function__``).
"""
import numpy as np
from numpy.fft import fftfreq, fftshift, ifftshift, rfftfreq

try:
    from numpy.lib.array_utils import normalize_axis_index
except ImportError:  # numpy before 2.0
    from numpy.core.multiarray import normalize_axis_index

from . import _lines

__all__ = ["fft", "ifft", "rfft", "irfft", "hfft", "ihfft", "fft2", "ifft2", "fftn", "ifftn",
           "rfft2", "irfft2", "rfftn", "irfftn", "hfft2", "ihfft2", "hfftn", "ihfftn",
           "fftfreq", "rfftfreq", "fftshift", "ifftshift"]


def _get_forward_norm(n, norm):
    if n < 1:
        raise ValueError(f"Invalid number of FFT data points ({n}) specified.")
    if norm is None or norm == "backward":
        return 1
    if norm == "ortho":
        return np.sqrt(n)
    if norm == "forward":
        return n
    raise ValueError(f'Invalid norm value {norm}; should be "backward",'
                     '"ortho" or "forward".')


def _get_backward_norm(n, norm):
    if n < 1:
        raise ValueError(f"Invalid number of FFT data points ({n}) specified.")
    if norm is None or norm == "backward":
        return n
    if norm == "ortho":
        return np.sqrt(n)
    if norm == "forward":
        return 1
    raise ValueError(f'Invalid norm value {norm}; should be "backward", '
                     '"ortho" or "forward".')


_SWAP_DIRECTION = {"backward": "forward", None: "forward", "ortho": "ortho", "forward": "backward"}


def _swap_direction(norm):
    try:
        return _SWAP_DIRECTION[norm]
    except KeyError:
        raise ValueError(f'Invalid norm value {norm}; should be "backward", '
                         '"ortho" or "forward".') from None


def _execute(a, is_real, is_forward, n, factor, workers):
    """The lines along the last axis of `a`; `n` is the output length of a
    real inverse transform."""
    if is_real and not is_forward:
        if n == 1:
            return np.asarray(a, dtype=np.complex128).real.copy()
        return _lines.real_inverse_lines(a, int(n), 0.5 * factor, workers)
    if a.shape[-1] == 1:
        if is_real:
            return np.asarray(a, dtype=np.float64).astype(np.complex128)
        return np.array(a, dtype=np.complex128)
    if is_real:
        return _lines.real_forward_lines(a, 0.5 * factor, workers)
    return _lines.complex_lines(a, 1 if is_forward else -1, factor, workers)


def _raw_fft(a, n, axis, is_real, is_forward, inv_norm, workers):
    axis = normalize_axis_index(axis, a.ndim)
    if n is None:
        n = a.shape[axis]
    _lines.check_length(n)
    factor = float(1 / inv_norm)
    # A real inverse transform reads n//2 + 1 values of each line, so the
    # lines are cut or padded to that many (numpy pads to n and reads as many).
    kept = n // 2 + 1 if is_real and not is_forward else n
    if a.shape[axis] != kept:
        s = list(a.shape)
        index = [slice(None)] * len(s)
        if s[axis] > kept:
            index[axis] = slice(0, kept)
            a = a[tuple(index)]
        else:
            index[axis] = slice(0, s[axis])
            s[axis] = kept
            z = np.zeros(s, a.dtype.char)
            z[tuple(index)] = a
            a = z
    if axis == a.ndim - 1:
        return _execute(a, is_real, is_forward, n, factor, workers)
    r = _execute(np.swapaxes(a, axis, -1), is_real, is_forward, n, factor, workers)
    return np.swapaxes(r, axis, -1)


def fft(a, n=None, axis=-1, norm=None, *, workers=None):
    """numpy.fft.fft: each line is CPLXSPEC of it (direction +1), then times
    the factor unless it is 1."""
    a = np.asarray(a)
    if n is None:
        n = a.shape[axis]
    inv_norm = _get_forward_norm(n, norm)
    return _raw_fft(a, n, axis, False, True, inv_norm, workers)


def ifft(a, n=None, axis=-1, norm=None, *, workers=None):
    """numpy.fft.ifft: each line is CPLXSPEC of it (direction -1), then times
    the factor (1/n for "backward") unless it is 1."""
    a = np.asarray(a)
    if n is None:
        n = a.shape[axis]
    inv_norm = _get_backward_norm(n, norm)
    return _raw_fft(a, n, axis, False, False, inv_norm, workers)


def rfft(a, n=None, axis=-1, norm=None, *, workers=None):
    """numpy.fft.rfft: each line is REALSPEC's packed spectrum of it, the
    coefficients times +-0.5 times the factor."""
    a = np.asarray(a)
    if n is None:
        n = a.shape[axis]
    inv_norm = _get_forward_norm(n, norm)
    return _raw_fft(a, n, axis, True, True, inv_norm, workers)


def irfft(a, n=None, axis=-1, norm=None, *, workers=None):
    """numpy.fft.irfft: each line is packed, put through REALSPEC's inverse,
    and the samples multiplied by 0.5 times the factor (1/n for "backward")."""
    a = np.asarray(a)
    if n is None:
        n = (a.shape[axis] - 1) * 2
    inv_norm = _get_backward_norm(n, norm)
    return _raw_fft(a, n, axis, True, False, inv_norm, workers)


def hfft(a, n=None, axis=-1, norm=None, *, workers=None):
    """numpy.fft.hfft: irfft of the conjugate, normalisation swapped."""
    a = np.asarray(a)
    if n is None:
        n = (a.shape[axis] - 1) * 2
    new_norm = _swap_direction(norm)
    return irfft(np.conjugate(a), n, axis, norm=new_norm, workers=workers)


def ihfft(a, n=None, axis=-1, norm=None, *, workers=None):
    """numpy.fft.ihfft: the conjugate of rfft, normalisation swapped."""
    a = np.asarray(a)
    if n is None:
        n = a.shape[axis]
    new_norm = _swap_direction(norm)
    return np.conjugate(rfft(a, n, axis, norm=new_norm, workers=workers))


def _cook_nd_args(a, s=None, axes=None, invreal=0):
    if s is None:
        shapeless = 1
        if axes is None:
            s = list(a.shape)
        else:
            s = np.take(a.shape, axes)
    else:
        shapeless = 0
    s = list(s)
    if axes is None:
        axes = list(range(-len(s), 0))
    if len(s) != len(axes):
        raise ValueError("Shape and axes have different lengths.")
    if invreal and shapeless:
        s[-1] = (a.shape[axes[-1]] - 1) * 2
    return s, axes


def _raw_fftnd(a, s, axes, function, norm, workers):
    a = np.asarray(a)
    s, axes = _cook_nd_args(a, s, axes)
    for ii in reversed(range(len(axes))):
        a = function(a, n=s[ii], axis=axes[ii], norm=norm, workers=workers)
    return a


def fftn(a, s=None, axes=None, norm=None, *, workers=None):
    """numpy.fft.fftn: fft along each of `axes`, the last first."""
    return _raw_fftnd(a, s, axes, fft, norm, workers)


def ifftn(a, s=None, axes=None, norm=None, *, workers=None):
    """numpy.fft.ifftn: ifft along each of `axes`, the last first."""
    return _raw_fftnd(a, s, axes, ifft, norm, workers)


def fft2(a, s=None, axes=(-2, -1), norm=None, *, workers=None):
    """numpy.fft.fft2: fft along axes[1], then axes[0]."""
    return _raw_fftnd(a, s, axes, fft, norm, workers)


def ifft2(a, s=None, axes=(-2, -1), norm=None, *, workers=None):
    """numpy.fft.ifft2: ifft along axes[1], then axes[0]."""
    return _raw_fftnd(a, s, axes, ifft, norm, workers)


def rfftn(a, s=None, axes=None, norm=None, *, workers=None):
    """numpy.fft.rfftn: rfft along the last of `axes`, then fft along the
    others in the order given."""
    a = np.asarray(a)
    s, axes = _cook_nd_args(a, s, axes)
    a = rfft(a, s[-1], axes[-1], norm, workers=workers)
    for ii in range(len(axes) - 1):
        a = fft(a, s[ii], axes[ii], norm, workers=workers)
    return a


def rfft2(a, s=None, axes=(-2, -1), norm=None, *, workers=None):
    """numpy.fft.rfft2: rfft along axes[1], then fft along axes[0]."""
    return rfftn(a, s, axes, norm, workers=workers)


def irfftn(a, s=None, axes=None, norm=None, *, workers=None):
    """numpy.fft.irfftn: ifft along all but the last of `axes` in the order
    given, then irfft along the last."""
    a = np.asarray(a)
    s, axes = _cook_nd_args(a, s, axes, invreal=1)
    for ii in range(len(axes) - 1):
        a = ifft(a, s[ii], axes[ii], norm, workers=workers)
    return irfft(a, s[-1], axes[-1], norm, workers=workers)


def irfft2(a, s=None, axes=(-2, -1), norm=None, *, workers=None):
    """numpy.fft.irfft2: ifft along axes[0], then irfft along axes[1]."""
    return irfftn(a, s, axes, norm, workers=workers)


def hfftn(a, s=None, axes=None, norm=None, *, workers=None):
    """scipy.fft.hfftn: irfftn of the conjugate, normalisation swapped."""
    new_norm = _swap_direction(norm)
    return irfftn(np.conjugate(np.asarray(a)), s, axes, new_norm, workers=workers)


def ihfftn(a, s=None, axes=None, norm=None, *, workers=None):
    """scipy.fft.ihfftn: the conjugate of rfftn, normalisation swapped."""
    new_norm = _swap_direction(norm)
    return np.conjugate(rfftn(a, s, axes, new_norm, workers=workers))


def hfft2(a, s=None, axes=(-2, -1), norm=None, *, workers=None):
    """scipy.fft.hfft2: hfftn over two axes."""
    return hfftn(a, s, axes, norm, workers=workers)


def ihfft2(a, s=None, axes=(-2, -1), norm=None, *, workers=None):
    """scipy.fft.ihfft2: ihfftn over two axes."""
    return ihfftn(a, s, axes, norm, workers=workers)


# The scipy.fft backend protocol (uarray): scipy hands every call of one of its
# multimethods here; what is not ours comes back as NotImplemented.
__ua_domain__ = "numpy.scipy.fft"


def __ua_function__(method, args, kwargs):
    from ._scipy_backend import dispatch
    return dispatch(method, args, kwargs)
