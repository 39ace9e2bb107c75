#ifndef SPECTRA_ENGINE_OPS_AVX2_H
#define SPECTRA_ENGINE_OPS_AVX2_H

// Two complex values per register (see vector_ops.h for what a width
// provides). Only for translation units compiled with -mavx2.

#include <immintrin.h>
#include <stddef.h>

#include "ops_sse2.h"
#include "plan.h"

namespace {

// Four doubles per register, for the split width built on it (see
// ops_split_pair.h).
struct Lanes256 {
  using V = __m256d;
  static constexpr int kLanes = 4;
  static V load(const double* p) { return _mm256_loadu_pd(p); }
  static void store(double* p, V v) { _mm256_storeu_pd(p, v); }
  static V set1(double x) { return _mm256_set1_pd(x); }
  static V add(V a, V b) { return _mm256_add_pd(a, b); }
  static V sub(V a, V b) { return _mm256_sub_pd(a, b); }
  static V mul(V a, V b) { return _mm256_mul_pd(a, b); }
  // Rows of 2 values side by side (see SplitPair::repeated and
  // store_pieces).
  static constexpr bool holds_pieces_of(int count) { return count == 2; }
  template <int Count>
  static void load_repeated(const double* p, V* re, V* im) {
    static_assert(Count == 2, "see holds_pieces_of");
    const V f = _mm256_loadu_pd(p);  // re0 im0 re1 im1
    *re = _mm256_permute4x64_pd(f, 0xa0);
    *im = _mm256_permute4x64_pd(f, 0xf5);
  }
  template <int Count>
  static void store_pieces(double* p, ptrdiff_t stride, V v) {
    static_assert(Count == 2, "see holds_pieces_of");
    _mm_storeu_pd(p, _mm256_castpd256_pd128(v));
    _mm_storeu_pd(p + stride, _mm256_extractf128_pd(v, 1));
  }
  // kLanes/2 interleaved values from a and as many from b, taken apart
  // with their lanes alternating: a0 b0 a1 b1.
  static void load_alternating_pairs(const double* a, const double* b, V* re, V* im) {
    const V x = _mm256_loadu_pd(a), y = _mm256_loadu_pd(b);
    *re = _mm256_unpacklo_pd(x, y);
    *im = _mm256_unpackhi_pd(x, y);
  }
  // kLanes interleaved values, every other one from p (at p, p + 4, ...),
  // taken apart.
  static void load_every_other_pair(const double* p, V* re, V* im) {
    const V first = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(p)),
                                         _mm_loadu_pd(p + 8), 1);  // values 0, 2
    const V second = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(p + 4)),
                                          _mm_loadu_pd(p + 12), 1);  // values 1, 3
    *re = _mm256_unpacklo_pd(first, second);
    *im = _mm256_unpackhi_pd(first, second);
  }
  static void load_pairs(const double* p, V* re, V* im) {
    const V a = _mm256_loadu_pd(p), b = _mm256_loadu_pd(p + 4);
    const V even = _mm256_permute2f128_pd(a, b, 0x20), odd = _mm256_permute2f128_pd(a, b, 0x31);
    *re = _mm256_unpacklo_pd(even, odd);
    *im = _mm256_unpackhi_pd(even, odd);
  }
  static void store_pairs(double* p, V re, V im) {
    const V lo = _mm256_unpacklo_pd(re, im), hi = _mm256_unpackhi_pd(re, im);
    _mm256_storeu_pd(p, _mm256_permute2f128_pd(lo, hi, 0x20));
    _mm256_storeu_pd(p + 4, _mm256_permute2f128_pd(lo, hi, 0x31));
  }
  static void transpose(V* rows) {
    const V t0 = _mm256_unpacklo_pd(rows[0], rows[1]), t1 = _mm256_unpackhi_pd(rows[0], rows[1]);
    const V t2 = _mm256_unpacklo_pd(rows[2], rows[3]), t3 = _mm256_unpackhi_pd(rows[2], rows[3]);
    rows[0] = _mm256_permute2f128_pd(t0, t2, 0x20);
    rows[1] = _mm256_permute2f128_pd(t1, t3, 0x20);
    rows[2] = _mm256_permute2f128_pd(t0, t2, 0x31);
    rows[3] = _mm256_permute2f128_pd(t1, t3, 0x31);
  }
};

struct Ops256 {
  using V = __m256d;
  using Half = Ops128;
  static constexpr int kComplex = 2;

  // With add-subtract the imaginary part is held as (im, im): the
  // instruction subtracts x.im*im in the real lanes and adds x.re*im in the
  // imaginary ones.
  struct FactorRegs {
    V re;  // (re, re) per value
    V im;  // (im, im) per value
  };

  static V load(const double* p) { return _mm256_loadu_pd(p); }
  static void store(double* p, V v) { _mm256_storeu_pd(p, v); }
  static V add(V a, V b) { return _mm256_add_pd(a, b); }
  static V splat(double re, double im) { return _mm256_setr_pd(re, im, re, im); }
  static V load_split(const double* re, const double* im) {
    const __m128d r = _mm_loadu_pd(re), i = _mm_loadu_pd(im);
    return _mm256_set_m128d(_mm_unpackhi_pd(r, i), _mm_unpacklo_pd(r, i));
  }
  static void store_split(double* re, double* im, V v) {
    const __m128d lo = _mm256_castpd256_pd128(v), hi = _mm256_extractf128_pd(v, 1);
    _mm_storeu_pd(re, _mm_unpacklo_pd(lo, hi));
    _mm_storeu_pd(im, _mm_unpackhi_pd(lo, hi));
  }

  static FactorRegs broadcast(const spectra::Factor& f) {
    return {_mm256_set1_pd(f.re), _mm256_set1_pd(f.im)};
  }
  static FactorRegs per_value(const spectra::Factor* f) {
    const V v = _mm256_loadu_pd(&f->re);
    return {_mm256_movedup_pd(v), _mm256_unpackhi_pd(v, v)};
  }
  static V swap(V x) { return _mm256_permute_pd(x, 0x5); }
  static V cmul(V x, const FactorRegs& f) {
    return _mm256_addsub_pd(_mm256_mul_pd(x, f.re), _mm256_mul_pd(swap(x), f.im));
  }
  static V cmul_by_unit(V x, const FactorRegs& f) {
    return _mm256_addsub_pd(x, _mm256_mul_pd(swap(x), f.im));
  }

  // Values (a0, a1) and (b0, b1) stored as a0, b0, a1, b1.
  static void store_interleaved(double* p, V a, V b) {
    _mm256_storeu_pd(p, _mm256_permute2f128_pd(a, b, 0x20));
    _mm256_storeu_pd(p + 4, _mm256_permute2f128_pd(a, b, 0x31));
  }
  // Lane j of v[b] stored as complex value j*count + b (count even).
  static void store_transposed(double* p, const V* v, int count) {
    for (int b = 0; b < count; b += 2) {
      _mm256_storeu_pd(p + 2 * b, _mm256_permute2f128_pd(v[b], v[b + 1], 0x20));
      _mm256_storeu_pd(p + 2 * (count + b), _mm256_permute2f128_pd(v[b], v[b + 1], 0x31));
    }
  }
  static void before_sine_cosine() {}
};

}  // namespace

#endif
