#include "cplxspec.h"

#include "fp_environment.h"
#include "mixradix.h"
#include "plan.h"
#include "scratch.h"
#include "status.h"

namespace {

// The whole transform on the interleaved working copy. The procedure's first
// level, carried out with the stage array as scratch, is exactly one engine
// call of the full length. Once the input is in the working copy, XR holds
// nothing we still need until the result is written back, so its N doubles
// hold the engine's radix-2 twiddle table meanwhile.
// Indices run in size_t: the interleaved ones reach 2n - 1, past the 32-bit
// range from n = 2^30 on.
void transform(double* XR, double* XI, int32_t n, int32_t isign,
               double* working, double* stage) {
  const size_t count = size_t(n);
  for (size_t p = 0; p < count; ++p) {
    working[2 * p] = XR[p];
    working[2 * p + 1] = XI[p];
  }
  const double step = spectra::angle_step(n, isign);
  spectra::transform_with_radix2_table(n, step, working, stage, XR);
  for (size_t p = 0; p < count; ++p) {
    XR[p] = working[2 * p];
    XI[p] = working[2 * p + 1];
  }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void CPLXSPEC(
    double* XR, double* XI, const int32_t* N, const int32_t* ISIGN,
    int32_t* IERR) {
  int32_t status = spectra::check_arguments(N, ISIGN);
  if (status == spectra::kStatusOk) {
    const spectra::DefaultFpMode fp_mode;  // the caller's mode returns with it
    const int32_t n = *N;
    const int32_t isign = *ISIGN;
    status = spectra::with_scratch(n, [=](double* working, double* stage) {
      transform(XR, XI, n, isign, working, stage);
    });
  }
  *IERR = status;
}
