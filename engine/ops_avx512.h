#ifndef SPECTRA_ENGINE_OPS_AVX512_H
#define SPECTRA_ENGINE_OPS_AVX512_H

// Four complex values per register (see vector_ops.h for what a width
// provides). Only for translation units compiled with -mavx512f.

#include <immintrin.h>
#include <stdint.h>

#include "ops_avx2.h"
#include "plan.h"

namespace {

// Eight doubles per register, for the split width built on it (see
// ops_split_pair.h).
struct Lanes512 {
  using V = __m512d;
  static constexpr int kLanes = 8;
  static V load(const double* p) { return _mm512_loadu_pd(p); }
  static void store(double* p, V v) { _mm512_storeu_pd(p, v); }
  static V set1(double x) { return _mm512_set1_pd(x); }
  static V add(V a, V b) { return _mm512_add_pd(a, b); }
  static V sub(V a, V b) { return _mm512_sub_pd(a, b); }
  static V mul(V a, V b) { return _mm512_mul_pd(a, b); }
  // Keeps v in a register for its uses that follow, rather than let each of
  // them read it from memory again (there are 32 registers).
  static constexpr bool kRegistersToSpare = true;
  static void in_register(V& v) { __asm__("" : "+v"(v)); }
  // Rows of 2 or 4 values side by side (see SplitPair::repeated and
  // store_pieces).
  static constexpr bool holds_pieces_of(int count) { return count == 2 || count == 4; }
  // kLanes / Count interleaved factors from p, each part repeated over
  // Count lanes: factor i on lanes [i*Count, (i+1)*Count).
  template <int Count>
  static void load_repeated(const double* p, V* re, V* im) {
    if constexpr (Count == 4) {
      const V f = _mm512_maskz_loadu_pd(0x0f, p);
      *re = _mm512_maskz_permutexvar_pd(0xff, _mm512_set_epi64(2, 2, 2, 2, 0, 0, 0, 0), f);
      *im = _mm512_maskz_permutexvar_pd(0xff, _mm512_set_epi64(3, 3, 3, 3, 1, 1, 1, 1), f);
    } else {
      static_assert(Count == 2, "see holds_pieces_of");
      const V f = _mm512_loadu_pd(p);
      *re = _mm512_maskz_permutexvar_pd(0xff, _mm512_set_epi64(6, 6, 4, 4, 2, 2, 0, 0), f);
      *im = _mm512_maskz_permutexvar_pd(0xff, _mm512_set_epi64(7, 7, 5, 5, 3, 3, 1, 1), f);
    }
  }
  // Lanes [i*Count, (i+1)*Count) of v to p + i*stride, for each i.
  template <int Count>
  static void store_pieces(double* p, ptrdiff_t stride, V v) {
    if constexpr (Count == 4) {
      _mm256_storeu_pd(p, _mm512_maskz_extractf64x4_pd(0x0f, v, 0));
      _mm256_storeu_pd(p + stride, _mm512_maskz_extractf64x4_pd(0x0f, v, 1));
    } else {
      static_assert(Count == 2, "see holds_pieces_of");
      const __m512 lanes = _mm512_castpd_ps(v);
      _mm_storeu_pd(p, _mm_castps_pd(_mm512_maskz_extractf32x4_ps(0x0f, lanes, 0)));
      _mm_storeu_pd(p + stride, _mm_castps_pd(_mm512_maskz_extractf32x4_ps(0x0f, lanes, 1)));
      _mm_storeu_pd(p + 2 * stride, _mm_castps_pd(_mm512_maskz_extractf32x4_ps(0x0f, lanes, 2)));
      _mm_storeu_pd(p + 3 * stride, _mm_castps_pd(_mm512_maskz_extractf32x4_ps(0x0f, lanes, 3)));
    }
  }
  // kLanes/2 interleaved values from a and as many from b, taken apart
  // with their lanes alternating: a0 b0 a1 b1 ...
  static void load_alternating_pairs(const double* a, const double* b, V* re, V* im) {
    const V x = _mm512_loadu_pd(a), y = _mm512_loadu_pd(b);
    *re = _mm512_permutex2var_pd(x, _mm512_set_epi64(14, 6, 12, 4, 10, 2, 8, 0), y);
    *im = _mm512_permutex2var_pd(x, _mm512_set_epi64(15, 7, 13, 5, 11, 3, 9, 1), y);
  }
  // kLanes interleaved values, every other one from p (at p, p + 4, ...),
  // taken apart.
  static void load_every_other_pair(const double* p, V* re, V* im) {
    const __m512i pick = _mm512_set_epi64(13, 12, 9, 8, 5, 4, 1, 0);
    const V lo = _mm512_permutex2var_pd(_mm512_loadu_pd(p), pick, _mm512_loadu_pd(p + 8));
    const V hi = _mm512_permutex2var_pd(_mm512_loadu_pd(p + 16), pick, _mm512_loadu_pd(p + 24));
    *re = _mm512_permutex2var_pd(lo, _mm512_set_epi64(14, 12, 10, 8, 6, 4, 2, 0), hi);
    *im = _mm512_permutex2var_pd(lo, _mm512_set_epi64(15, 13, 11, 9, 7, 5, 3, 1), hi);
  }
  static void load_pairs(const double* p, V* re, V* im) {
    const V lo = _mm512_loadu_pd(p), hi = _mm512_loadu_pd(p + 8);
    *re = _mm512_permutex2var_pd(lo, _mm512_set_epi64(14, 12, 10, 8, 6, 4, 2, 0), hi);
    *im = _mm512_permutex2var_pd(lo, _mm512_set_epi64(15, 13, 11, 9, 7, 5, 3, 1), hi);
  }
  static void store_pairs(double* p, V re, V im) {
    _mm512_storeu_pd(p, _mm512_permutex2var_pd(re, _mm512_set_epi64(11, 3, 10, 2, 9, 1, 8, 0), im));
    _mm512_storeu_pd(p + 8,
                     _mm512_permutex2var_pd(re, _mm512_set_epi64(15, 7, 14, 6, 13, 5, 12, 4), im));
  }
  // Four rows: pairs of doubles (Aj = rows 0-1 at lane j, Bj = rows 2-3),
  // then 128-bit lanes into [A0 B0 A1 B1], [A2 B2 A3 B3], ...
  static void transpose_half(V* rows) {
    const V t0 = _mm512_maskz_unpacklo_pd(0xff, rows[0], rows[1]);  // A0 A2 A4 A6
    const V t1 = _mm512_maskz_unpackhi_pd(0xff, rows[0], rows[1]);  // A1 A3 A5 A7
    const V t2 = _mm512_maskz_unpacklo_pd(0xff, rows[2], rows[3]);  // B0 B2 B4 B6
    const V t3 = _mm512_maskz_unpackhi_pd(0xff, rows[2], rows[3]);  // B1 B3 B5 B7
    const V u0 = _mm512_maskz_shuffle_f64x2(0xff, t0, t2, 0x44);    // A0 A2 B0 B2
    const V u1 = _mm512_maskz_shuffle_f64x2(0xff, t1, t3, 0x44);    // A1 A3 B1 B3
    const V u2 = _mm512_maskz_shuffle_f64x2(0xff, t0, t2, 0xee);    // A4 A6 B4 B6
    const V u3 = _mm512_maskz_shuffle_f64x2(0xff, t1, t3, 0xee);    // A5 A7 B5 B7
    rows[0] = _mm512_maskz_shuffle_f64x2(0xff, u0, u1, 0x88);
    rows[1] = _mm512_maskz_shuffle_f64x2(0xff, u0, u1, 0xdd);
    rows[2] = _mm512_maskz_shuffle_f64x2(0xff, u2, u3, 0x88);
    rows[3] = _mm512_maskz_shuffle_f64x2(0xff, u2, u3, 0xdd);
  }
  // Pairs of doubles, then pairs of 128-bit lanes, then 256-bit halves.
  static void transpose(V* rows) {
    V t[8], u[8];
    for (int i = 0; i < 8; i += 2) {
      t[i] = _mm512_maskz_unpacklo_pd(0xff, rows[i], rows[i + 1]);
      t[i + 1] = _mm512_maskz_unpackhi_pd(0xff, rows[i], rows[i + 1]);
    }
    for (int i = 0; i < 8; i += 4) {
      u[i] = _mm512_maskz_shuffle_f64x2(0xff, t[i], t[i + 2], 0x88);
      u[i + 1] = _mm512_maskz_shuffle_f64x2(0xff, t[i], t[i + 2], 0xdd);
      u[i + 2] = _mm512_maskz_shuffle_f64x2(0xff, t[i + 1], t[i + 3], 0x88);
      u[i + 3] = _mm512_maskz_shuffle_f64x2(0xff, t[i + 1], t[i + 3], 0xdd);
    }
    // u[0..3] hold columns (0, 4), (2, 6), (1, 5), (3, 7) of rows 0-3, u[4..7]
    // the same of rows 4-7.
    const int first[4] = {0, 2, 1, 3};
    for (int i = 0; i < 4; ++i) {
      rows[first[i]] = _mm512_maskz_shuffle_f64x2(0xff, u[i], u[i + 4], 0x88);
      rows[first[i] + 4] = _mm512_maskz_shuffle_f64x2(0xff, u[i], u[i + 4], 0xdd);
    }
  }
};

struct Ops512 {
  using V = __m512d;
  using Half = Ops256;
  static constexpr int kComplex = 4;

