#ifndef SPECTRA_SINCOS_EXACT_SINCOS_LANES_H
#define SPECTRA_SINCOS_EXACT_SINCOS_LANES_H

// The vector vocabulary of the correctly rounded sine-cosine's fast path:
// GCC vectors of W doubles, the error-free sums and products, the table
// gather and the step from the first octant back to x. Compiled once per
// instruction-set path with internal linkage, so no wider copy can be picked
// for a narrower path.
//
// Every operation is a single rounded IEEE operation on doubles (compiled
// with -ffp-contract=off), but for two kinds that fuse where the instruction
// set can (the wider x86 paths, and the processors that always have a fused
// multiply-add: aarch64, POWER, IBM Z): the error of an exact product, which
// comes from Dekker's splitting on SSE2 and from one fused multiply-subtract
// there, the same exact value either way (see two_prod); and the
// multiply-adds of the quick stage's evaluation (mul_add), which round once
// where they fuse and twice where they do not. Every bound of the quick
// stage holds for both forms (see exact_sincos_quick.h), and a result is
// accepted only within its bound, so every lane of every width gives the
// same bits; only how many lanes the quick stage leaves undecided may differ
// between the fused and the separate forms.

#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <stdint.h>

#include "exact_sincos_tables.h"

namespace {

// GCC drops vector attributes on typedefs that depend on a template
// parameter, so each width is spelled out.
template <int W> struct Lanes;
template <> struct Lanes<2> {
  typedef double V __attribute__((vector_size(16)));
  typedef int64_t VI __attribute__((vector_size(16)));
  typedef uint64_t VU __attribute__((vector_size(16)));
};
template <> struct Lanes<4> {
  typedef double V __attribute__((vector_size(32)));
  typedef int64_t VI __attribute__((vector_size(32)));
  typedef uint64_t VU __attribute__((vector_size(32)));
};
template <> struct Lanes<8> {
  typedef double V __attribute__((vector_size(64)));
  typedef int64_t VI __attribute__((vector_size(64)));
  typedef uint64_t VU __attribute__((vector_size(64)));
};

template <int W>
struct LaneOps {
  using V = typename Lanes<W>::V;
  using VI = typename Lanes<W>::VI;
  using VU = typename Lanes<W>::VU;

  static V splat(double x) { return V{} + x; }
  static VI splati(int64_t x) { return VI{} + x; }
  static V as_double(VI b) { return (V)b; }
  static VI as_bits(V v) { return (VI)v; }
  // Whether every lane of a comparison result is set: one mask test, not W
  // extractions, where the instruction set offers it.
  static bool all_set(VI mask) {
#if defined(__AVX512F__)
    if constexpr (W == 8) return _mm512_test_epi64_mask((__m512i)mask, (__m512i)mask) == 0xff;
#endif
#if defined(__AVX__)
    if constexpr (W == 4) return _mm256_movemask_pd((__m256d)mask) == 0xf;
#endif
#if defined(__x86_64__)
    if constexpr (W == 2) return _mm_movemask_pd((__m128d)mask) == 0x3;
#endif
    int64_t all = -1;
    for (int k = 0; k < W; ++k) all &= mask[k];
    return all != 0;
  }
  static V abs(V v) { return as_double(as_bits(v) & splati(INT64_MAX)); }

  // s + e = a + b exactly, whatever the magnitudes.
  static void two_sum(V a, V b, V* s, V* e) {
    *s = a + b;
    const V bb = *s - a;
    *e = (a - (*s - bb)) + (b - bb);
  }
  // The same when |a| >= |b| (or a == 0).
  static void fast_two_sum(V a, V b, V* s, V* e) {
    *s = a + b;
    *e = b - (*s - a);
  }
  static void split(V a, V* hi, V* lo) {
    const V c = splat(134217729.0) * a;  // 2^27 + 1
    *hi = c - (c - a);
    *lo = a - *hi;
  }
  // p + e = a * b exactly (no partial product underflows, no splitting
  // overflows: the callers show it). Where the instruction set has a fused
  // multiply-subtract, e is that one rounding of a*b - p; otherwise Dekker's
  // splitting gives it. Both are exact, so both give the same pair: this is
  // the only fused operation in the libraries.
  static void two_prod(V a, V b, V* p, V* e) {
    *p = a * b;
    *e = product_error(a, b, *p);
  }
  static V product_error(V a, V b, V p) {
#if defined(__AVX512F__)
    if constexpr (W == 8) return (V)_mm512_fmsub_pd((__m512d)a, (__m512d)b, (__m512d)p);
#endif
#if defined(__FMA__)
    if constexpr (W == 4) return (V)_mm256_fmsub_pd((__m256d)a, (__m256d)b, (__m256d)p);
#endif
#if !defined(__x86_64__) && defined(__FP_FAST_FMA)
    // Processors whose every model fuses (aarch64, POWER, IBM Z): fma() is
    // one instruction there.
    V e;
    for (int k = 0; k < W; ++k) e[k] = __builtin_fma(a[k], b[k], -p[k]);
    return e;
#endif
    V ah, al, bh, bl;
    split(a, &ah, &al);
    split(b, &bh, &bl);
    return ((ah * bh - p) + ah * bl + al * bh) + al * bl;
  }

