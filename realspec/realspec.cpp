#include "realspec.h"

#include "fp_environment.h"
#include "mixradix.h"
#include "packed_spectrum.h"
#include "plan.h"
#include "scratch.h"
#include "status.h"

namespace {

// The full complex transform of length n: the symmetry of real data is not
// used, so the bits are those of the complex procedure. As in the complex
// entry, the first level is one engine call of the full length.
void transform(double* X, int32_t n, int32_t isign, double* working,
               double* stage) {
  // Indices run in size_t: the interleaved ones reach 2n - 1, past the
  // 32-bit range from n = 2^30 on.
  const size_t count = size_t(n);
  if (isign == 1) {
    for (size_t p = 0; p < count; ++p) {
      working[2 * p] = X[p];
      working[2 * p + 1] = +0.0;
    }
  } else {
    spectra::unpack_spectrum(n, X, working);
  }

  // X is fully loaded into the working copy: its N doubles hold the engine's
  // radix-2 twiddle table until the output is stored.
  const double step = spectra::angle_step(n, isign);
  spectra::transform_with_radix2_table(n, step, working, stage, X);

  if (isign == 1) {
    spectra::pack_spectrum(n, working, X);
  } else {
    // The imaginary parts vanish up to rounding (the input was conjugate-
    // symmetric) and are dropped.
    for (size_t p = 0; p < count; ++p) X[p] = working[2 * p] * 2.0;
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
    status = spectra::with_scratch(n, [=](double* working, double* stage) {
      transform(X, n, isign, working, stage);
    });
  }
  *IERR = status;
}