  // AVX-512 has no add-subtract, so the imaginary part is held as
  // (-im, +im): x.im*(-im) is -(x.im*im) exactly, and adding it is
  // subtracting x.im*im, exactly, so one addition forms both parts.
  struct FactorRegs {
    V re;  // (re, re) per value
    V im;  // (-im, +im) per value
  };

  static V load(const double* p) { return _mm512_loadu_pd(p); }
  static void store(double* p, V v) { _mm512_storeu_pd(p, v); }
  static V add(V a, V b) { return _mm512_add_pd(a, b); }
  static V splat(double re, double im) { return _mm512_setr4_pd(re, im, re, im); }
  // Four real parts and four imaginary parts, interleaved by one permute.
  // No masked loads or stores: some processors run them far slower.
  static V load_split(const double* re, const double* im) {
    const __m512i pairs = _mm512_set_epi64(11, 3, 10, 2, 9, 1, 8, 0);
    return _mm512_permutex2var_pd(_mm512_castpd256_pd512(_mm256_loadu_pd(re)), pairs,
                                  _mm512_castpd256_pd512(_mm256_loadu_pd(im)));
  }
  static void store_split(double* re, double* im, V v) {
    const __m512i parts = _mm512_set_epi64(7, 5, 3, 1, 6, 4, 2, 0);
    const V sorted = _mm512_maskz_permutexvar_pd(0xff, parts, v);
    _mm256_storeu_pd(re, _mm512_maskz_extractf64x4_pd(0x0f, sorted, 0));
    _mm256_storeu_pd(im, _mm512_maskz_extractf64x4_pd(0x0f, sorted, 1));
  }

