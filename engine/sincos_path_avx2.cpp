// The correctly rounded sine-cosine compiled for one instruction set; see
// exact_sincos_fast.h.
#include "exact_sincos_fast.h"

extern "C" void spectra_sincos_array_avx2(const double* x, double* s, double* c,
                                   size_t n) {
  SinCosFast<4>::array(x, s, c, n);
}
