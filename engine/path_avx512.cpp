// The engine compiled for one instruction set; see cpu_paths.h.
#include "cpu_paths.h"
#include "depth_passes.h"
#include "exact_sincos_fast.h"

extern "C" void spectra_transform_avx512(const spectra::Plan* plan, double* data,
                                     double* work) {
  run_plan<Ops512>(plan, data, work);
}

extern "C" void spectra_sincos_array_avx512(const double* x, double* s, double* c,
                                     size_t n) {
  SinCosFast<8>::array(x, s, c, n);
}
