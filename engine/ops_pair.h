#ifndef SPECTRA_ENGINE_OPS_PAIR_H
#define SPECTRA_ENGINE_OPS_PAIR_H

// Two registers of width O as one width of twice its values (see
// vector_ops.h for what a width provides): every operation is O's, on each
// half, so the bits are O's.
//
// Why: over split arrays a vector of four values reads half a cache line of
// the real parts and half of the imaginary parts, and a pass reads 2*d such
// streams at once; a pair reads whole lines. Measured on the AVX-512 path at
// N = 65536: about 4 % less time per call than single vectors.

#include "plan.h"

namespace {

template <class O>
struct Pair {
  using Half = O;
  static constexpr int kComplex = 2 * O::kComplex;
  static constexpr int kOffset = 2 * O::kComplex;  // doubles in one O register

  struct V {
    typename O::V lo, hi;
  };
  struct FactorRegs {
    typename O::FactorRegs lo, hi;
  };

  static V load(const double* p) { return {O::load(p), O::load(p + kOffset)}; }
  static void store(double* p, V v) {
    O::store(p, v.lo);
    O::store(p + kOffset, v.hi);
  }
  static V load_split(const double* re, const double* im) {
    return {O::load_split(re, im), O::load_split(re + O::kComplex, im + O::kComplex)};
  }
  static void store_split(double* re, double* im, V v) {
    O::store_split(re, im, v.lo);
    O::store_split(re + O::kComplex, im + O::kComplex, v.hi);
  }
  static V add(V a, V b) { return {O::add(a.lo, b.lo), O::add(a.hi, b.hi)}; }

  static FactorRegs broadcast(const spectra::Factor& f) {
    const typename O::FactorRegs one = O::broadcast(f);
    return {one, one};
  }
  static FactorRegs per_value(const spectra::Factor* f) {
    return {O::per_value(f), O::per_value(f + O::kComplex)};
  }
  static V cmul(V x, const FactorRegs& f) { return {O::cmul(x.lo, f.lo), O::cmul(x.hi, f.hi)}; }
  static V cmul_by_unit(V x, const FactorRegs& f) {
    return {O::cmul_by_unit(x.lo, f.lo), O::cmul_by_unit(x.hi, f.hi)};
  }

  // Values a0..a7 and b0..b7 as a0, b0, a1, b1, ...: each half pair in turn.
  static void store_interleaved(double* p, V a, V b) {
    O::store_interleaved(p, a.lo, b.lo);
    O::store_interleaved(p + 2 * kOffset, a.hi, b.hi);
  }
  // Lane j of v[b] to value j*count + b: the low lanes, then the high ones
  // count * O::kComplex values further on.
  static void store_transposed(double* p, const V* v, int count) {
    typename O::V lo[16], hi[16];
    for (int b = 0; b < count; ++b) lo[b] = v[b].lo, hi[b] = v[b].hi;
    O::store_transposed(p, lo, count);
    O::store_transposed(p + 2 * O::kComplex * count, hi, count);
  }
  static void before_sine_cosine() { O::before_sine_cosine(); }
};

}  // namespace

#endif
