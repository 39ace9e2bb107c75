// The transform compiled for one instruction set; see transform_paths.h.
#include "ops_avx512.h"
#include "ops_split_pair.h"
#include "run_plan.h"
#include "transform_paths.h"

// Both entries hand the plan to run_plan and differ in layout: this one works on (re, im) pairs.
extern "C" void spectra_transform_avx512(const spectra::Plan* plan, double* data,
                                        double* work) {
  run_plan<Ops512>(plan, Interleaved{data}, Interleaved{work});
}

extern "C" void spectra_transform_split_avx512(const spectra::Plan* plan, double* re,
                                              double* im, double* work) {
  // make_plan fills depth[0] only for lengths above 1; its n is the whole transform's length.
  const ptrdiff_t n = plan->depth[0].n;
  run_plan<SplitPair<Lanes512, Ops512>>(plan, Split{re, im}, Split{work, work + n});
}
