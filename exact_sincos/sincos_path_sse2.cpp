// The correctly rounded sine-cosine compiled for one instruction set; see
// exact_sincos_fast.h.
#include "exact_sincos_fast.h"

// Flattened, so that everything of the fast path, including any fused
// multiply-subtract, lies inside this one function (the library inspection
// allows fused instructions there and nowhere else).
extern "C" __attribute__((flatten)) void spectra_sincos_array_sse2(const double* x, double* s, double* c,
                                   size_t n) {
  SinCosFast<2, 2>::array(x, s, c, n);
}

#if defined(SPECTRA_SINCOS_COUNTERS)
namespace {
// {sin hi, sin lo, sin bound, cos hi, cos lo, cos bound} of one stage.
template <typename Stage>
void parts_of(double x, double out[6]) {
  typename Stage::V sv, cv;
  typename Stage::Parts parts;
  Stage::eval(Stage::splat(x), &sv, &cv, &parts);
  out[0] = sv[0];
  out[1] = parts.sin_lo[0];
  out[2] = parts.sin_err[0];
  out[3] = cv[0];
  out[4] = parts.cos_lo[0];
  out[5] = parts.cos_err[0];
}
}  // namespace

// Test builds: the double-doubles and error bounds of each stage for one
// angle of its range.
extern "C" void spectra_sincos_fast_parts(double x, double out[6]) {
  parts_of<SinCosFast<2, 2>::Careful>(x, out);
}
extern "C" void spectra_sincos_quick_parts(double x, double out[6]) {
  parts_of<SinCosFast<2, 2>::Quick>(x, out);
}
#endif
