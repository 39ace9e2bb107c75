/*
 * Computes sines and cosines by handing the arrays to one instruction set's kernel.
 */
#include "exact_sincos.h"

namespace spectra {

void exact_sincos(double x, double* s, double* c) {
  spectra_sincos_array_sse2(&x, s, c, 1);
}

// Nothing here checks path against the CPU; callers must pass one it can run.
void exact_sincos_array_on(Path path, const double* x, double* s, double* c, size_t n) {
  switch (path) {
    case kPathAvx512: spectra_sincos_array_avx512(x, s, c, n); break;
    case kPathAvx2: spectra_sincos_array_avx2(x, s, c, n); break;
    default: spectra_sincos_array_sse2(x, s, c, n); break;
  }
}

void exact_sincos_array(const double* x, double* s, double* c, size_t n) {
  exact_sincos_array_on(best_path(), x, s, c, n);
}

}  // namespace spectra
