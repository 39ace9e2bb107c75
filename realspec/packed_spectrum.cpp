#include "packed_spectrum.h"

#include <stddef.h>

namespace spectra {

namespace {

// Element of P holding a_k for 1 <= k <= M; b_k follows it. For even n the
// half-sampling-rate term takes element 1, so the pairs start one later.
inline int32_t cosine_slot(int32_t n, int32_t k) {
  return (n % 2 == 1) ? 2 * k - 1 : 2 * k;
}

}  // namespace

void pack_spectrum(int32_t n, const double* y, double* packed) {
  const int32_t m = (n - 1) / 2;
  packed[0] = y[0] * 2.0;
  if (n % 2 == 0) packed[1] = y[n] * 2.0;  // re of Y[n/2]
  for (int32_t k = 1; k <= m; ++k) {
    const int32_t slot = cosine_slot(n, k);
    packed[slot] = y[2 * k] * 2.0;
    packed[slot + 1] = y[2 * k + 1] * (-2.0);
  }
}

void unpack_spectrum(int32_t n, const double* packed, double* y) {
  const int32_t m = (n - 1) / 2;
  y[0] = packed[0] * 0.5;
  y[1] = +0.0;
  if (n % 2 == 0) {
    y[n] = packed[1] * 0.5;
    y[n + 1] = +0.0;
  }
  for (int32_t k = 1; k <= m; ++k) {
    const int32_t slot = cosine_slot(n, k);
    const double re = packed[slot] * 0.5;
    const double im = packed[slot + 1] * (-0.5);
    y[2 * k] = re;
    y[2 * k + 1] = im;
    // The mirror is the conjugate: the same product with its sign flipped,
    // not a second multiplication. Its index reaches 2n - 2, past the 32-bit
    // range from n = 2^30 on.
    const size_t mirror = 2 * size_t(n - k);
    y[mirror] = re;
    y[mirror + 1] = -im;
  }
}

}  // namespace spectra
