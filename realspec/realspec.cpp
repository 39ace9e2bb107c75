#include "realspec.h"

#include "fp_environment.h"
#include "mixradix.h"
#include "packed_spectrum.h"
#include "plan.h"
#include "scratch.h"
#include "status.h"

namespace {

// Scratch: X holds the real parts of the data the passes alternate with, an
// array of n doubles the imaginary parts, and n more values (split) the other
// array; then the radix-2 table.
spectra::ScratchNeed scratch_need(int32_t n, const double* x) {
  return {16 * size_t(n), 8 * size_t(n), sizeof(double) * spectra::twiddle_table_doubles(n),
          sizeof(double) * spectra::least_twiddle_table_doubles(n), x};
}

// The full complex transform of length n: the symmetry of real data is not
// used, so the bits are those of the complex procedure. As in the complex
// entry, the first level is one engine call of the full length. The packed
// spectrum is read and written in X where it is (see packed_spectrum.h).
void transform(double* X, int32_t n, int32_t isign, double* work, double* im,
               double* table, size_t table_doubles) {
  // Indices run in size_t, as everywhere else the length meets memory.
  const size_t count = size_t(n);
  if (isign == 1) {
    for (size_t p = 0; p < count; ++p) im[p] = +0.0;
  } else {
    spectra::unpack_spectrum(n, X, im);
  }
  spectra::transform_split(n, spectra::angle_step(n, isign), X, im, work, table, table_doubles);
  if (isign == 1) {
    spectra::pack_spectrum(n, X, im);
  } else {
    // The imaginary parts vanish up to rounding (the input was conjugate-
    // symmetric) and are dropped.
    for (size_t p = 0; p < count; ++p) X[p] = X[p] * 2.0;
  }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void REALSPEC(
    double* X, const int32_t* N, const int32_t* ISIGN, int32_t* IERR) {
  int32_t status = spectra::check_arguments(N, ISIGN);
  if (status == spectra::kStatusOk) {
    const spectra::DefaultFpMode fp_mode;  // the caller's mode returns with it
    const int32_t n = *N;
    const int32_t isign = *ISIGN;
    status = spectra::with_scratch(
        scratch_need(n, X), [=](double* work, double* im, double* table, size_t table_bytes) {
          transform(X, n, isign, work, im, table, table_bytes / sizeof(double));
        });
  }
  *IERR = status;
}
