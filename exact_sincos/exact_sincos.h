#ifndef SPECTRA_SINCOS_EXACT_SINCOS_H
#define SPECTRA_SINCOS_EXACT_SINCOS_H

// A correctly rounded (round-to-nearest) sine-cosine, the same bits on every
// processor and every instruction-set path.
//
// Domain of the guarantee: |x| <= 2^34, which holds every angle the
// transforms form for lengths below 2^31. There sin x and cos x are the
// doubles nearest the true values; sine is odd and cosine even, exactly.
// Outside it the platform's sincos answers (deterministic, not guaranteed
// correctly rounded); infinities and NaN give NaN.
//
// No heap, no state, a stack frame of a few KiB (the exact path's fixed-point
// numbers); safe to call from any number of threads.

#include <stddef.h>

#include "cpu_paths.h"

namespace spectra {

// One angle.
void exact_sincos(double x, double* s, double* c);

// n angles: s[i], c[i] = sin x[i], cos x[i], vectorised on the widest path
// this CPU offers. s or c may be x itself (the sines or cosines replace the
// angles); no other overlap is allowed.
void exact_sincos_array(const double* x, double* s, double* c, size_t n);

// Whether this CPU can run the sine-cosine's path: AVX2 here also needs FMA.
bool sincos_path_supported(Path path);

// The same on a given path (for the tests; the path must be supported).
void exact_sincos_array_on(Path path, const double* x, double* s, double* c, size_t n);

}  // namespace spectra

extern "C" {
// One angle at a time, every argument: the fast path leaves it the huge and
// non-finite arguments and the rare angles whose rounding it cannot decide,
// which go to the exact path.
__attribute__((visibility("hidden"))) void spectra_sincos_finish(double x, double* s,
                                                                 double* c);

#if defined(__x86_64__)
__attribute__((visibility("hidden"))) void spectra_sincos_array_sse2(
    const double* x, double* s, double* c, size_t n);
__attribute__((visibility("hidden"))) void spectra_sincos_array_avx2(
    const double* x, double* s, double* c, size_t n);
__attribute__((visibility("hidden"))) void spectra_sincos_array_avx512(
    const double* x, double* s, double* c, size_t n);
#else
__attribute__((visibility("hidden"))) void spectra_sincos_array_portable(
    const double* x, double* s, double* c, size_t n);
#endif
}

#if defined(SPECTRA_SINCOS_COUNTERS)
// Test builds only: how many angles went to the exact path, and how many of
// those reached its maximum precision undecided (which must never happen).
extern "C" {
extern unsigned long long spectra_sincos_exact_calls;
extern unsigned long long spectra_sincos_exact_unresolved;
// Lanes the fast path's careful stage evaluated (the quick stage's leftovers
// and whole vectors of large arguments).
extern unsigned long long spectra_sincos_careful_lanes;
// The exact path alone, for 2^-27 <= |x| <= 2^34.
void spectra_sincos_exact_path(double x, double* s, double* c);
// The fast path's double-doubles and error bounds for one angle of that
// range: {sin hi, sin lo, sin bound, cos hi, cos lo, cos bound}, from its
// careful stage and, for 2^-27 <= |x| <= 1.6e6, from its quick stage.
void spectra_sincos_fast_parts(double x, double out[6]);
void spectra_sincos_quick_parts(double x, double out[6]);
#if defined(__x86_64__)
// The same of the quick stage with its multiply-adds fused (the AVX2+FMA
// path's; call it only where that path runs).
void spectra_sincos_quick_parts_fused(double x, double out[6]);
#endif
}
#endif

#endif
