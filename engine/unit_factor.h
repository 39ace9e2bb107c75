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

// How many angles one call of the correctly rounded sine-cosine
// (EXACT_SINCOS) takes at most. It is vectorised and costs several times more
// per angle in short runs, so angles are collected into runs of up to 64 (a
// few KiB of stack).
constexpr int32_t kFactorRun = 64;

// Factors of a tile of angles, for callers that know no angle is zero:
// out[i * lanes + l] = the factor of angle(i, l), for i < count, l < lanes,
// count * lanes <= kNonzeroTile. The correctly rounded sine-cosine takes
// the tile as one run in its own order; the math library's takes one lane's
// smoothly growing angles after another, which its branches predict better
// than angles that alternate between lanes (measured: 15 against 17 ms at a
// prime length of 1009).
constexpr int32_t kNonzeroTile = 64;

#if defined(SPECTRA_EXACT_SINCOS)
// out[i] = (re[i], im[i]) for i < count: the sine-cosine's split results as
// factors. Told that the three do not overlap, the compiler turns the loop
// into interleaving vector stores (each factor took two scalar stores: 1024
// 2-3 %, 5^7 2 % faster through the factor runs). Out of line: inlined, its
// vectors had its callers align their frames for them, 64 bytes more on the
// transform's deepest.
__attribute__((noinline)) inline void interleave_factors(const double* __restrict re,
                                                         const double* __restrict im,
                                                         int32_t count, Factor* __restrict out) {
  for (int32_t i = 0; i < count; ++i) {
    out[i].re = re[i];
    out[i].im = im[i];
  }
}
#endif

template <class AngleOf>
inline void factors_of_nonzero_tile(int32_t count, int32_t lanes, AngleOf angle, Factor* out) {
#if defined(SPECTRA_EXACT_SINCOS)
  // The sines replace the angles, which keeps the deepest stack (a radix-13
  // depth's frame and the sine-cosine's) half a KiB smaller.
  double a[kNonzeroTile], c[kNonzeroTile];
  double* const s = a;
  for (int32_t i = 0; i < count; ++i)
    for (int32_t l = 0; l < lanes; ++l) a[i * lanes + l] = angle(i, l);
  spectra::exact_sincos_array(a, s, c, size_t(count * lanes));
  interleave_factors(c, s, count * lanes, out);
#else
  for (int32_t l = 0; l < lanes; ++l)
    for (int32_t i = 0; i < count; ++i)
      sincos(angle(i, l), &out[i * lanes + l].im, &out[i * lanes + l].re);
#endif
}

// The same tile with its factors split, re[i * lanes + l] and
// im[i * lanes + l], for widths whose registers hold the parts apart: the
// sine-cosine writes them where they go (the angles first take the place of
// the sines).
template <class AngleOf>
inline void split_factors_of_nonzero_tile(int32_t count, int32_t lanes, AngleOf angle, double* re,
                                          double* im) {
#if defined(SPECTRA_EXACT_SINCOS)
  for (int32_t i = 0; i < count; ++i)
    for (int32_t l = 0; l < lanes; ++l) im[i * lanes + l] = angle(i, l);
  spectra::exact_sincos_array(im, im, re, size_t(count * lanes));
#else
  for (int32_t l = 0; l < lanes; ++l)
    for (int32_t i = 0; i < count; ++i)
      sincos(angle(i, l), &im[i * lanes + l], &re[i * lanes + l]);
#endif
}

// out[i] = the factor of angle(i) for i < count, none of them zero: tile by
// tile straight into out.
template <class AngleOf>
inline void factors_of_nonzero(int32_t count, AngleOf angle, Factor* out) {
  for (int32_t first = 0; first < count; first += kNonzeroTile) {
    const int32_t tile = count - first < kNonzeroTile ? count - first : kNonzeroTile;
    factors_of_nonzero_tile(tile, 1, [=](int32_t i, int32_t) { return angle(first + i); },
                            out + first);
  }
}

