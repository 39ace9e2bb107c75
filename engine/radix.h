#ifndef SPECTRA_ENGINE_RADIX_H
#define SPECTRA_ENGINE_RADIX_H

#include <stdint.h>

namespace spectra {

// Smallest prime factor of n (n itself when n is prime), found by trial
// division with every integer from 2 up. The trial square is formed in 64 bits:
// for a prime near 2^31 it exceeds the 32-bit range before the search ends.
inline int32_t smallest_factor(int32_t n) {
  if (n < 4) return (n % 2 == 0) ? 2 : n;
  for (int32_t d = 2;; ++d) {
    if (n % d == 0) return d;
    int64_t next = int64_t(d) + 1;
    if (next * next > n) return n;
  }
}

}  // namespace spectra

#endif