  // The zero-masked forms with a full mask: GCC 12's unmasked ones start from
  // an undefined register and trip -Wmaybe-uninitialized.
  static FactorRegs broadcast(const spectra::Factor& f) {
    return {_mm512_set1_pd(f.re), negate_re(_mm512_set1_pd(f.im))};
  }
  static FactorRegs per_value(const spectra::Factor* f) {
    const V v = _mm512_loadu_pd(&f->re);
    return {_mm512_maskz_movedup_pd(0xff, v),
            negate_re(_mm512_maskz_unpackhi_pd(0xff, v, v))};
  }
  static V swap(V x) { return _mm512_maskz_permute_pd(0xff, x, 0x55); }
  static V cmul(V x, const FactorRegs& f) {
    return _mm512_add_pd(_mm512_mul_pd(x, f.re), _mm512_mul_pd(swap(x), f.im));
  }
  static V cmul_by_unit(V x, const FactorRegs& f) {
    return _mm512_add_pd(x, _mm512_mul_pd(swap(x), f.im));
  }
  // The sign of every real lane flipped.
  static V negate_re(V v) {
    const __m512i sign = _mm512_set_epi64(0, INT64_MIN, 0, INT64_MIN, 0,
                                          INT64_MIN, 0, INT64_MIN);
    return _mm512_castsi512_pd(_mm512_xor_si512(_mm512_castpd_si512(v), sign));
  }

