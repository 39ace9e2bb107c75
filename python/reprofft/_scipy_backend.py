"""scipy.fft's fft family through reprofft.fft, for the uarray protocol that
``scipy.fft.set_backend(reprofft.fft)`` and ``set_global_backend`` use.

scipy's signatures are taken as they are: ``overwrite_x`` is accepted (the
input is never overwritten), ``workers`` None means scipy's current default
(``scipy.fft.set_workers``), and a ``plan`` raises NotImplementedError, as
scipy's own functions do. What scipy does differently from numpy is kept: real
transforms refuse complex input with TypeError, and the result has scipy's
type: single precision for float16, float32 and complex64 input, long double
for long double input. The libraries compute in double, so those results are
the double results rounded once to single, or widened exactly to long
double. Every other function (dct, dst, fht, ...) is NotImplemented, so scipy
falls back to another backend or raises, as scipy.fft.set_backend documents.
"""
import numpy as np

from . import fft as _fft

_SINGLE = (np.float16, np.float32, np.complex64)
_LONG = (np.longdouble, np.clongdouble)


def _result_type(x, result):
    if x.dtype.type in _SINGLE:
        return np.complex64 if result.dtype.kind == "c" else np.float32
    if x.dtype.type in _LONG:
        return np.clongdouble if result.dtype.kind == "c" else np.longdouble
    return result.dtype


def _run(function, real_input, x, plan, workers, arguments):
    if plan is not None:
        raise NotImplementedError("Passing a precomputed plan is not yet "
                                  "supported by scipy.fft functions")
    x = np.asarray(x)
    if real_input and np.iscomplexobj(x):
        raise TypeError("x must be a real sequence")
    if workers is None:
        from scipy.fft import get_workers
        workers = get_workers()
    result = function(x, workers=workers, **arguments)
    return result.astype(_result_type(x, result), copy=False)


def _one_dimensional(function, real_input=False):
    def call(x, n=None, axis=-1, norm=None, overwrite_x=False, workers=None, *, plan=None):
        return _run(function, real_input, x, plan, workers, dict(n=n, axis=axis, norm=norm))
    call.__name__ = function.__name__
    return call


def _n_dimensional(function, default_axes, real_input=False):
    def call(x, s=None, axes=default_axes, norm=None, overwrite_x=False, workers=None, *,
             plan=None):
        return _run(function, real_input, x, plan, workers, dict(s=s, axes=axes, norm=norm))
    call.__name__ = function.__name__
    return call


_FAMILY = {
    call.__name__: call for call in [
        _one_dimensional(_fft.fft),
        _one_dimensional(_fft.ifft),
        _one_dimensional(_fft.rfft, real_input=True),
        _one_dimensional(_fft.irfft),
        _one_dimensional(_fft.hfft),
        _one_dimensional(_fft.ihfft, real_input=True),
        _n_dimensional(_fft.fft2, (-2, -1)),
        _n_dimensional(_fft.ifft2, (-2, -1)),
        _n_dimensional(_fft.rfft2, (-2, -1), real_input=True),
        _n_dimensional(_fft.irfft2, (-2, -1)),
        _n_dimensional(_fft.hfft2, (-2, -1)),
        _n_dimensional(_fft.ihfft2, (-2, -1), real_input=True),
        _n_dimensional(_fft.fftn, None),
        _n_dimensional(_fft.ifftn, None),
        _n_dimensional(_fft.rfftn, None, real_input=True),
        _n_dimensional(_fft.irfftn, None),
        _n_dimensional(_fft.hfftn, None),
        _n_dimensional(_fft.ihfftn, None, real_input=True),
    ]
}


def dispatch(method, args, kwargs):
    """One call of scipy.fft's multimethod `method`: ours, or NotImplemented."""
    call = _FAMILY.get(getattr(method, "__name__", None))
    if call is None:
        return NotImplemented
    return call(*args, **kwargs)
