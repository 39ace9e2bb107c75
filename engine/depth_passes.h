#ifndef SPECTRA_ENGINE_DEPTH_PASSES_H
#define SPECTRA_ENGINE_DEPTH_PASSES_H

// The engine's passes, one per depth of the recursion, written once and
// compiled once per instruction-set path (see vector_ops.h for why all of it
// has internal linkage).
//
// Layout between passes (self-sorting): before the pass of a depth with m
// blocks of length n, value p of block c sits at index p*m + c. The pass
// forms, for r < t and k < d,
//   out(r, k) = (in[r] + sum_{j=1}^{d-1} in[r + j*t] * f(j, k)) * tw(r, k)
// with the additions in increasing j, and writes it to index r*(m*d) + k*m + c,
// which is where the next depth expects value r of block c + k*m. After the
// last depth the values are in natural order, so no gather is ever needed;
// all that moves between depths are bit-for-bit copies.
//
// Factors: f(j, k) is the factor of double(j*t) * (double(k) * s) and
// tw(r, k) that of (double(k) * s) * double(r), the same doubles the
// recursion forms; each is evaluated once per depth and applied to all m
// blocks, which is the whole saving over the recursion.

#include <math.h>
#include <stddef.h>
#include <stdint.h>

#include "plan.h"
#include "vector_ops.h"

