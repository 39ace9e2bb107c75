#ifndef SPECTRA_REALSPEC_PACKED_SPECTRUM_H
#define SPECTRA_REALSPEC_PACKED_SPECTRUM_H

#include <stdint.h>

namespace spectra {

// Conversions between the packed real spectrum P (n doubles) and a complex
// sequence Y of n values held split: real parts in one array, imaginary parts
// in another. P shares its array with the real parts, so the transform needs
// no copy of its own in either direction. Each stored value is one product
// with 2.0, -2.0, 0.5 or -0.5, which is exact barring overflow and underflow.
//
// Layout (M = (n-1)/2 rounded down), a_k = 2 Re Y[k], b_k = -2 Im Y[k]:
//   odd n:  P = a_0, a_1, b_1, a_2, b_2, ..., a_M, b_M
//   even n: P = a_0, a_{n/2}, a_1, b_1, ..., a_M, b_M

// re_packed holds Re Y on entry and P on return. Reads only Y[0 .. n/2];
// the upper half and the imaginary parts of Y[0] and (even n) Y[n/2] are
// ignored.
void pack_spectrum(int32_t n, double* re_packed, const double* im);

// re_packed holds P on entry and Re Y on return; im receives Im Y. Writes all
// of Y: the lower half from P, the upper half as its conjugate mirror, and
// +0.0 imaginary parts at 0 and (even n) n/2.
void unpack_spectrum(int32_t n, double* re_packed, double* im);

}  // namespace spectra

#endif
