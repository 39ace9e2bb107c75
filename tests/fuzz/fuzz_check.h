#ifndef SPECTRA_TESTS_FUZZ_CHECK_H
#define SPECTRA_TESTS_FUZZ_CHECK_H

#include <xmmintrin.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "test_support.h"

namespace fuzz_check {

// A broken promise: say which, then abort so that the fuzzer keeps the input
// and a replay fails.
[[noreturn]] inline void fail(const char* what, int n, int isign) {
  std::fprintf(stderr, "fuzz check failed: %s (n=%d isign=%d)\n", what, n, isign);
  std::abort();
}

inline bool same_bits(const double* a, const double* b, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (!testing_support::same_bits(a[i], b[i])) return false;
  return true;
}

inline bool identical(const double* a, const double* b, size_t count) {
  return std::memcmp(a, b, count * sizeof(double)) == 0;
}

// Runs call() with the caller's MXCSR set to `mode` and checks that the
// control bits come back unchanged; the register is the default afterwards.
template <class Call>
void call_in_mode(unsigned mode, int n, int isign, Call call) {
  _mm_setcsr(mode);
  call();
  const unsigned after = _mm_getcsr();
  _mm_setcsr(0x1F80);
  if ((after & ~0x3Fu) != mode) fail("caller's floating-point mode changed", n, isign);
}

}  // namespace fuzz_check

#endif
