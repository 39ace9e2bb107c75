#ifndef SPECTRA_RUNTIME_STATUS_H
#define SPECTRA_RUNTIME_STATUS_H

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

}  // namespace spectra

#endif
