#ifndef SPECTRA_TESTS_MPFR_REFERENCE_H
#define SPECTRA_TESTS_MPFR_REFERENCE_H

// MPFR's correctly rounded sine and cosine, the reference the libraries' own
// sine-cosine must equal. Shares no code with the libraries.

#include <mpfr.h>

namespace mpfr_reference {

struct SinCos {
  double s, c;
};

// Round-to-nearest sin x and cos x of a finite double. Results here are never
// subnormal except sin x = x for subnormal x, which 53-bit rounding gives
// exactly, so no double rounding can occur.
inline SinCos sincos_rn(double x) {
  mpfr_t a, s, c;
  mpfr_inits2(53, a, s, c, (mpfr_ptr)0);
  mpfr_set_d(a, x, MPFR_RNDN);
  mpfr_sin_cos(s, c, a, MPFR_RNDN);
  const SinCos r{mpfr_get_d(s, MPFR_RNDN), mpfr_get_d(c, MPFR_RNDN)};
  mpfr_clears(a, s, c, (mpfr_ptr)0);
  return r;
}

}  // namespace mpfr_reference

#endif