namespace {

using spectra::Depth;
using spectra::Plan;

struct Factor {
  double re;
  double im;
};

// cos(angle) + i*sin(angle) from the math library. An angle of exactly +0 or
// -0 has cosine 1 and sine equal to the angle, exactly, so it needs no call;
// the multiplications by that factor still happen, since they decide signed
// zeros and turn infinity times zero into NaN.
inline Factor unit_factor(double angle) {
  Factor f;
  if (angle == 0.0) {
    f.re = 1.0;
    f.im = angle;
  } else {
    sincos(angle, &f.im, &f.re);
  }
  return f;
}

// Twiddles and inner factors are evaluated in chunks this long, so the
// buffers stay a few KiB on the stack whatever the length.
constexpr int32_t kChunk = 128;

inline int32_t min_of(int32_t a, int32_t b) { return a < b ? a : b; }

// Complex index to double offset.
inline ptrdiff_t at(ptrdiff_t index) { return 2 * index; }

template <class O>
inline void factor_pair(const Factor& f, typename O::V* re, typename O::V* im) {
  *re = O::splat(f.re);
  *im = O::splat(f.im);
}

// ---------------------------------------------------------------- radix 2

// Radix-2 butterflies for r in [r_begin, r_end), vectors across the m blocks
// (m a multiple of the vector's complex count). tw0 and tw1 hold tw(r, 0) and
// tw(r, 1) from r_begin on. With t == 1 the pass may run in place.
template <class O>
void radix2_across_blocks(const double* src, double* dst, int32_t r_begin,
                          int32_t r_end, int32_t t, int32_t m, Factor f10,
                          Factor f11, const Factor* tw0, const Factor* tw1) {
  using V = typename O::V;
  V f10re, f10im, f11re, f11im;
  factor_pair<O>(f10, &f10re, &f10im);
  factor_pair<O>(f11, &f11re, &f11im);
  for (int32_t r = r_begin; r < r_end; ++r) {
    V t0re, t0im, t1re, t1im;
    factor_pair<O>(tw0[r - r_begin], &t0re, &t0im);
    factor_pair<O>(tw1[r - r_begin], &t1re, &t1im);
    const double* x0p = src + at(ptrdiff_t(r) * m);
    const double* x1p = src + at(ptrdiff_t(r + t) * m);
    double* y0p = dst + at(ptrdiff_t(r) * 2 * m);
    double* y1p = y0p + at(m);
    for (int32_t c = 0; c < m; c += O::kComplex) {
      const V x0 = O::load(x0p + at(c));
      const V x1 = O::load(x1p + at(c));
      const V a0 = O::add(x0, O::cmul(x1, f10re, f10im));
      const V a1 = O::add(x0, O::cmul(x1, f11re, f11im));
      O::store(y0p + at(c), O::cmul(a0, t0re, t0im));
      O::store(y1p + at(c), O::cmul(a1, t1re, t1im));
    }
  }
}

// The first radix-2 depth (a single block): vectors across consecutive r,
// each lane with its own twiddle, outputs interleaved as (k = 0, k = 1).
template <class O>
void radix2_across_r(const double* src, double* dst, int32_t r_begin,
                     int32_t r_end, int32_t t, Factor f10, Factor f11,
                     const Factor* tw0, const Factor* tw1) {
  using V = typename O::V;
  V f10re, f10im, f11re, f11im;
  factor_pair<O>(f10, &f10re, &f10im);
  factor_pair<O>(f11, &f11re, &f11im);
  int32_t r = r_begin;
  for (; r + O::kComplex <= r_end; r += O::kComplex) {
    const V x0 = O::load(src + at(r));
    const V x1 = O::load(src + at(ptrdiff_t(r) + t));
    const V t0 = O::load(&tw0[r - r_begin].re);
    const V t1 = O::load(&tw1[r - r_begin].re);
    const V a0 = O::add(x0, O::cmul(x1, f10re, f10im));
    const V a1 = O::add(x0, O::cmul(x1, f11re, f11im));
    O::store_interleaved(dst + at(ptrdiff_t(r) * 2),
                         O::cmul(a0, O::dup_re(t0), O::dup_im(t0)),
                         O::cmul(a1, O::dup_re(t1), O::dup_im(t1)));
  }
  if (r < r_end)
    radix2_across_blocks<Ops128>(src, dst, r, r_end, t, 1, f10, f11,
                                 tw0 + (r - r_begin), tw1 + (r - r_begin));
}

template <class O>
void radix2_rows(const double* src, double* dst, int32_t r_begin,
                 int32_t r_end, int32_t t, int32_t m, Factor f10, Factor f11,
                 const Factor* tw0, const Factor* tw1) {
  if constexpr (O::kComplex == 1) {
    radix2_across_blocks<O>(src, dst, r_begin, r_end, t, m, f10, f11, tw0, tw1);
  } else {
    if (m % O::kComplex == 0)
      radix2_across_blocks<O>(src, dst, r_begin, r_end, t, m, f10, f11, tw0, tw1);
    else if (m == 1)
      radix2_across_r<O>(src, dst, r_begin, r_end, t, f10, f11, tw0, tw1);
    else
      radix2_rows<typename O::Half>(src, dst, r_begin, r_end, t, m, f10, f11,
                                    tw0, tw1);
  }
}

template <class O>
void radix2_depth(const Depth& depth, const double* src, double* dst) {
  const int32_t t = depth.t, m = depth.m;
  const double q0 = 0.0 * depth.s;
  const double q1 = 1.0 * depth.s;
  const Factor f10 = unit_factor(double(t) * q0);
  const Factor f11 = unit_factor(double(t) * q1);
  alignas(64) Factor tw0[kChunk], tw1[kChunk];
  for (int32_t r_begin = 0; r_begin < t; r_begin += kChunk) {
    const int32_t r_end = min_of(t, r_begin + kChunk);
    for (int32_t r = r_begin; r < r_end; ++r) {
      tw0[r - r_begin] = unit_factor(q0 * double(r));
      tw1[r - r_begin] = unit_factor(q1 * double(r));
    }
    radix2_rows<O>(src, dst, r_begin, r_end, t, m, f10, f11, tw0, tw1);
  }
}

// ----------------------------------------------------------- any radix

// Output k of the butterflies for r in [r_begin, r_end), vectors across the
// blocks. The terms j in [j_begin, j_end) are added, with inner[j - j_begin]
// = f(j, k). The first chunk of terms starts from in[r]; later chunks resume
// from the partial sums left in dst; the last chunk applies the twiddle.
struct TermRange {
  int32_t j_begin, j_end;
  bool first, last;
};

template <class O>
void any_radix_across_blocks(const double* src, double* dst, int32_t r_begin,
                             int32_t r_end, const Depth& depth, int32_t k,
                             TermRange terms, const Factor* inner,
                             const Factor* tw) {
  using V = typename O::V;
  const int32_t t = depth.t, m = depth.m;
  const ptrdiff_t term_stride = at(ptrdiff_t(t) * m);
  for (int32_t r = r_begin; r < r_end; ++r) {
    V twre, twim;
    factor_pair<O>(tw[r - r_begin], &twre, &twim);
    const double* xp = src + at(ptrdiff_t(r) * m);
    double* yp = dst + at(ptrdiff_t(r) * m * depth.d + ptrdiff_t(k) * m);
    for (int32_t c = 0; c < m; c += O::kComplex) {
      V acc = terms.first ? O::load(xp + at(c)) : O::load(yp + at(c));
      const double* term = xp + at(c) + term_stride * terms.j_begin;
      for (int32_t j = terms.j_begin; j < terms.j_end; ++j, term += term_stride) {
        const Factor& f = inner[j - terms.j_begin];
        acc = O::add(acc, O::cmul(O::load(term), O::splat(f.re), O::splat(f.im)));
      }
      if (terms.last) acc = O::cmul(acc, twre, twim);
      O::store(yp + at(c), acc);
    }
  }
}

template <class O>
void any_radix_rows(const double* src, double* dst, int32_t r_begin,
                    int32_t r_end, const Depth& depth, int32_t k,
                    TermRange terms, const Factor* inner, const Factor* tw) {
  if constexpr (O::kComplex == 1) {
    any_radix_across_blocks<O>(src, dst, r_begin, r_end, depth, k, terms, inner, tw);
  } else {
    if (depth.m % O::kComplex == 0)
      any_radix_across_blocks<O>(src, dst, r_begin, r_end, depth, k, terms, inner, tw);
    else
      any_radix_rows<typename O::Half>(src, dst, r_begin, r_end, depth, k,
                                       terms, inner, tw);
  }
}

// A depth of radix d >= 3, one output k at a time (k outermost), so that only
// one row of inner factors is held, in chunks of kChunk terms.
template <class O>
void any_radix_depth(const Depth& depth, const double* src, double* dst) {
  const int32_t d = depth.d, t = depth.t;
  alignas(64) Factor inner[kChunk], tw[kChunk];
  for (int32_t k = 0; k < d; ++k) {
    const double q = double(k) * depth.s;
    for (int32_t j_begin = 1; j_begin < d; j_begin += kChunk) {
      TermRange terms;
      terms.j_begin = j_begin;
      terms.j_end = min_of(d, j_begin + kChunk);
      terms.first = j_begin == 1;
      terms.last = terms.j_end == d;
      for (int32_t j = terms.j_begin; j < terms.j_end; ++j)
        inner[j - j_begin] = unit_factor(double(j * t) * q);
      for (int32_t r_begin = 0; r_begin < t; r_begin += kChunk) {
        const int32_t r_end = min_of(t, r_begin + kChunk);
        if (terms.last)
          for (int32_t r = r_begin; r < r_end; ++r)
            tw[r - r_begin] = unit_factor(q * double(r));
        any_radix_rows<O>(src, dst, r_begin, r_end, depth, k, terms, inner, tw);
      }
    }
  }
}

// ---------------------------------------------------------------- plan

// Every depth in turn, alternating between the two arrays so that the last
// pass lands in data. With an odd number of depths the last pass would land
// in work: a last radix-2 depth (t = 1) then runs in place instead, any other
// ends with a copy back.
template <class O>
void run_plan(const Plan* plan, double* data, double* work) {
  const int32_t depths = plan->depths;
  double* src = data;
  double* dst = work;
  for (int32_t i = 0; i < depths; ++i) {
    const Depth& depth = plan->depth[i];
    const bool in_place = i == depths - 1 && dst != data && depth.d == 2;
    if (in_place) dst = src;
    if (depth.d == 2)
      radix2_depth<O>(depth, src, dst);
    else
      any_radix_depth<O>(depth, src, dst);
    double* const next = dst;
    dst = src;
    src = next;
  }
  if (src != data) __builtin_memcpy(data, src, size_t(plan->depth[0].n) * 16);
}

}  // namespace

#endif
