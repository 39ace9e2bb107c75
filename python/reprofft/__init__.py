"""Discrete Fourier transforms, bit for bit those of the cplxspec and realspec
libraries, on numpy arrays.

- ``reprofft.fft``: numpy.fft's functions (and a scipy.fft backend) whose
  every line is one call of the libraries; see that module for the bits.
- ``complex_transform(x)`` is numpy.fft.fft(x) (same sign of the exponent);
  ``complex_transform(X, inverse=True)`` is ``len(X) * numpy.fft.ifft(X)``,
  so a round trip returns N times the input.
- ``real_transform(x)`` returns the packed real spectrum of N doubles: the
  cosine coefficients a_k = 2 Re F[k] and sine coefficients b_k = -2 Im F[k]
  of F = numpy.fft.rfft(x), in the libraries' element order;
  ``real_transform(p, inverse=True)`` rebuilds 2N times the samples.
  ``rfft_from_packed`` and ``packed_from_rfft`` convert between that layout
  and numpy's rfft layout.

The libraries are found on first use: see ``load_libraries``.
"""
from . import fft
from ._loader import ENVIRONMENT_VARIABLE, load_libraries, loaded_files
from .rfft_layout import packed_from_rfft, rfft_from_packed
from .transforms import complex_transform, real_transform

__all__ = [
    "fft",
    "complex_transform",
    "real_transform",
    "rfft_from_packed",
    "packed_from_rfft",
    "load_libraries",
    "loaded_files",
    "ENVIRONMENT_VARIABLE",
]
__version__ = "1.0.0"
