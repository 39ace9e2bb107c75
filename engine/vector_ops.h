#ifndef SPECTRA_ENGINE_VECTOR_OPS_H
#define SPECTRA_ENGINE_VECTOR_OPS_H

// Complex arithmetic on interleaved values (re, im, re, im, ...) in vector
// registers of three widths. Each operation rounds every product and every
// sum on its own, exactly as the scalar expression would: a multiplication
// is x.re*f.re - x.im*f.im and x.re*f.im + x.im*f.re, never a fused form.
//
// A factor enters as two registers: its real part in every lane (re_part)
// and its imaginary part as each width needs it (im_part, dup_im). Where the
// instruction set has no add-subtract, the imaginary part is held as
// (-f.im, +f.im): x.im*(-f.im) is -(x.im*f.im) exactly, and adding it is
// subtracting x.im*f.im, exactly, so one addition forms both parts.
//
// Included only by the per-path translation units, each compiled for its own
// instruction set. Everything here has internal linkage so that no copy
// compiled with wider instructions can be picked by the linker for a
// narrower path.

#include <immintrin.h>
#include <stdint.h>

namespace {

// One complex value per register: the baseline.
struct Ops128 {
  using V = __m128d;
  static constexpr int kComplex = 1;
  static V load(const double* p) { return _mm_loadu_pd(p); }
  static void store(double* p, V v) { _mm_storeu_pd(p, v); }
  static V add(V a, V b) { return _mm_add_pd(a, b); }
  static V splat(double x) { return _mm_set1_pd(x); }
  static V im_part(double im) { return _mm_set_pd(im, -im); }
  // Factors held per value, interleaved (re, im).
  static V dup_re(V f) { return _mm_unpacklo_pd(f, f); }
  static V dup_im(V f) { return _mm_xor_pd(_mm_unpackhi_pd(f, f), _mm_set_pd(0.0, -0.0)); }
  static V swap(V x) { return _mm_shuffle_pd(x, x, 1); }
  // x * f, with fre = re_part and fim = im_part of f.
  static V cmul(V x, V fre, V fim) {
    return _mm_add_pd(_mm_mul_pd(x, fre), _mm_mul_pd(swap(x), fim));
  }
  // x * (1 + i*z) for a factor whose real part is exactly 1: x.re*1 and
  // x.im*1 are x.re and x.im, bit for bit, so those two products are left out.
  static V cmul_by_unit(V x, V zim) { return _mm_add_pd(x, _mm_mul_pd(swap(x), zim)); }
};

#if defined(__AVX2__)
struct Ops256 {
  using V = __m256d;
  using Half = Ops128;
  static constexpr int kComplex = 2;
  static V load(const double* p) { return _mm256_loadu_pd(p); }
  static void store(double* p, V v) { _mm256_storeu_pd(p, v); }
  static V add(V a, V b) { return _mm256_add_pd(a, b); }
  static V splat(double x) { return _mm256_set1_pd(x); }
  static V im_part(double im) { return _mm256_set1_pd(im); }
  static V dup_re(V f) { return _mm256_movedup_pd(f); }
  static V dup_im(V f) { return _mm256_unpackhi_pd(f, f); }
  static V cmul(V x, V fre, V fim) {
    const V a = _mm256_mul_pd(x, fre);
    const V b = _mm256_mul_pd(_mm256_permute_pd(x, 0x5), fim);
    return _mm256_addsub_pd(a, b);
  }
  static V cmul_by_unit(V x, V zim) {
    return _mm256_addsub_pd(x, _mm256_mul_pd(_mm256_permute_pd(x, 0x5), zim));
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
};
#endif

#if defined(__AVX512F__)
struct Ops512 {
  using V = __m512d;
  using Half = Ops256;
  static constexpr int kComplex = 4;
  static V load(const double* p) { return _mm512_loadu_pd(p); }
  static void store(double* p, V v) { _mm512_storeu_pd(p, v); }
  static V add(V a, V b) { return _mm512_add_pd(a, b); }
  static V splat(double x) { return _mm512_set1_pd(x); }
  static V im_part(double im) { return negate_re(_mm512_set1_pd(im)); }
  // The zero-masked forms with a full mask: GCC 12's unmasked ones start from
  // an undefined register and trip -Wmaybe-uninitialized.
  static V dup_re(V f) { return _mm512_maskz_movedup_pd(0xff, f); }
  static V dup_im(V f) { return negate_re(_mm512_maskz_unpackhi_pd(0xff, f, f)); }
  static V swap(V x) { return _mm512_maskz_permute_pd(0xff, x, 0x55); }
  static V cmul(V x, V fre, V fim) {
    return _mm512_add_pd(_mm512_mul_pd(x, fre), _mm512_mul_pd(swap(x), fim));
  }
  static V cmul_by_unit(V x, V zim) { return _mm512_add_pd(x, _mm512_mul_pd(swap(x), zim)); }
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
};
#endif

// Called before a run of math-library calls. The library's sine and cosine
// run slower while any of zmm16-zmm31 hold nonzero upper bits, a state that
// VZEROUPPER (which the compiler inserts before calls) does not clear; zeroing
// them restores full speed. No-op on narrower paths. The registers are
// call-clobbered, so nothing live can be in them here.
inline void clear_upper_registers() {
#if defined(__AVX512F__)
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
#endif
}

}  // namespace

#endif
