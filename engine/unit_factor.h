#ifndef SPECTRA_ENGINE_UNIT_FACTOR_H
#define SPECTRA_ENGINE_UNIT_FACTOR_H

// The factors cos(angle) + i*sin(angle), and the one place where the build
// mode shows: which sine-cosine fills a table of them.

#include <math.h>
#include <stddef.h>
#include <stdint.h>

#include "plan.h"
#if defined(SPECTRA_EXACT_SINCOS)
#include "exact_sincos.h"
#endif

// Internal linkage on purpose: this is compiled into translation units built
// for different instruction sets, and no copy may stand in for another.
namespace {

using spectra::Factor;

// How many angles one sine-cosine call takes. The libraries' own correctly
// rounded sine-cosine (EXACT_SINCOS) is vectorised and costs several times
// more per angle in short runs, so angles are collected into runs of up to
// 64 (a few KiB of stack). The math library's takes one angle per call.
#if defined(SPECTRA_EXACT_SINCOS)
constexpr int32_t kFactorRun = 64;
#else
constexpr int32_t kFactorRun = 1;
#endif

// *out[i] = the factor of angle[i] for i < count <= kFactorRun, no angle zero.
// The angles are lost: the sines take their place, which keeps the deepest
// stack (a radix-13 depth's frame and the sine-cosine's) half a KiB smaller.
// The math library's results are written straight into the factor: reading
// the two 8-byte results back as one 16-byte value right after the call
// would stall on store forwarding.
inline void sine_cosine_run(double* angle, Factor* const* out, int32_t count) {
#if defined(SPECTRA_EXACT_SINCOS)
  double* const s = angle;
  double c[kFactorRun];
  spectra::exact_sincos_array(angle, s, c, size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    out[i]->re = c[i];
    out[i]->im = s[i];
  }
#else
  for (int32_t i = 0; i < count; ++i) sincos(angle[i], &out[i]->im, &out[i]->re);
#endif
}

// Factors of a tile of angles, for callers that know no angle is zero:
// out[i * lanes + l] = the factor of angle(i, l), for i < count, l < lanes,
// count * lanes <= kNonzeroTile. No pointer per factor is needed, as
// FactorRuns needs to sort zeros out. The correctly rounded sine-cosine takes
// the tile as one run in its own order; the math library's takes one lane's
// smoothly growing angles after another, which its branches predict better
// than angles that alternate between lanes (measured: 15 against 17 ms at a
// prime length of 1009).
constexpr int32_t kNonzeroTile = 64;

template <class AngleOf>
inline void factors_of_nonzero_tile(int32_t count, int32_t lanes, AngleOf angle, Factor* out) {
#if defined(SPECTRA_EXACT_SINCOS)
  // The sines replace the angles, as in sine_cosine_run.
  double a[kNonzeroTile], c[kNonzeroTile];
  double* const s = a;
  for (int32_t i = 0; i < count; ++i)
    for (int32_t l = 0; l < lanes; ++l) a[i * lanes + l] = angle(i, l);
  spectra::exact_sincos_array(a, s, c, size_t(count * lanes));
  for (int32_t n = 0; n < count * lanes; ++n) {
    out[n].re = c[n];
    out[n].im = s[n];
  }
#else
  for (int32_t l = 0; l < lanes; ++l)
    for (int32_t i = 0; i < count; ++i)
      sincos(angle(i, l), &out[i * lanes + l].im, &out[i * lanes + l].re);
#endif
}

// out[i] = the factor of angle(i) for i < count, none of them zero: tile by
// tile straight into out, without the pointer per factor FactorRuns keeps
// (the radix-2 table of 2^16 fills in 69 us this way, 83 through FactorRuns).
template <class AngleOf>
inline void factors_of_nonzero(int32_t count, AngleOf angle, Factor* out) {
  for (int32_t first = 0; first < count; first += kNonzeroTile) {
    const int32_t tile = count - first < kNonzeroTile ? count - first : kNonzeroTile;
    factors_of_nonzero_tile(tile, 1, [=](int32_t i, int32_t) { return angle(first + i); },
                            out + first);
  }
}

// Factors of many angles, in any grouping the caller likes: add() every angle
// with where its factor goes, then flush() (every factor is in place after
// flush). Callers add whole rows of factors (several rows at once where they
// are short) before flushing, so that the vectorised sine-cosine gets long
// runs. An angle of exactly +0 or -0 has cosine 1 and sine equal to the
// angle, exactly, so it is answered at once without a call; the
// multiplications by that factor still happen, since they decide signed
// zeros and turn infinity times zero into NaN.
class FactorRuns {
 public:
  FactorRuns() = default;
  FactorRuns(const FactorRuns&) = delete;
  FactorRuns& operator=(const FactorRuns&) = delete;

  void add(double angle, Factor* out) {
    add_each(1, [=](int32_t) { return angle; }, out);
  }

  // add(angle(i), &out[i * stride]) for i < count. The count of pending
  // angles stays in a register here: a loop of add() calls stores and
  // reloads it for every angle, since flush() may read it.
  template <class AngleOf>
  void add_each(int32_t count, AngleOf angle, Factor* out, ptrdiff_t stride = 1) {
    int32_t pending = pending_;
    for (int32_t i = 0; i < count; ++i) {
      const double a = angle(i);
      Factor* o = out + i * stride;
      if (a == 0.0) {
        o->re = 1.0;
        o->im = a;
        continue;
      }
      angle_[pending] = a;
      out_[pending] = o;
      if (++pending == kFactorRun) {
        pending_ = pending;
        flush();
        pending = 0;
      }
    }
    pending_ = pending;
  }

  void flush() {
    if (pending_ == 0) return;
    sine_cosine_run(angle_, out_, pending_);
    pending_ = 0;
  }

 private:
  double angle_[kFactorRun];
  Factor* out_[kFactorRun];
  int32_t pending_ = 0;
};

// out[i] = the factor of angle(i) for i < count, as one group.
template <class AngleOf>
inline void factors_of(int32_t count, AngleOf angle, Factor* out) {
  FactorRuns runs;
  runs.add_each(count, angle, out);
  runs.flush();
}

// The factor of one angle.
inline Factor unit_factor(double angle) {
  Factor f;
  factors_of(1, [=](int32_t) { return angle; }, &f);
  return f;
}

}  // namespace

#endif
