#include "cplxspec.h"

#include "fp_environment.h"
#include "mixradix.h"
#include "plan.h"
#include "scratch.h"
#include "status.h"

namespace {

// Scratch: the caller's XR and XI are one of the two arrays the passes
// alternate between, as they stand (split), so the call needs only the other
// (n values, split as well) and the radix-2 table (which with_scratch may
// leave out).
spectra::ScratchNeed scratch_need(int32_t n, const double* xr) {
  return {16 * size_t(n), 0, sizeof(double) * spectra::twiddle_table_doubles(n),
          sizeof(double) * spectra::least_twiddle_table_doubles(n), xr};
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
    // The procedure's first level, carried out by the entry with a second
    // array as scratch, gives the bits of one engine call of the full length.
    status = spectra::with_scratch(
        scratch_need(n, XR), [=](double* work, double*, double* table, size_t table_bytes) {
          spectra::transform_split(n, spectra::angle_step(n, isign), XR, XI, work, table,
                                   table_bytes / sizeof(double));
        });
  }
  *IERR = status;
}