  // Values (a0..a3) and (b0..b3) stored as a0, b0, a1, b1, a2, b2, a3, b3.
  static void store_interleaved(double* p, V a, V b) {
    const __m512i lo = _mm512_set_epi64(11, 10, 3, 2, 9, 8, 1, 0);
    const __m512i hi = _mm512_set_epi64(15, 14, 7, 6, 13, 12, 5, 4);
    _mm512_storeu_pd(p, _mm512_permutex2var_pd(a, lo, b));
    _mm512_storeu_pd(p + 8, _mm512_permutex2var_pd(a, hi, b));
  }
  // Lane j of v[b] stored as complex value j*count + b (count a multiple of
  // 4): 4x4 transposes of 128-bit lanes.
  static void store_transposed(double* p, const V* v, int count) {
    for (int b = 0; b < count; b += 4) {
      const V t0 = _mm512_maskz_shuffle_f64x2(0xff, v[b], v[b + 1], 0x44);
      const V t1 = _mm512_maskz_shuffle_f64x2(0xff, v[b], v[b + 1], 0xee);
      const V t2 = _mm512_maskz_shuffle_f64x2(0xff, v[b + 2], v[b + 3], 0x44);
      const V t3 = _mm512_maskz_shuffle_f64x2(0xff, v[b + 2], v[b + 3], 0xee);
      _mm512_storeu_pd(p + 2 * b, _mm512_maskz_shuffle_f64x2(0xff, t0, t2, 0x88));
      _mm512_storeu_pd(p + 2 * (count + b), _mm512_maskz_shuffle_f64x2(0xff, t0, t2, 0xdd));
      _mm512_storeu_pd(p + 2 * (2 * count + b), _mm512_maskz_shuffle_f64x2(0xff, t1, t3, 0x88));
      _mm512_storeu_pd(p + 2 * (3 * count + b), _mm512_maskz_shuffle_f64x2(0xff, t1, t3, 0xdd));
    }
  }

  // The math library's sine and cosine run slower while any of zmm16-zmm31
  // hold nonzero upper bits, a state that VZEROUPPER (which the compiler
  // inserts before calls) does not clear; zeroing them restores full speed.
  // The registers are call-clobbered, so nothing live can be in them here.
  static void before_sine_cosine() {
    __asm__ volatile(
        "vpxord %%zmm16, %%zmm16, %%zmm16\n\tvpxord %%zmm17, %%zmm17, %%zmm17\n\t"
        "vpxord %%zmm18, %%zmm18, %%zmm18\n\tvpxord %%zmm19, %%zmm19, %%zmm19\n\t"
        "vpxord %%zmm20, %%zmm20, %%zmm20\n\tvpxord %%zmm21, %%zmm21, %%zmm21\n\t"
        "vpxord %%zmm22, %%zmm22, %%zmm22\n\tvpxord %%zmm23, %%zmm23, %%zmm23\n\t"
        "vpxord %%zmm24, %%zmm24, %%zmm24\n\tvpxord %%zmm25, %%zmm25, %%zmm25\n\t"
        "vpxord %%zmm26, %%zmm26, %%zmm26\n\tvpxord %%zmm27, %%zmm27, %%zmm27\n\t"
        "vpxord %%zmm28, %%zmm28, %%zmm28\n\tvpxord %%zmm29, %%zmm29, %%zmm29\n\t"
        "vpxord %%zmm30, %%zmm30, %%zmm30\n\tvpxord %%zmm31, %%zmm31, %%zmm31\n\t"
        "vzeroupper" ::
            : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7",
              "xmm8", "xmm9", "xmm10", "xmm11", "xmm12", "xmm13", "xmm14", "xmm15",
              "xmm16", "xmm17", "xmm18", "xmm19", "xmm20", "xmm21", "xmm22",
              "xmm23", "xmm24", "xmm25", "xmm26", "xmm27", "xmm28", "xmm29",
              "xmm30", "xmm31");
  }
};

}  // namespace

#endif
