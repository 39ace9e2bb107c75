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

// Factors of many angles, out = unit_factor(angle) bit for bit, in any
// grouping the caller likes: add() every angle with where its factor goes,
// then flush() (every factor is in place after flush). Exact zeros are
// answered at once, as unit_factor answers them.
//
// With EXACT_SINCOS the other angles are passed to the vectorised sine-cosine
// in runs of up to kFactorRun: it costs several times more per angle in short
// runs, so callers add whole rows of factors (several rows at once where they
// are short) before flushing. Otherwise each angle is one math-library call
// that writes straight into its factor: reading the two 8-byte results back
// as one 16-byte value right after the call would stall on store forwarding.
constexpr int32_t kFactorRun = 64;

class FactorRuns {
 public:
  FactorRuns() = default;
  FactorRuns(const FactorRuns&) = delete;
  FactorRuns& operator=(const FactorRuns&) = delete;

  void add(double angle, Factor* out) {
    if (angle == 0.0) {
      out->re = 1.0;
      out->im = angle;
      return;
    }
#if defined(SPECTRA_EXACT_SINCOS)
    angle_[pending_] = angle;
    out_[pending_] = out;
    if (++pending_ == kFactorRun) flush();
#else
    sincos(angle, &out->im, &out->re);
#endif
  }

  void flush() {
#if defined(SPECTRA_EXACT_SINCOS)
    if (pending_ == 0) return;
    double s[kFactorRun], c[kFactorRun];
    spectra::exact_sincos_array(angle_, s, c, size_t(pending_));
    for (int32_t i = 0; i < pending_; ++i) {
      out_[i]->re = c[i];
      out_[i]->im = s[i];
    }
    pending_ = 0;
#endif
  }

 private:
#if defined(SPECTRA_EXACT_SINCOS)
  double angle_[kFactorRun];
  Factor* out_[kFactorRun];
  int32_t pending_ = 0;
#endif
};

// out[i] = unit_factor(angle(i)) for i < count, as one group.
template <class AngleOf>
inline void factors_of(int32_t count, AngleOf angle, Factor* out) {
  FactorRuns runs;
  for (int32_t i = 0; i < count; ++i) runs.add(angle(i), &out[i]);
  runs.flush();
}

}  // namespace

#endif