  // a*b + c and c - a*b, rounded once where the instruction set fuses them
  // (the paths whose two_prod fuses), else product and sum each rounded.
  static V mul_add(V a, V b, V c) {
#if defined(__AVX512F__)
    if constexpr (W == 8) return (V)_mm512_fmadd_pd((__m512d)a, (__m512d)b, (__m512d)c);
#endif
#if defined(__FMA__)
    if constexpr (W == 4) return (V)_mm256_fmadd_pd((__m256d)a, (__m256d)b, (__m256d)c);
#endif
#if !defined(__x86_64__) && defined(__FP_FAST_FMA)
    V r;
    for (int k = 0; k < W; ++k) r[k] = __builtin_fma(a[k], b[k], c[k]);
    return r;
#endif
    return a * b + c;
  }
  // Spelled out rather than mul_add(-a, b, c): GCC left a third of those
  // negations as separate instructions (AVX-512 routine 1-2 % slower).
  static V neg_mul_add(V a, V b, V c) {
#if defined(__AVX512F__)
    if constexpr (W == 8) return (V)_mm512_fnmadd_pd((__m512d)a, (__m512d)b, (__m512d)c);
#endif
#if defined(__FMA__)
    if constexpr (W == 4) return (V)_mm256_fnmadd_pd((__m256d)a, (__m256d)b, (__m256d)c);
#endif
#if !defined(__x86_64__) && defined(__FP_FAST_FMA)
    V r;
    for (int k = 0; k < W; ++k) r[k] = __builtin_fma(-a[k], b[k], c[k]);
    return r;
#endif
    return c - a * b;
  }

  // kd, the integer nearest a*256/pi, and kd mod 512 (valid for a < 2^51).
  // Ties and the rounding of the product may make kd the neighbour, so
  // a - kd*pi/256 can exceed pi/512 a little: |r| < 0.0062.
  static void octant_step(V a, V* kd, VI* index) {
    const V shifted = a * splat(spectra_sincos::k256OverPi) + splat(0x1.8p52);
    *kd = shifted - splat(0x1.8p52);
    *index = as_bits(shifted) & splati(511);
  }

