#ifndef SPECTRA_ENGINE_STATUS_H
#define SPECTRA_ENGINE_STATUS_H

#include <stdint.h>

namespace spectra {

// Status values written to IERR by both entries.
enum : int32_t {
  kStatusOk = 0,
  kStatusBadLength = 1,     // N < 2
  kStatusBadDirection = 2,  // ISIGN neither +1 nor -1
  kStatusNoMemory = 3,      // scratch could not be obtained
};

// The two argument checks, in their fixed order: N first, and ISIGN is not
// even read when N is already bad.
inline int32_t check_arguments(const int32_t* N, const int32_t* ISIGN) {
  if (*N < 2) return kStatusBadLength;
  const int32_t isign = *ISIGN;
  if (isign != 1 && isign != -1) return kStatusBadDirection;
  return kStatusOk;
}

// Angle step of a whole transform: the double nearest 2*pi divided by N in one
// rounded division, with the sign of the exponent (negative for ISIGN = +1).
inline double angle_step(int32_t n, int32_t isign) {
  const double base = 6.283185307179586 / double(n);
  return isign == 1 ? -base : base;
}

}  // namespace spectra

#endif
