// The correctly rounded sine-cosine compiled for one instruction set; see
// exact_sincos_fast.h.
#include "exact_sincos_fast.h"

// Flattened, so that everything of the fast path lies inside this one
// function (it fuses nothing on SSE2; the library inspection allows fused
// instructions only in the wider paths' copies of it).
extern "C" __attribute__((flatten)) void spectra_sincos_array_sse2(const double* x, double* s, double* c,
                                   size_t n) {
  SinCosFast<2, 2>::array(x, s, c, n);
}

#if defined(SPECTRA_SINCOS_COUNTERS)
// Test builds: the double-doubles and error bounds of each stage for one
// angle of its range, each operation rounded on its own.
extern "C" void spectra_sincos_fast_parts(double x, double out[6]) {
  stage_parts<SinCosFast<2, 2>::Careful>(x, out);
}
extern "C" void spectra_sincos_quick_parts(double x, double out[6]) {
  stage_parts<SinCosFast<2, 2>::Quick>(x, out);
}
#endif
