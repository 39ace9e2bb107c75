#ifndef SPECTRA_SINCOS_EXACT_SINCOS_FAST_H
#define SPECTRA_SINCOS_EXACT_SINCOS_FAST_H

// The fast path of the correctly rounded sine-cosine over arrays, written
// once over GCC vectors of W doubles and compiled once per instruction-set
// path (internal linkage, so no wider copy can be picked for a narrower
// path).
//
// Each stage computes sin x and cos x as double-doubles with an error bound
// E, and accepts the rounded high part only when every value within E of the
// double-double rounds to it. An accepted result is therefore the correctly
// rounded one, whichever stage, width or lane produced it: the stages differ
// only in how many lanes they decide. The quick stage (exact_sincos_quick.h)
// is cheap and loose; the few lanes it leaves are collected, W at a time,
// for the careful stage (exact_sincos_careful.h); what that leaves, the
// huge and non-finite arguments among them, is finished one by one by
// spectra_sincos_finish.
// Below 2^-27 (zero and subnormals included) the answer is x and 1, as in
// spectra_sincos_finish, given by both stages so that the zeros a caller
// passes cost nothing extra.

#include <stddef.h>

#include "exact_sincos.h"
#include "exact_sincos_careful.h"
#include "exact_sincos_quick.h"

namespace {

// kInFlight: how many vectors of W the quick stage overlaps at most (2, 4
// or 8).
template <int W, int kInFlight>
struct SinCosFast {
  using Quick = QuickSinCos<W>;
  using Careful = CarefulSinCos<W>;
  using V = typename Quick::V;
  using VI = typename Quick::VI;

  // Positions the quick stage left undecided, with their arguments (s may
  // have overwritten them), settled W at a time.
  struct Pending {
    size_t at[W];
    double arg[W];
    int count = 0;
  };

  // The careful stage on the pending positions, the finish on what it
  // leaves.
  static void settle(double* s, double* c, Pending* p) {
#if defined(SPECTRA_SINCOS_COUNTERS)
    __atomic_fetch_add(&spectra_sincos_careful_lanes, unsigned(p->count), __ATOMIC_RELAXED);
#endif
    V xv = Quick::splat(1.0);
    for (int k = 0; k < p->count; ++k) xv[k] = p->arg[k];
    V sv, cv;
    const VI ok = Careful::eval(xv, &sv, &cv);
    for (int k = 0; k < p->count; ++k) {
      const size_t i = p->at[k];
      if (ok[k]) {
        s[i] = sv[k];
        c[i] = cv[k];
      } else {
        spectra_sincos_finish(p->arg[k], s + i, c + i);
      }
    }
    p->count = 0;
  }

  static void defer(double arg, double* s, double* c, Pending* p, size_t i) {
    p->at[p->count] = i;
    p->arg[p->count++] = arg;
    if (p->count == W) settle(s, c, p);
  }

  static V load(const double* at) {
    V xv;
    __builtin_memcpy(&xv, at, sizeof xv);
    return xv;
  }

  static bool in_quick_range(V xv) {
    return Quick::all_set(Quick::abs(xv) <= Quick::splat(Quick::kMaxArgument));
  }

  // W values at x + i whose arguments are not all in the quick stage's
  // range: large arguments come in runs, so the careful stage takes them
  // whole.
  static void careful_vector(const double* x, double* s, double* c, size_t i) {
#if defined(SPECTRA_SINCOS_COUNTERS)
    __atomic_fetch_add(&spectra_sincos_careful_lanes, unsigned(W), __ATOMIC_RELAXED);
#endif
    const V xv = load(x + i);
    V sv, cv;
    const VI ok = Careful::eval(xv, &sv, &cv);
    __builtin_memcpy(s + i, &sv, sizeof sv);
    __builtin_memcpy(c + i, &cv, sizeof cv);
    for (int k = 0; k < W; ++k)
      if (!ok[k]) spectra_sincos_finish(xv[k], s + i + k, c + i + k);
  }

  // The quick stage on W values at x + i (all in its range).
  static void quick_vector(const double* x, double* s, double* c, size_t i, Pending* p) {
    const V xv = load(x + i);
    V sv, cv;
    const VI ok = Quick::eval(xv, &sv, &cv);
    __builtin_memcpy(s + i, &sv, sizeof sv);
    __builtin_memcpy(c + i, &cv, sizeof cv);
    if (Quick::all_set(ok)) return;
    for (int k = 0; k < W; ++k)
      if (!ok[k]) defer(xv[k], s, c, p, i + k);
  }

