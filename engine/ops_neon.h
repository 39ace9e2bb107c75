#ifndef SPECTRA_ENGINE_OPS_NEON_H
#define SPECTRA_ENGINE_OPS_NEON_H

// One complex value per register: aarch64's Advanced SIMD width (see
// vector_ops.h for what a width provides). Every aarch64 processor has it,
// so it needs no detection. vmulq_f64 and vaddq_f64 are separate roundings;
// with -ffp-contract=off the compiler does not merge them into fmla.

#include <arm_neon.h>
#include <stdint.h>

#include "plan.h"

namespace {

// Two doubles per register, for the split width built on it (see
// ops_split_pair.h).
struct Lanes128 {
  using V = float64x2_t;
  static constexpr int kLanes = 2;
  static V load(const double* p) { return vld1q_f64(p); }
  static void store(double* p, V v) { vst1q_f64(p, v); }
  static V set1(double x) { return vdupq_n_f64(x); }
  static V add(V a, V b) { return vaddq_f64(a, b); }
  static V sub(V a, V b) { return vsubq_f64(a, b); }
  static V mul(V a, V b) { return vmulq_f64(a, b); }
  // One interleaved value from a and one from b, taken apart: a0 b0.
  static void load_alternating_pairs(const double* a, const double* b, V* re, V* im) {
    const V x = vld1q_f64(a), y = vld1q_f64(b);
    *re = vzip1q_f64(x, y);
    *im = vzip2q_f64(x, y);
  }
  static void load_pairs(const double* p, V* re, V* im) {
    const float64x2x2_t v = vld2q_f64(p);
    *re = v.val[0];
    *im = v.val[1];
  }
  static void store_pairs(double* p, V re, V im) {
    float64x2x2_t v;
    v.val[0] = re;
    v.val[1] = im;
    vst2q_f64(p, v);
  }
  static void transpose(V* rows) {
    const V t0 = vzip1q_f64(rows[0], rows[1]);
    rows[1] = vzip2q_f64(rows[0], rows[1]);
    rows[0] = t0;
  }
};

struct Ops128 {
  using V = float64x2_t;
  static constexpr int kComplex = 1;

  // No add-subtract here either: the imaginary part is held as (-im, +im),
  // as on x86-64's baseline width, so the same products and sums are formed.
  struct FactorRegs {
    V re;  // (re, re)
    V im;  // (-im, +im)
  };

  static V load(const double* p) { return vld1q_f64(p); }
  static void store(double* p, V v) { vst1q_f64(p, v); }
  static V add(V a, V b) { return vaddq_f64(a, b); }
  static V load_split(const double* re, const double* im) {
    return vcombine_f64(vld1_f64(re), vld1_f64(im));
  }
  static void store_split(double* re, double* im, V v) {
    vst1q_lane_f64(re, v, 0);
    vst1q_lane_f64(im, v, 1);
  }

  static FactorRegs broadcast(const spectra::Factor& f) {
    return {vdupq_n_f64(f.re), negate_re(vdupq_n_f64(f.im))};
  }
  static V swap(V x) { return vextq_f64(x, x, 1); }
  static V cmul(V x, const FactorRegs& f) {
    return vaddq_f64(vmulq_f64(x, f.re), vmulq_f64(swap(x), f.im));
  }
  static V cmul_by_unit(V x, const FactorRegs& f) {
    return vaddq_f64(x, vmulq_f64(swap(x), f.im));
  }
  static void before_sine_cosine() {}

  // The sign of the real lane flipped (exactly x86's negation, NaNs included).
  static V negate_re(V v) {
    const uint64x2_t sign = vcombine_u64(vcreate_u64(UINT64_C(1) << 63), vcreate_u64(0));
    return vreinterpretq_f64_u64(veorq_u64(vreinterpretq_u64_f64(v), sign));
  }
};

}  // namespace

#endif
