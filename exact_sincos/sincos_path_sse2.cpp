// The correctly rounded sine-cosine compiled for one instruction set; see
// exact_sincos_fast.h.
#include "exact_sincos_fast.h"

// Flattened, so that everything of the fast path, including any fused
// multiply-subtract, lies inside this one function (the library inspection
// allows fused instructions there and nowhere else).
extern "C" __attribute__((flatten)) void spectra_sincos_array_sse2(const double* x, double* s, double* c,
                                   size_t n) {
  SinCosFast<2>::array(x, s, c, n);
}

#if defined(SPECTRA_SINCOS_COUNTERS)
// Test builds: the fast path's double-doubles and error bounds for one angle
// in the domain: {sin hi, sin lo, sin bound, cos hi, cos lo, cos bound}.
extern "C" void spectra_sincos_fast_parts(double x, double out[6]) {
  using F = SinCosFast<2>;
  F::V sv, cv;
  F::Parts parts;
  F::eval(F::splat(x), &sv, &cv, &parts);
  out[0] = sv[0];
  out[1] = parts.sin_lo[0];
  out[2] = parts.sin_err[0];
  out[3] = cv[0];
  out[4] = parts.cos_lo[0];
  out[5] = parts.cos_err[0];
}
#endif
