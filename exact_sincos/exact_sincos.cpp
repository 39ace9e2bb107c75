/*
 * Runs the sine-cosine on the array kernel of a chosen instruction-set path, with a single angle
 * passed as an array of one.
 */
#include "exact_sincos.h"

namespace spectra {

#if defined(__x86_64__)

void exact_sincos(double x, double* s, double* c) {
  spectra_sincos_array_sse2(&x, s, c, 1);
}

bool sincos_path_supported(Path path) {
  // FMA is a separate CPU feature from AVX2, so both are checked before the AVX2 kernel may run.
  if (path == kPathAvx2) return cpu_supports(kPathAvx2) && cpu_supports_fma();
  return cpu_supports(path);
}

void exact_sincos_array_on(Path path, const double* x, double* s, double* c, size_t n) {
  switch (path) {
    case kPathAvx512: spectra_sincos_array_avx512(x, s, c, n); break;
    case kPathAvx2: spectra_sincos_array_avx2(x, s, c, n); break;
    default: spectra_sincos_array_sse2(x, s, c, n); break;
  }
}

#else

// One path elsewhere: the fast path in vectors of two doubles.
void exact_sincos(double x, double* s, double* c) {
  spectra_sincos_array_portable(&x, s, c, 1);
}

bool sincos_path_supported(Path path) { return path == kPathBaseline; }

void exact_sincos_array_on(Path, const double* x, double* s, double* c, size_t n) {
  spectra_sincos_array_portable(x, s, c, n);
}

#endif

void exact_sincos_array(const double* x, double* s, double* c, size_t n) {
  Path path = best_path();
  // If best_path gives AVX2 on a processor without FMA, kPathBaseline takes over, which the switch
  // above sends to SSE2.
  if (!sincos_path_supported(path)) path = kPathBaseline;
  exact_sincos_array_on(path, x, s, c, n);
}

}  // namespace spectra
