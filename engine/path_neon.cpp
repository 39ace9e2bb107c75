// The transform compiled for one instruction set; see transform_paths.h.
#include "ops_neon.h"
#include "ops_split_pair.h"
#include "run_plan.h"
#include "transform_paths.h"

// Runs the plan on interleaved pairs; the split entry below runs it on separate real and imaginary
// arrays.
extern "C" void spectra_transform_neon(const spectra::Plan* plan, double* data,
                                        double* work) {
  run_plan<Ops128>(plan, Interleaved{data}, Interleaved{work});
}

extern "C" void spectra_transform_split_neon(const spectra::Plan* plan, double* re,
                                              double* im, double* work) {
  const ptrdiff_t n = plan->depth[0].n;
  // work needs 2n doubles: for n = 8, real parts take work[0] to work[7], imaginary parts work[8]
  // to work[15].
  run_plan<SplitPair<Lanes128, Ops128>>(plan, Split{re, im}, Split{work, work + n});
}
