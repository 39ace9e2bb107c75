// The correctly rounded sine-cosine on processors other than x86-64, in
// vectors of two doubles; see exact_sincos_fast.h.
#include "exact_sincos_fast.h"

// Flattened, so that everything of the fast path, including its fused
// operations, lies inside this one function
// (the library inspection allows fused instructions there and nowhere else).
extern "C" __attribute__((flatten)) void spectra_sincos_array_portable(
    const double* x, double* s, double* c, size_t n) {
  SinCosFast<2, 2>::array(x, s, c, n);
}
