// The correctly rounded sine-cosine compiled for one instruction set; see
// exact_sincos_fast.h.
#include "exact_sincos_fast.h"

// Flattened, so that everything of the fast path, including its fused
// operations, lies inside this one function (the library inspection
// allows fused instructions there and nowhere else).
extern "C" __attribute__((flatten)) void spectra_sincos_array_avx2(const double* x, double* s, double* c,
                                   size_t n) {
  SinCosFast<4, 2>::array(x, s, c, n);
}

#if defined(SPECTRA_SINCOS_COUNTERS)
// Test builds: the quick stage's double-doubles and error bound for one angle
// of its range, its multiply-adds fused.
extern "C" void spectra_sincos_quick_parts_fused(double x, double out[6]) {
  stage_parts<SinCosFast<4, 2>::Quick>(x, out);
}
#endif
