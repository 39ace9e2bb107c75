#ifndef SPECTRA_ENGINE_UNIT_FACTOR_H
#define SPECTRA_ENGINE_UNIT_FACTOR_H

#include <math.h>
#include <stddef.h>
#include <stdint.h>

#include "exact_sincos.h"

// Internal linkage on purpose: this is compiled into translation units built
// for different instruction sets, and no copy may stand in for another.
namespace {

// One complex factor, laid out as an interleaved complex value.
struct Factor {
  double re;
  double im;
};

// cos(angle) + i*sin(angle) from the math library, or, built with
// EXACT_SINCOS, from the libraries' own correctly rounded sine-cosine. An angle of exactly +0 or
// -0 has cosine 1 and sine equal to the angle, exactly, so it needs no call;
// the multiplications by that factor still happen, since they decide signed
// zeros and turn infinity times zero into NaN.
inline Factor unit_factor(double angle) {
  Factor f;
  if (angle == 0.0) {
    f.re = 1.0;
    f.im = angle;
  } else {
#if defined(SPECTRA_EXACT_SINCOS)
    spectra::exact_sincos(angle, &f.im, &f.re);
#else
    sincos(angle, &f.im, &f.re);
#endif
  }
  return f;
}

// Factors of count angles, out[i] = unit_factor(angle(i)) bit for bit. With
// EXACT_SINCOS the angles go through the vectorised sine-cosine in runs of
// kFactorRun (one call per run, a few KiB of stack); otherwise one
// math-library call per angle, as unit_factor makes it.
constexpr int32_t kFactorRun = 64;

template <class AngleOf>
inline void factors_of(int32_t count, AngleOf angle, Factor* out) {
#if defined(SPECTRA_EXACT_SINCOS)
  double x[kFactorRun], s[kFactorRun], c[kFactorRun];
  for (int32_t begin = 0; begin < count; begin += kFactorRun) {
    const int32_t run = count - begin < kFactorRun ? count - begin : kFactorRun;
    for (int32_t i = 0; i < run; ++i) x[i] = angle(begin + i);
    // +-0 gives (1, +-0) here too, as unit_factor answers it.
    spectra::exact_sincos_array(x, s, c, size_t(run));
    for (int32_t i = 0; i < run; ++i) out[begin + i] = Factor{c[i], s[i]};
  }
#else
  for (int32_t i = 0; i < count; ++i) out[i] = unit_factor(angle(i));
#endif
}

}  // namespace

#endif
