#ifndef SPECTRA_ENGINE_OPS_SSE2_H
#define SPECTRA_ENGINE_OPS_SSE2_H

// One complex value per register: the baseline x86-64 width (see
// vector_ops.h for what a width provides).

#include <emmintrin.h>

#include "plan.h"

namespace {

// Two doubles per register, for the split width built on it (see
// ops_split_pair.h).
struct Lanes128 {
  using V = __m128d;
  static constexpr int kLanes = 2;
  static V load(const double* p) { return _mm_loadu_pd(p); }
  static void store(double* p, V v) { _mm_storeu_pd(p, v); }
  static V set1(double x) { return _mm_set1_pd(x); }
  static V add(V a, V b) { return _mm_add_pd(a, b); }
  static V sub(V a, V b) { return _mm_sub_pd(a, b); }
  static V mul(V a, V b) { return _mm_mul_pd(a, b); }
  // One interleaved value from a and one from b, taken apart: a0 b0.
  static void load_alternating_pairs(const double* a, const double* b, V* re, V* im) {
    const V x = _mm_loadu_pd(a), y = _mm_loadu_pd(b);
    *re = _mm_unpacklo_pd(x, y);
    *im = _mm_unpackhi_pd(x, y);
  }
  static void load_pairs(const double* p, V* re, V* im) {
    const V a = _mm_loadu_pd(p), b = _mm_loadu_pd(p + 2);
    *re = _mm_unpacklo_pd(a, b);
    *im = _mm_unpackhi_pd(a, b);
  }
  static void store_pairs(double* p, V re, V im) {
    _mm_storeu_pd(p, _mm_unpacklo_pd(re, im));
    _mm_storeu_pd(p + 2, _mm_unpackhi_pd(re, im));
  }
  static void transpose(V* rows) {
    const V t0 = _mm_unpacklo_pd(rows[0], rows[1]);
    rows[1] = _mm_unpackhi_pd(rows[0], rows[1]);
    rows[0] = t0;
  }
};

struct Ops128 {
  using V = __m128d;
  static constexpr int kComplex = 1;

  // SSE2 has no add-subtract, so the imaginary part is held as (-im, +im):
  // x.im*(-im) is -(x.im*im) exactly, and adding it is subtracting x.im*im,
  // exactly, so one addition forms both parts.
  struct FactorRegs {
    V re;  // (re, re)
    V im;  // (-im, +im)
  };

  static V load(const double* p) { return _mm_loadu_pd(p); }
  static void store(double* p, V v) { _mm_storeu_pd(p, v); }
  static V add(V a, V b) { return _mm_add_pd(a, b); }
  static V load_split(const double* re, const double* im) {
    return _mm_loadh_pd(_mm_load_sd(re), im);
  }
  static void store_split(double* re, double* im, V v) {
    _mm_storel_pd(re, v);
    _mm_storeh_pd(im, v);
  }

  static FactorRegs broadcast(const spectra::Factor& f) {
    return {_mm_set1_pd(f.re), _mm_set_pd(f.im, -f.im)};
  }
  static V swap(V x) { return _mm_shuffle_pd(x, x, 1); }
  static V cmul(V x, const FactorRegs& f) {
    return _mm_add_pd(_mm_mul_pd(x, f.re), _mm_mul_pd(swap(x), f.im));
  }
  static V cmul_by_unit(V x, const FactorRegs& f) {
    return _mm_add_pd(x, _mm_mul_pd(swap(x), f.im));
  }
  static void before_sine_cosine() {}
};

}  // namespace

#endif