  // sin and cos of m*pi/256, m = index mod 128, as double-doubles: each
  // lane's row of four loaded whole and transposed (a gather per column
  // costs more than the loads and shuffles).
  static void table_row(VI index, V* sh, V* sl, V* ch, V* cl) {
    // The row offsets go through memory: W scalar loads cost less than W
    // extractions from a vector register.
    int64_t offset[W];
    const VI row = (index & splati(127)) << 2;
    __builtin_memcpy(offset, &row, sizeof offset);
    __asm__("" : "+m"(offset));
    const double* const table = &spectra_sincos::kSinCosOfStep[0][0];
#if defined(__AVX512F__)
    if constexpr (W == 8) {
      // Rows (0, 2), (1, 3), (4, 6), (5, 7) in the two halves, so that the
      // 128-bit blocks of the unpacked pairs come out in lane order. The
      // zero-masked forms with a full mask: GCC 12's unmasked ones start from
      // an undefined register and trip -Wmaybe-uninitialized.
      const __mmask8 all = 0xff;
      const auto rows = [&](int a, int b) {
        return _mm512_maskz_insertf64x4(all, _mm512_castpd256_pd512(_mm256_loadu_pd(table + offset[a])),
                                        _mm256_loadu_pd(table + offset[b]), 1);
      };
      const __m512d r02 = rows(0, 2), r13 = rows(1, 3), r46 = rows(4, 6), r57 = rows(5, 7);
      // (sh, sh | ch, ch | ...) of lanes 0 1 2 3, and of 4 5 6 7; the same
      // for the low parts.
      const __m512d hi03 = _mm512_maskz_unpacklo_pd(all, r02, r13);
      const __m512d hi47 = _mm512_maskz_unpacklo_pd(all, r46, r57);
      const __m512d lo03 = _mm512_maskz_unpackhi_pd(all, r02, r13);
      const __m512d lo47 = _mm512_maskz_unpackhi_pd(all, r46, r57);
      *sh = (V)_mm512_maskz_shuffle_f64x2(all, hi03, hi47, 0x88);  // blocks 0, 2, 0, 2
      *ch = (V)_mm512_maskz_shuffle_f64x2(all, hi03, hi47, 0xdd);  // blocks 1, 3, 1, 3
      *sl = (V)_mm512_maskz_shuffle_f64x2(all, lo03, lo47, 0x88);
      *cl = (V)_mm512_maskz_shuffle_f64x2(all, lo03, lo47, 0xdd);
      return;
    }
#endif
#if defined(__AVX__)
    if constexpr (W == 4) {
      const __m256d r0 = _mm256_loadu_pd(table + offset[0]), r1 = _mm256_loadu_pd(table + offset[1]);
      const __m256d r2 = _mm256_loadu_pd(table + offset[2]), r3 = _mm256_loadu_pd(table + offset[3]);
      const __m256d hi01 = _mm256_unpacklo_pd(r0, r1), hi23 = _mm256_unpacklo_pd(r2, r3);
      const __m256d lo01 = _mm256_unpackhi_pd(r0, r1), lo23 = _mm256_unpackhi_pd(r2, r3);
      *sh = (V)_mm256_permute2f128_pd(hi01, hi23, 0x20);
      *ch = (V)_mm256_permute2f128_pd(hi01, hi23, 0x31);
      *sl = (V)_mm256_permute2f128_pd(lo01, lo23, 0x20);
      *cl = (V)_mm256_permute2f128_pd(lo01, lo23, 0x31);
      return;
    }
#endif
    for (int i = 0; i < W; ++i) {
      (*sh)[i] = table[offset[i]];
      (*sl)[i] = table[offset[i] + 1];
      (*ch)[i] = table[offset[i] + 2];
      (*cl)[i] = table[offset[i] + 3];
    }
  }

  // S = sin(m pi/256 + r) and C = cos(m pi/256 + r) back to sin x and cos x:
  // with q = (kd >> 7) mod 4 (bits 7 and 8 of the index), sin |x| =
  // (S, C, -S, -C)[q] and cos |x| = (C, -S, -C, S)[q]; then the sine takes
  // the sign of x. Only signs flip, so the same steps carry the low parts.
  struct Octant {
    VI odd;
    VU sin_negative, cos_negative;
  };
  static Octant octant(V x, VI index) {
    const VU sign = VU{} + (uint64_t(1) << 63);
    const VU bit7 = (VU)index << 56, bit8 = (VU)index << 55;  // moved to the sign
    Octant o;
    o.odd = (VI)bit7 < splati(0);
    o.sin_negative = (bit8 ^ (VU)x) & sign;
    o.cos_negative = (bit7 ^ bit8) & sign;
    return o;
  }
  static V sin_of(const Octant& o, V S, V C) {
    return (V)((VU)(o.odd ? C : S) ^ o.sin_negative);
  }
  static V cos_of(const Octant& o, V S, V C) {
    return (V)((VU)(o.odd ? S : C) ^ o.cos_negative);
  }

  // The low parts and error bounds behind the results, for the tests.
  struct Parts {
    V sin_lo, cos_lo, sin_err, cos_err;
  };
  static Parts parts_of(const Octant& o, V S_lo, V C_lo, V S_err, V C_err) {
    return Parts{sin_of(o, S_lo, C_lo), cos_of(o, S_lo, C_lo), o.odd ? C_err : S_err,
                 o.odd ? S_err : C_err};
  }
};

}  // namespace

#endif