// Factors of many angles, in any grouping the caller likes: add_each() every
// row of angles with where its factors go, then flush() (every factor is in
// place after flush). Callers add whole rows of factors (several rows at
// once where they are short) before flushing, so that the vectorised
// sine-cosine gets long runs.
//
// The math library's sine-cosine takes one angle per call, and an angle of
// exactly +0 or -0 is answered at once without one: cosine 1 and sine equal
// to the angle, exactly (the multiplications by that factor still happen,
// since they decide signed zeros and turn infinity times zero into NaN). The
// correctly rounded one answers zeros with the same bits at no extra cost,
// so there every angle joins the run, and the run remembers where its
// factors go as a few segments (a start, a stride and a count) rather than
// a pointer per factor: queuing an angle is one store, and the results are
// written out row by row.
class FactorRuns {
 public:
  FactorRuns() = default;
  FactorRuns(const FactorRuns&) = delete;
  FactorRuns& operator=(const FactorRuns&) = delete;

#if defined(SPECTRA_EXACT_SINCOS)
  // The factor of angle(i) into out[i * stride], for i < count. A row's
  // angles are q * r, so where one is zero it is the first (r = 0): that one
  // is answered here, any other goes with the run.
  template <class AngleOf>
  void add_each(int32_t count, AngleOf angle, Factor* out, ptrdiff_t stride = 1) {
    int32_t done = 0;
    if (count > 0) {
      const double first = angle(0);
      if (first == 0.0) {
        *out = {1.0, first};
        done = 1;
      }
    }
    while (done < count) {
      const int32_t room = kFactorRun - pending_;
      const int32_t take = count - done < room ? count - done : room;
      double* const a = angle_ + pending_;
      for (int32_t i = 0; i < take; ++i) a[i] = angle(done + i);
      Factor* const at = out + done * stride;
      Segment* last = segments_ > 0 ? &segment_[segments_ - 1] : nullptr;
      if (last != nullptr && last->out + ptrdiff_t(last->count) * last->stride == at &&
          (last->stride == stride || last->count == 1)) {
        last->stride = int32_t(stride);
        last->count += take;
      } else {
        segment_[segments_++] = {at, int32_t(stride), take};
      }
      pending_ += take;
      done += take;
      if (pending_ == kFactorRun || segments_ == kSegments) flush();
    }
  }

  void flush() {
    if (pending_ == 0) return;
    double* const s = angle_;  // the sines replace the angles
    double c[kFactorRun];
    spectra::exact_sincos_array(angle_, s, c, size_t(pending_));
    int32_t from = 0;
    for (int32_t g = 0; g < segments_; ++g) {
      const Segment seg = segment_[g];
      // Most segments are contiguous.
      if (seg.stride == 1)
        interleave_factors(c + from, s + from, seg.count, seg.out);
      else
        for (int32_t i = 0; i < seg.count; ++i) {
          seg.out[ptrdiff_t(i) * seg.stride].re = c[from + i];
          seg.out[ptrdiff_t(i) * seg.stride].im = s[from + i];
        }
      from += seg.count;
    }
    pending_ = 0;
    segments_ = 0;
  }

 private:
  struct Segment {
    Factor* out;
    int32_t stride;
    int32_t count;
  };
  static constexpr int32_t kSegments = 24;
  double angle_[kFactorRun];
  Segment segment_[kSegments];
  int32_t pending_ = 0;
  int32_t segments_ = 0;
#else
  // The factor of angle(i) into out[i * stride], for i < count, each
  // evaluated at once and written straight into its factor: reading the two
  // 8-byte results back as one 16-byte value right after the call would
  // stall on store forwarding (about 3.5 ns per angle).
  template <class AngleOf>
  void add_each(int32_t count, AngleOf angle, Factor* out, ptrdiff_t stride = 1) {
    for (int32_t i = 0; i < count; ++i) {
      const double a = angle(i);
      Factor* o = out + i * stride;
      if (a == 0.0) {
        o->re = 1.0;
        o->im = a;
        continue;
      }
      sincos(a, &o->im, &o->re);
    }
  }

  void flush() {}
#endif
};

// out[i] = the factor of q * r for count values of r, where q is a signed
// zero (a k = 0 row of a finite step): every such angle is q itself, whose
// factor is (1, q), so no sine-cosine is needed.
inline void zero_row_factors(int32_t count, double q, Factor* out) {
  for (int32_t i = 0; i < count; ++i) out[i] = {1.0, q};
}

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
