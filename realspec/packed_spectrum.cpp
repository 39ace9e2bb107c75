#include "packed_spectrum.h"

#include <stddef.h>

namespace spectra {

namespace {

// Element of P holding a_k for 1 <= k <= M; b_k follows it. For even n the
// half-sampling-rate term takes element 1, so the pairs start one later.
// The slot is never below k, which is what lets P and Re Y share an array.
inline int32_t cosine_slot(int32_t n, int32_t k) {
  return (n % 2 == 1) ? 2 * k - 1 : 2 * k;
}

}  // namespace

void pack_spectrum(int32_t n, double* re_packed, const double* im) {
  const int32_t m = (n - 1) / 2;
  // Elements 0 and 1 of P come from Re Y[0] and Re Y[n/2]; take them before
  // the pairs overwrite n/2.
  const double a_0 = re_packed[0] * 2.0;
  const double a_half = n % 2 == 0 ? re_packed[n / 2] * 2.0 : 0.0;
  // Downwards: the pair of k lands at or above k, where only the already
  // stored pairs of larger k were.
  for (int32_t k = m; k >= 1; --k) {
    const int32_t slot = cosine_slot(n, k);
    const double a_k = re_packed[k] * 2.0;
    re_packed[slot + 1] = im[k] * (-2.0);
    re_packed[slot] = a_k;
  }
  re_packed[0] = a_0;
  if (n % 2 == 0) re_packed[1] = a_half;
}

void unpack_spectrum(int32_t n, double* re_packed, double* im) {
  const int32_t m = (n - 1) / 2;
  const double re_0 = re_packed[0] * 0.5;
  const double re_half = n % 2 == 0 ? re_packed[1] * 0.5 : 0.0;
  // The imaginary parts first, while every sine coefficient is still there.
  // The mirror is the conjugate: the same product with its sign flipped,
  // not a second multiplication.
  im[0] = +0.0;
  if (n % 2 == 0) im[n / 2] = +0.0;
  for (int32_t k = 1; k <= m; ++k) {
    const double im_k = re_packed[cosine_slot(n, k) + 1] * (-0.5);
    im[k] = im_k;
    im[n - k] = -im_k;
  }
  // Upwards: Re Y[k] lands at k, below the cosine coefficients still unread.
  for (int32_t k = 1; k <= m; ++k) re_packed[k] = re_packed[cosine_slot(n, k)] * 0.5;
  re_packed[0] = re_0;
  if (n % 2 == 0) re_packed[n / 2] = re_half;
  for (int32_t k = 1; k <= m; ++k) re_packed[n - k] = re_packed[k];
}

}  // namespace spectra
