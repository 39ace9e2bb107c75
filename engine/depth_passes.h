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
#include "unit_factor.h"
#include "vector_ops.h"

namespace {

using spectra::Depth;
using spectra::Plan;

// Twiddles and inner factors are evaluated in chunks this long, so the
// buffers stay a few KiB on the stack whatever the length.
constexpr int32_t kChunk = 64;

inline int32_t min_of(int32_t a, int32_t b) { return a < b ? a : b; }

// Complex index to double offset.
inline ptrdiff_t at(ptrdiff_t index) { return 2 * index; }

// Where a radix-2 depth takes its k = 1 twiddles and inner factor from: the
// first depth's table (entry r << shift for this depth's r), or, with no
// table, the math library.
struct Radix2Table {
  const Factor* entries;  // null: evaluate
  int32_t shift;
  Factor inner;
};

template <class O>
inline void factor_pair(const Factor& f, typename O::V* re, typename O::V* im) {
  *re = O::splat(f.re);
  *im = O::im_part(f.im);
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
void radix2_depth(const Depth& depth, const double* src, double* dst,
                  const Radix2Table& table) {
  const int32_t t = depth.t, m = depth.m;
  const double q0 = 0.0 * depth.s;
  const double q1 = 1.0 * depth.s;
  const Factor f10 = unit_factor(double(t) * q0);
  const Factor f11 = table.entries ? table.inner : unit_factor(double(t) * q1);
  alignas(64) Factor tw0[kChunk], tw1[kChunk];
  for (int32_t r_begin = 0; r_begin < t; r_begin += kChunk) {
    const int32_t r_end = min_of(t, r_begin + kChunk);
    clear_upper_registers();
    FactorRuns runs;
    for (int32_t r = r_begin; r < r_end; ++r) runs.add(q0 * double(r), &tw0[r - r_begin]);
    // The first depth reads its own rows of the table where they are.
    const Factor* row1 = tw1;
    if (!table.entries) {
      for (int32_t r = r_begin; r < r_end; ++r) runs.add(q1 * double(r), &tw1[r - r_begin]);
    } else if (table.shift == 0) {
      row1 = table.entries + r_begin;
    } else {
      for (int32_t r = r_begin; r < r_end; ++r)
        tw1[r - r_begin] = table.entries[ptrdiff_t(r) << table.shift];
    }
    runs.flush();
    radix2_rows<O>(src, dst, r_begin, r_end, t, m, f10, f11, tw0, row1);
  }
}

// ------------------------------------------------------- radix-2 groups

// G consecutive radix-2 depths (G = 2 or 3) in one pass over memory: each
// vector of 2^G values is carried through the G levels of butterflies in
// registers, in the same self-sorting order the separate passes would use,
// so every value sees the same operations. It needs a finite step: then
// every factor with k = 0 is exactly (1, q0) with q0 = 0 * s, a signed zero,
// and only the k = 1 twiddles are evaluated.
constexpr int32_t kGroupChunk = 32;
constexpr int kMaxGroup = 3;

struct GroupFactors {
  Factor zero[kMaxGroup];    // (1, 0 * s) of each level: f(1, 0) and tw(r, 0)
  Factor inner[kMaxGroup];   // f(1, 1) of each level
  // tw(r + i*tg, 1) of level l, from the chunk's first r on, for
  // i < 2^(G-1-l): the butterflies of level l sit at r + i*tg.
  const Factor* twiddles[kMaxGroup][1 << (kMaxGroup - 1)];
};

template <class O, int G>
void radix2_group_across_blocks(const double* src, double* dst, int32_t r_begin,
                                int32_t r_end, int32_t tg, int32_t m,
                                const GroupFactors& gf) {
  using V = typename O::V;
  constexpr int kValues = 1 << G;
  V zim[G], fre[G], fim[G];
#pragma GCC unroll 8
  for (int l = 0; l < G; ++l) {
    zim[l] = O::im_part(gf.zero[l].im);
    factor_pair<O>(gf.inner[l], &fre[l], &fim[l]);
  }
  const ptrdiff_t in_stride = at(ptrdiff_t(tg) * m);
  const ptrdiff_t out_stride = at(m);
  for (int32_t r = r_begin; r < r_end; ++r) {
    V twre[G][kValues / 2], twim[G][kValues / 2];
#pragma GCC unroll 8
    for (int l = 0; l < G; ++l)
#pragma GCC unroll 8
      for (int i = 0; i < (kValues >> (l + 1)); ++i)
        factor_pair<O>(gf.twiddles[l][i][r - r_begin], &twre[l][i], &twim[l][i]);
    const double* xp = src + at(ptrdiff_t(r) * m);
    double* yp = dst + at(ptrdiff_t(r) * m * kValues);
    for (int32_t c = 0; c < m; c += O::kComplex) {
      // v[i*blocks + b]: position i of block b, as in memory between passes.
      V v[kValues], w[kValues];
#pragma GCC unroll 8
      for (int e = 0; e < kValues; ++e) v[e] = O::load(xp + at(c) + e * in_stride);
#pragma GCC unroll 8
      for (int l = 0; l < G; ++l) {
        const int blocks = 1 << l, half = kValues >> (l + 1);
#pragma GCC unroll 8
        for (int i = 0; i < half; ++i) {
#pragma GCC unroll 8
          for (int b = 0; b < blocks; ++b) {
            const V x0 = v[i * blocks + b];
            const V x1 = v[(i + half) * blocks + b];
            const V a0 = O::add(x0, O::cmul_by_unit(x1, zim[l]));
            const V a1 = O::add(x0, O::cmul(x1, fre[l], fim[l]));
            w[i * 2 * blocks + b] = O::cmul_by_unit(a0, zim[l]);
            w[i * 2 * blocks + blocks + b] = O::cmul(a1, twre[l][i], twim[l][i]);
          }
        }
#pragma GCC unroll 8
        for (int e = 0; e < kValues; ++e) v[e] = w[e];
      }
#pragma GCC unroll 8
      for (int e = 0; e < kValues; ++e) O::store(yp + at(c) + e * out_stride, v[e]);
    }
  }
}

// The first group of a transform (a single block, m = 1): vectors across
// consecutive r, each lane with its own twiddles; the 2^G outputs of each r
// are contiguous, so the vectors are transposed on the way out.
template <class O, int G>
void radix2_group_across_r(const double* src, double* dst, int32_t r_begin,
                           int32_t r_end, int32_t tg, const GroupFactors& gf) {
  using V = typename O::V;
  constexpr int kValues = 1 << G;
  V zim[G], fre[G], fim[G];
#pragma GCC unroll 8
  for (int l = 0; l < G; ++l) {
    zim[l] = O::im_part(gf.zero[l].im);
    factor_pair<O>(gf.inner[l], &fre[l], &fim[l]);
  }
  const ptrdiff_t in_stride = at(tg);
  int32_t r = r_begin;
  for (; r + O::kComplex <= r_end; r += O::kComplex) {
    V v[kValues], w[kValues];
#pragma GCC unroll 8
    for (int e = 0; e < kValues; ++e) v[e] = O::load(src + at(r) + e * in_stride);
#pragma GCC unroll 8
    for (int l = 0; l < G; ++l) {
      const int blocks = 1 << l, half = kValues >> (l + 1);
#pragma GCC unroll 8
      for (int i = 0; i < half; ++i) {
        const V tw = O::load(&gf.twiddles[l][i][r - r_begin].re);
        const V twre = O::dup_re(tw), twim = O::dup_im(tw);
#pragma GCC unroll 8
        for (int b = 0; b < blocks; ++b) {
          const V x0 = v[i * blocks + b];
          const V x1 = v[(i + half) * blocks + b];
          const V a0 = O::add(x0, O::cmul_by_unit(x1, zim[l]));
          const V a1 = O::add(x0, O::cmul(x1, fre[l], fim[l]));
          w[i * 2 * blocks + b] = O::cmul_by_unit(a0, zim[l]);
          w[i * 2 * blocks + blocks + b] = O::cmul(a1, twre, twim);
        }
      }
#pragma GCC unroll 8
      for (int e = 0; e < kValues; ++e) v[e] = w[e];
    }
    O::store_transposed(dst + at(ptrdiff_t(r) * kValues), v, kValues);
  }
  if (r < r_end) {
    GroupFactors rest = gf;
    for (int l = 0; l < G; ++l)
      for (int i = 0; i < (kValues >> (l + 1)); ++i)
        rest.twiddles[l][i] = gf.twiddles[l][i] + (r - r_begin);
    radix2_group_across_blocks<Ops128, G>(src, dst, r, r_end, tg, 1, rest);
  }
}

template <class O, int G>
void radix2_group_rows(const double* src, double* dst, int32_t r_begin,
                       int32_t r_end, int32_t tg, int32_t m,
                       const GroupFactors& gf) {
  if constexpr (O::kComplex == 1) {
    radix2_group_across_blocks<O, G>(src, dst, r_begin, r_end, tg, m, gf);
  } else {
    if (m % O::kComplex == 0)
      radix2_group_across_blocks<O, G>(src, dst, r_begin, r_end, tg, m, gf);
    else if (m == 1 && (1 << G) % O::kComplex == 0)
      radix2_group_across_r<O, G>(src, dst, r_begin, r_end, tg, gf);
    else
      radix2_group_rows<typename O::Half, G>(src, dst, r_begin, r_end, tg, m, gf);
  }
}

// Depths first .. first+G-1, all radix 2 with a finite step. With tg == 1
// (the group ends the transform) the pass may run in place.
template <class O, int G>
void radix2_group(const Depth* first, const double* src, double* dst,
                  const Radix2Table& table) {
  const int32_t tg = first->n >> G, m = first->m;
  GroupFactors gf;
  alignas(64) Factor rows[(1 << G) - 1][kGroupChunk];
  for (int l = 0; l < G; ++l) {
    gf.zero[l] = unit_factor(0.0 * first[l].s);
    gf.inner[l] = table.entries
                      ? table.inner
                      : unit_factor(double(first[l].t) * (1.0 * first[l].s));
  }
  for (int32_t r_begin = 0; r_begin < tg; r_begin += kGroupChunk) {
    const int32_t r_end = min_of(tg, r_begin + kGroupChunk);
    clear_upper_registers();
    FactorRuns runs;
    int row = 0;
    for (int l = 0; l < G; ++l) {
      const double q1 = 1.0 * first[l].s;
      for (int i = 0; i < (1 << (G - 1 - l)); ++i, ++row) {
        if (table.entries) {
          const int32_t shift = table.shift + l;
          for (int32_t r = r_begin; r < r_end; ++r)
            rows[row][r - r_begin] = table.entries[ptrdiff_t(r + i * tg) << shift];
        } else {
          for (int32_t r = r_begin; r < r_end; ++r)
            runs.add(q1 * double(r + i * tg), &rows[row][r - r_begin]);
        }
        gf.twiddles[l][i] = rows[row];
      }
    }
    runs.flush();
    radix2_group_rows<O, G>(src, dst, r_begin, r_end, tg, m, gf);
  }
}

// ------------------------------------------------------- small radices

// Radix 3, 5, 7, 11 or 13 with all d outputs of a butterfly formed from one
// load of its d inputs (the general kernel reads the inputs once per output). Block counts here are products of odd primes (and of the
// powers of two before them), rarely a multiple of the vector width, so the
// last vector of a row may start early and overlap the previous one: those
// outputs are formed again from the same inputs by the same operations and
// stored again with the same bits. That needs src != dst, which holds for
// every pass other than a radix-2 one.
constexpr int32_t kSmallChunk = 32;

template <int D>
struct SmallRadixFactors {
  Factor inner[D][D];         // inner[k][j] = f(j, k) for j >= 1
  const Factor* twiddles[D];  // tw(r, k) from the chunk's first r on
};

// First vector offset of the vector that covers c in a row of m values.
inline int32_t vector_start(int32_t c, int32_t m, int32_t width) {
  return c + width <= m ? c : m - width;
}

template <class O, int D>
void small_radix_across_blocks(const double* src, double* dst, int32_t r_begin,
                               int32_t r_end, int32_t t, int32_t m,
                               const SmallRadixFactors<D>& f) {
  using V = typename O::V;
  const ptrdiff_t in_stride = at(ptrdiff_t(t) * m);
  for (int32_t r = r_begin; r < r_end; ++r) {
    V twre[D], twim[D];
#pragma GCC unroll 8
    for (int k = 0; k < D; ++k)
      factor_pair<O>(f.twiddles[k][r - r_begin], &twre[k], &twim[k]);
    const double* xp = src + at(ptrdiff_t(r) * m);
    double* yp = dst + at(ptrdiff_t(r) * m * D);
    for (int32_t c = 0; c < m; c += O::kComplex) {
      const int32_t cv = vector_start(c, m, O::kComplex);
      V x[D];
#pragma GCC unroll 8
      for (int j = 0; j < D; ++j) x[j] = O::load(xp + at(cv) + j * in_stride);
#pragma GCC unroll 8
      for (int k = 0; k < D; ++k) {
        V acc = x[0];
#pragma GCC unroll 8
        for (int j = 1; j < D; ++j)
          acc = O::add(acc, O::cmul(x[j], O::splat(f.inner[k][j].re),
                                    O::im_part(f.inner[k][j].im)));
        O::store(yp + at(ptrdiff_t(k) * m + cv), O::cmul(acc, twre[k], twim[k]));
      }
    }
  }
}

template <class O, int D>
void small_radix_rows(const double* src, double* dst, int32_t r_begin,
                      int32_t r_end, int32_t t, int32_t m,
                      const SmallRadixFactors<D>& f) {
  if constexpr (O::kComplex == 1) {
    small_radix_across_blocks<O, D>(src, dst, r_begin, r_end, t, m, f);
  } else {
    if (m >= O::kComplex)
      small_radix_across_blocks<O, D>(src, dst, r_begin, r_end, t, m, f);
    else
      small_radix_rows<typename O::Half, D>(src, dst, r_begin, r_end, t, m, f);
  }
}

template <class O, int D>
void small_radix_depth(const Depth& depth, const double* src, double* dst) {
  const int32_t t = depth.t;
  SmallRadixFactors<D> f;
  alignas(64) Factor rows[D][kSmallChunk];
  clear_upper_registers();
  FactorRuns runs;
  for (int k = 0; k < D; ++k) {
    const double q = double(k) * depth.s;
    for (int j = 1; j < D; ++j) runs.add(double(j * t) * q, &f.inner[k][j]);
    f.twiddles[k] = rows[k];
  }
  runs.flush();
  for (int32_t r_begin = 0; r_begin < t; r_begin += kSmallChunk) {
    const int32_t r_end = min_of(t, r_begin + kSmallChunk);
    clear_upper_registers();
    for (int k = 0; k < D; ++k) {
      const double q = double(k) * depth.s;
      for (int32_t r = r_begin; r < r_end; ++r) runs.add(q * double(r), &rows[k][r - r_begin]);
    }
    runs.flush();
    small_radix_rows<O, D>(src, dst, r_begin, r_end, t, depth.m, f);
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
    for (int32_t c0 = 0; c0 < m; c0 += O::kComplex) {
      // Overlapping vectors only when no partial sums live in dst.
      const int32_t c = terms.first && terms.last
                            ? vector_start(c0, m, O::kComplex) : c0;
      V acc = terms.first ? O::load(xp + at(c)) : O::load(yp + at(c));
      const double* term = xp + at(c) + term_stride * terms.j_begin;
      for (int32_t j = terms.j_begin; j < terms.j_end; ++j, term += term_stride) {
        const Factor& f = inner[j - terms.j_begin];
        acc = O::add(acc, O::cmul(O::load(term), O::splat(f.re), O::im_part(f.im)));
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
    const bool overlap_ok = terms.first && terms.last && depth.m >= O::kComplex;
    if (depth.m % O::kComplex == 0 || overlap_ok)
      any_radix_across_blocks<O>(src, dst, r_begin, r_end, depth, k, terms, inner, tw);
    else
      any_radix_rows<typename O::Half>(src, dst, r_begin, r_end, depth, k,
                                       terms, inner, tw);
  }
}

// A prime length: one block of sub-length 1, the direct sum. Its factors
// serve a single output each, so they are evaluated a row of kFactorRun at a
// time (long runs for the vectorised sine-cosine, no reloads right after a
// math-library call) and used at once, in the same order.
inline void direct_sum(const Depth& depth, const double* src, double* dst) {
  using V = Ops128::V;
  clear_upper_registers();
  Factor run[kFactorRun];
  for (int32_t k = 0; k < depth.d; ++k) {
    const double q = double(k) * depth.s;
    V acc = Ops128::load(src);
    for (int32_t j_begin = 1; j_begin < depth.d; j_begin += kFactorRun) {
      const int32_t count = min_of(depth.d - j_begin, kFactorRun);
      factors_of(count, [=](int32_t i) { return double(j_begin + i) * q; }, run);
      for (int32_t i = 0; i < count; ++i)
        acc = Ops128::add(acc, Ops128::cmul(Ops128::load(src + at(j_begin + i)),
                                            Ops128::splat(run[i].re),
                                            Ops128::im_part(run[i].im)));
    }
    const Factor tw = unit_factor(q * 0.0);
    Ops128::store(dst + at(k), Ops128::cmul(acc, Ops128::splat(tw.re),
                                            Ops128::im_part(tw.im)));
  }
}

// A depth of radix d >= 3, one output k at a time (k outermost), so that only
// one row of inner factors is held, in chunks of kChunk terms.
template <class O>
void any_radix_depth(const Depth& depth, const double* src, double* dst) {
  const int32_t d = depth.d, t = depth.t;
  if (t == 1 && depth.m == 1) return direct_sum(depth, src, dst);
  alignas(64) Factor inner[kChunk], tw[kChunk];
  for (int32_t k = 0; k < d; ++k) {
    const double q = double(k) * depth.s;
    for (int32_t j_begin = 1; j_begin < d; j_begin += kChunk) {
      TermRange terms;
      terms.j_begin = j_begin;
      terms.j_end = min_of(d, j_begin + kChunk);
      terms.first = j_begin == 1;
      terms.last = terms.j_end == d;
      clear_upper_registers();
      factors_of(terms.j_end - j_begin,
                 [=](int32_t i) { return double((j_begin + i) * t) * q; }, inner);
      for (int32_t r_begin = 0; r_begin < t; r_begin += kChunk) {
        const int32_t r_end = min_of(t, r_begin + kChunk);
        clear_upper_registers();
        if (terms.last)
          factors_of(r_end - r_begin, [=](int32_t i) { return q * double(r_begin + i); }, tw);
        any_radix_rows<O>(src, dst, r_begin, r_end, depth, k, terms, inner, tw);
      }
    }
  }
}

// ---------------------------------------------------------------- plan

// One pass over memory: `count` consecutive depths from `first`, more than
// one only for a radix-2 group.
struct Pass {
  int32_t first, count;
};

// Splits the depths into passes: radix-2 depths in groups of up to three
// where the step is finite. The passes alternate between
// the two arrays, so the last must land in data: with an odd number of
// passes the last runs in place when it is radix 2 (its t is 1), or a group
// is split to even the count, or, failing both, the result is copied back.
template <class O>
int32_t plan_passes(const Plan* plan, Pass* passes) {
  int32_t count = 0;
  for (int32_t i = 0; i < plan->depths;) {
    int32_t run = 0;
    while (i + run < plan->depths && run < kMaxGroup &&
           plan->depth[i + run].d == 2 && 0.0 * plan->depth[i + run].s == 0.0)
      ++run;
    const bool alone = run < 2;
    const int32_t take = alone ? 1 : run;
    passes[count++] = {i, take};
    i += take;
  }
  const Depth& last = plan->depth[plan->depths - 1];
  if (count % 2 == 1 && last.d != 2) {
    for (int32_t p = 0; p < count; ++p) {
      if (passes[p].count < 2) continue;
      for (int32_t q = count; q > p + 1; --q) passes[q] = passes[q - 1];
      passes[p + 1] = {passes[p].first + passes[p].count - 1, 1};
      passes[p].count -= 1;
      ++count;
      break;
    }
  }
  return count;
}

template <class O>
void run_pass(const Plan* plan, Pass pass, const double* src, double* dst) {
  const Depth* first = &plan->depth[pass.first];
  Radix2Table table = {nullptr, pass.first, {0.0, 0.0}};
  if (plan->radix2_table && pass.first + pass.count <= plan->radix2_depths) {
    table.entries = reinterpret_cast<const Factor*>(plan->radix2_table);
    table.inner = {plan->radix2_inner[0], plan->radix2_inner[1]};
  }
  if (pass.count == 3)
    radix2_group<O, 3>(first, src, dst, table);
  else if (pass.count == 2)
    radix2_group<O, 2>(first, src, dst, table);
  else if (first->d == 2)
    radix2_depth<O>(*first, src, dst, table);
  else if (first->d == 3)
    small_radix_depth<O, 3>(*first, src, dst);
  else if (first->d == 5)
    small_radix_depth<O, 5>(*first, src, dst);
  else if (first->d == 7)
    small_radix_depth<O, 7>(*first, src, dst);
  else if (first->d == 11)
    small_radix_depth<O, 11>(*first, src, dst);
  else if (first->d == 13)
    small_radix_depth<O, 13>(*first, src, dst);
  else
    any_radix_depth<O>(*first, src, dst);
}

template <class O>
void run_plan(const Plan* plan, double* data, double* work) {
  Pass passes[spectra::kMaxDepths + 1];
  const int32_t count = plan_passes<O>(plan, passes);
  double* src = data;
  double* dst = work;
  for (int32_t p = 0; p < count; ++p) {
    // Only a last pass that is radix 2 gets here with dst == work and an
    // odd count; its t is 1, so it can run in place.
    const Depth& tail = plan->depth[passes[p].first + passes[p].count - 1];
    if (p == count - 1 && dst != data && tail.d == 2) dst = src;
    run_pass<O>(plan, passes[p], src, dst);
    double* const next = dst;
    dst = src;
    src = next;
  }
  if (src != data) __builtin_memcpy(data, src, size_t(plan->depth[0].n) * 16);
}

}  // namespace

#endif
