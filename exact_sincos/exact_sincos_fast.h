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

template <int W>
struct SinCosFast {
  using Quick = QuickSinCos<W>;
  using Careful = CarefulSinCos<W>;
  using V = typename Quick::V;
  using VI = typename Quick::VI;

  // Positions the quick stage left undecided, settled W at a time.
  struct Pending {
    size_t at[W];
    int count = 0;
  };

  // The careful stage on the pending positions, the finish on what it
  // leaves.
  static void settle(const double* x, double* s, double* c, Pending* p) {
#if defined(SPECTRA_SINCOS_COUNTERS)
    __atomic_fetch_add(&spectra_sincos_careful_lanes, unsigned(p->count), __ATOMIC_RELAXED);
#endif
    V xv = Quick::splat(1.0);
    for (int k = 0; k < p->count; ++k) xv[k] = x[p->at[k]];
    V sv, cv;
    const VI ok = Careful::eval(xv, &sv, &cv);
    for (int k = 0; k < p->count; ++k) {
      const size_t i = p->at[k];
      if (ok[k]) {
        s[i] = sv[k];
        c[i] = cv[k];
      } else {
        spectra_sincos_finish(x[i], s + i, c + i);
      }
    }
    p->count = 0;
  }

  static void defer(const double* x, double* s, double* c, Pending* p, size_t i) {
    p->at[p->count++] = i;
    if (p->count == W) settle(x, s, c, p);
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
    V xv, sv, cv;
    __builtin_memcpy(&xv, x + i, sizeof xv);
    const VI ok = Careful::eval(xv, &sv, &cv);
    __builtin_memcpy(s + i, &sv, sizeof sv);
    __builtin_memcpy(c + i, &cv, sizeof cv);
    for (int k = 0; k < W; ++k)
      if (!ok[k]) spectra_sincos_finish(x[i + k], s + i + k, c + i + k);
  }

  // The quick stage on W values at x + i (all in its range).
  static void quick_vector(const double* x, double* s, double* c, size_t i, Pending* p) {
    V xv, sv, cv;
    __builtin_memcpy(&xv, x + i, sizeof xv);
    const VI ok = Quick::eval(xv, &sv, &cv);
    __builtin_memcpy(s + i, &sv, sizeof sv);
    __builtin_memcpy(c + i, &cv, sizeof cv);
    if (Quick::all_set(ok)) return;
    for (int k = 0; k < W; ++k)
      if (!ok[k]) defer(x, s, c, p, i + k);
  }

  // All n values, W at a time. x may alias neither s nor c.
  static void array(const double* x, double* s, double* c, size_t n) {
    Pending pending;
    size_t i = 0;
    // Two vectors at a time where both are in the quick range: the two
    // dependency chains, written one after the other, overlap in the
    // processor (measured: 8 % less time per angle with AVX-512).
    for (; i + 2 * W <= n; i += 2 * W) {
      V x0, x1;
      __builtin_memcpy(&x0, x + i, sizeof x0);
      __builtin_memcpy(&x1, x + i + W, sizeof x1);
      if (in_quick_range(x0) && in_quick_range(x1)) {
        V s0, c0, s1, c1;
        const VI ok0 = Quick::eval(x0, &s0, &c0);
        const VI ok1 = Quick::eval(x1, &s1, &c1);
        __builtin_memcpy(s + i, &s0, sizeof s0);
        __builtin_memcpy(c + i, &c0, sizeof c0);
        __builtin_memcpy(s + i + W, &s1, sizeof s1);
        __builtin_memcpy(c + i + W, &c1, sizeof c1);
        if (Quick::all_set(ok0 & ok1)) continue;
        for (int k = 0; k < W; ++k)
          if (!ok0[k]) defer(x, s, c, &pending, i + k);
        for (int k = 0; k < W; ++k)
          if (!ok1[k]) defer(x, s, c, &pending, i + W + k);
        continue;
      }
      for (size_t j = i; j < i + 2 * W; j += W) {
        __builtin_memcpy(&x0, x + j, sizeof x0);
        if (in_quick_range(x0))
          quick_vector(x, s, c, j, &pending);
        else
          careful_vector(x, s, c, j);
      }
    }
    for (; i + W <= n; i += W) {
      V xv;
      __builtin_memcpy(&xv, x + i, sizeof xv);
      if (in_quick_range(xv))
        quick_vector(x, s, c, i, &pending);
      else
        careful_vector(x, s, c, i);
    }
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
          defer(x, s, c, &pending, i + k);
        }
      }
    }
    if (pending.count) settle(x, s, c, &pending);
  }
};

}  // namespace

#endif
