// The transform compiled for one instruction set; see transform_paths.h.
#include "ops_portable.h"
#include "run_plan.h"
#include "transform_paths.h"

// Runs the plan with Ops128 for both layouts, interleaved here and split below.
extern "C" void spectra_transform_portable(const spectra::Plan* plan, double* data,
                                        double* work) {
  run_plan<Ops128>(plan, Interleaved{data}, Interleaved{work});
}

extern "C" void spectra_transform_split_portable(const spectra::Plan* plan, double* re,
                                              double* im, double* work) {
  const ptrdiff_t n = plan->depth[0].n;
  // Split positions make load_at and store_at choose load_split and store_split, so the same
  // Ops128 serves; work is halved at n.
  run_plan<Ops128>(plan, Split{re, im}, Split{work, work + n});
}