  // W values at x + i, by whichever stage their range takes.
  static void one_vector(const double* x, double* s, double* c, size_t i, Pending* p) {
    if (in_quick_range(load(x + i)))
      quick_vector(x, s, c, i, p);
    else
      careful_vector(x, s, c, i);
  }

  // From i on, K vectors at a time while all of them are in the quick range
  // (else one at a time): the K dependency chains, written one after the
  // other, overlap in the processor. Returns where it stopped.
  template <int K>
  static size_t quick_blocks(const double* x, double* s, double* c, size_t n, size_t i,
                             Pending* pending) {
    for (; i + K * W <= n; i += K * W) {
      V xs[K];
      bool quick = true;
#pragma GCC unroll 8
      for (int v = 0; v < K; ++v) {
        xs[v] = load(x + i + v * W);
        quick = quick && in_quick_range(xs[v]);
      }
      if (!quick) {
        for (size_t j = i; j < i + K * W; j += W) one_vector(x, s, c, j, pending);
        continue;
      }
      // The results go to memory only after every chain has run: written
      // straight after each, they measured 7-15 % slower.
      V ss[K], cs[K];
      VI oks[K];
#pragma GCC unroll 8
      for (int v = 0; v < K; ++v) oks[v] = Quick::eval(xs[v], &ss[v], &cs[v]);
      VI all = oks[0];
#pragma GCC unroll 8
      for (int v = 0; v < K; ++v) {
        __builtin_memcpy(s + i + v * W, &ss[v], sizeof ss[v]);
        __builtin_memcpy(c + i + v * W, &cs[v], sizeof cs[v]);
        all &= oks[v];
      }
      if (Quick::all_set(all)) continue;
      for (int v = 0; v < K; ++v)
        for (int k = 0; k < W; ++k)
          if (!oks[v][k]) defer(xs[v][k], s, c, pending, i + v * W + k);
    }
    return i;
  }

  // All n values, W at a time. s or c may be x itself: each argument is
  // read before its results are written, and kept where it is needed later.
  static void array(const double* x, double* s, double* c, size_t n) {
    Pending pending;
    size_t i = 0;
    // kInFlight vectors at a time, then fewer for the rest of a short run.
    // With AVX-512 (on a processor with full-width 512-bit units), on the
    // engine's angles: 3.6 ns per angle with two in flight, 2.7-2.9 with
    // eight; with the quick stage's multiply-adds fused, 2.2 with three to
    // eight alike, so four, whose frame is 1 KiB smaller than eight's. AVX2
    // and SSE2 gained nothing measurable from four.
    if constexpr (kInFlight >= 8) i = quick_blocks<8>(x, s, c, n, i, &pending);
    if constexpr (kInFlight >= 4) i = quick_blocks<4>(x, s, c, n, i, &pending);
    if constexpr (kInFlight >= 2) i = quick_blocks<2>(x, s, c, n, i, &pending);
    for (; i + W <= n; i += W) one_vector(x, s, c, i, &pending);
    if (i < n) {
      V xv = Quick::splat(1.0);
      for (size_t k = 0; i + k < n; ++k) xv[k] = x[i + k];
      V sv, cv;
      const VI ok = Quick::eval(xv, &sv, &cv);
      for (size_t k = 0; i + k < n; ++k) {
        if (ok[k]) {
          s[i + k] = sv[k];
          c[i + k] = cv[k];
        } else {
          defer(xv[k], s, c, &pending, i + k);
        }
      }
    }
    if (pending.count) settle(s, c, &pending);
  }
};

#if defined(SPECTRA_SINCOS_COUNTERS)
// For the tests: {sin hi, sin lo, sin bound, cos hi, cos lo, cos bound} of one
// stage of the fast path for one angle.
template <typename Stage>
void stage_parts(double x, double out[6]) {
  typename Stage::V sv, cv;
  typename Stage::Parts parts;
  Stage::eval(Stage::splat(x), &sv, &cv, &parts);
  out[0] = sv[0];
  out[1] = parts.sin_lo[0];
  out[2] = parts.sin_err[0];
  out[3] = cv[0];
  out[4] = parts.cos_lo[0];
  out[5] = parts.cos_err[0];
}
#endif

}  // namespace

#endif
