#ifndef SPECTRA_ENGINE_VECTOR_OPS_H
#define SPECTRA_ENGINE_VECTOR_OPS_H

// What the passes need of a vector width, and the width fallback.
//
// A width is a struct of static operations on registers V that hold kComplex
// interleaved complex values (re, im, re, im, ...). The passes are written
// once over such a struct; a new width plugs in by writing one (see
// ops_sse2.h, ops_avx2.h, ops_avx512.h):
//
//   V, kComplex            the register and how many complex values it holds
//   Half                   the next narrower width (only when kComplex > 1)
//   load(p), store(p, v)   kComplex values at p, unaligned
//   load_split(re, im)     kComplex values from re[0..] and im[0..]
//   store_split(re, im, v) and back (both unaligned)
//   splat(re, im)          the value re + i*im in every value
//                          (only when kComplex > 1)
//   add(a, b)              a + b, each lane rounded on its own
//   FactorRegs             a factor in registers, built only by:
//   broadcast(f)             the one Factor f in every value
//   per_value(f)             Factors f[0 .. kComplex-1], one per value
//                            (only when kComplex > 1)
//   cmul(x, f)             x * f, each product and each sum rounded on its
//                          own, exactly as the scalar expressions
//                          x.re*f.re - x.im*f.im and x.re*f.im + x.im*f.re:
//                          never a fused form
//   cmul_by_unit(x, f)     x * f for a factor whose real part is exactly 1:
//                          x.re*1 and x.im*1 are x.re and x.im, bit for bit,
//                          so those two products are left out
//   store_interleaved(p, a, b)     values a0, b0, a1, b1, ... (kComplex > 1)
//   store_transposed(p, v, count)  lane j of v[b] to value j*count + b
//                                  (kComplex > 1, count a multiple of it)
//   before_sine_cosine()   called before a run of sine-cosine calls
//
// A width whose registers hold real and imaginary parts apart
// (ops_split_pair.h) sets kSplitRegisters and, for the first pass's stores
// into split arrays, provides store_interleaved_split(re, im, a, b) and
// store_transposed_split<Count>(re, im, v) where kStoresTransposed<Count>,
// instead of store_interleaved and store_transposed, which it lacks.
// pass_layout.h picks the store for each pair of layouts.
//
// How FactorRegs holds the imaginary part is each width's own business (it
// depends on whether the instruction set has an add-subtract); only that
// width's builders make one and only its cmul reads it.
//
// Included only by the per-path translation units, each compiled for its own
// instruction set. Everything here has internal linkage so that no copy
// compiled with wider instructions can be picked by the linker for a
// narrower path.

#include <type_traits>

#include "plan.h"

namespace {

// The one-value width of O's family: O itself, or its narrowest Half.
template <class O, bool = (O::kComplex == 1)>
struct NarrowestOf {
  using type = O;
};
template <class O>
struct NarrowestOf<O, false> {
  using type = typename NarrowestOf<typename O::Half>::type;
};
template <class O>
using Narrowest = typename NarrowestOf<O>::type;

// Whether O's registers hold real and imaginary parts apart (ops_split_pair.h).
template <class O, class = void>
struct SplitRegisters : std::false_type {};
template <class O>
struct SplitRegisters<O, std::enable_if_t<O::kSplitRegisters>> : std::true_type {};

// The one Factor f in every value, kept in registers for the products that
// use it where the width can (an inner factor is used by four products per
// vector; from memory each of them loaded it again: radix-7 depths 10 %
// faster held, 44100 and 7^5 3-4 % faster in all). The split widths provide
// it.
template <class O>
inline typename O::FactorRegs broadcast_held(const spectra::Factor& f) {
  if constexpr (SplitRegisters<O>::value) return O::broadcast_held(f);
  else return O::broadcast(f);
}

// Factors f[0 .. O::kComplex-1], one per value, at any width.
template <class O>
inline typename O::FactorRegs factor_per_value(const spectra::Factor* f) {
  if constexpr (O::kComplex == 1) return O::broadcast(*f);
  else return O::per_value(f);
}

// The width fallback: rows(W{}) for W = O, then each narrower width, until a
// call returns true (it ran the rows at that width). The one-value width
// must always accept.
template <class O, class Rows>
inline void on_widest_accepting(Rows rows) {
  if constexpr (O::kComplex == 1) {
    rows(O{});
  } else {
    if (!rows(O{})) on_widest_accepting<typename O::Half>(rows);
  }
}

}  // namespace

#endif
