#ifndef SPECTRA_ENGINE_OPS_SPLIT_PAIR_H
#define SPECTRA_ENGINE_OPS_SPLIT_PAIR_H

// A width whose registers come in pairs: the real parts of L::kLanes values
// in one register and their imaginary parts in the other (see vector_ops.h
// for what a width provides). Passes between split arrays then load, store
// and multiply without moving a double between lanes: an interleaved width
// swaps the parts of every value in every complex product and, from split
// arrays, shuffles every load and store.
//
// Each lane forms the products and sums of the interleaved widths in their
// order: x.re*f.re - x.im*f.im and x.im*f.re + x.re*f.im (subtracting a
// product is adding its exact negation, which is how those widths do it).
//
// L provides the lanes: V, kLanes, load, store, set1, add, sub, mul,
// load_pairs(p, re, im) (kLanes interleaved values from p, taken apart),
// store_pairs(p, re, im) (and put together again), transpose(rows) (kLanes
// rows of kLanes lanes, in place) and, where a pass stores kLanes/2 rows
// transposed, transpose_half(rows) (afterwards row o holds lane j of row b
// at lane j*kLanes/2 + b - o*kLanes). Narrower is the interleaved width
// of half as many values, which takes the rows too short for this one.

#include <stddef.h>

#include <type_traits>

#include "plan.h"

namespace {

// Whether lanes L have registers to spare for factors held across their
// uses (see Lanes512::in_register).
template <class L, class = void>
struct HasInRegister : std::false_type {};
template <class L>
struct HasInRegister<L, std::void_t<decltype(L::kRegistersToSpare)>> : std::true_type {};

// Whether lanes L can hold rows of a few values side by side (see
// SplitPair::repeated).
template <class L, class = void>
struct HasPieces : std::false_type {};
template <class L>
struct HasPieces<L, std::void_t<decltype(L::holds_pieces_of(2))>> : std::true_type {};

template <class L, class Narrower>
struct SplitPair {
  using R = typename L::V;
  struct V {
    R re, im;
  };
  using Half = Narrower;
  static constexpr int kComplex = L::kLanes;
  static_assert(Narrower::kComplex * 2 == kComplex, "the next narrower width holds half as many");
  static constexpr bool kSplitRegisters = true;

  struct FactorRegs {
    R re, im;
  };

  static V load(const double* p) {
    V v;
    L::load_pairs(p, &v.re, &v.im);
    return v;
  }
  static void store(double* p, V v) { L::store_pairs(p, v.re, v.im); }
  static V load_split(const double* re, const double* im) { return {L::load(re), L::load(im)}; }
  static void store_split(double* re, double* im, V v) {
    L::store(re, v.re);
    L::store(im, v.im);
  }
  static V splat(double re, double im) { return {L::set1(re), L::set1(im)}; }
  static V add(V a, V b) { return {L::add(a.re, b.re), L::add(a.im, b.im)}; }

  static FactorRegs broadcast(const spectra::Factor& f) { return {L::set1(f.re), L::set1(f.im)}; }
  // The same, held in registers for the four products that use it where L
  // has registers to spare.
  static FactorRegs broadcast_held(const spectra::Factor& f) {
    FactorRegs r = broadcast(f);
    if constexpr (HasInRegister<L>::value) {
      L::in_register(r.re);
      L::in_register(r.im);
    }
    return r;
  }
  // Factors whose parts are apart: re[0 .. kComplex-1] and im[0 ..].
  static FactorRegs per_value_split(const double* re, const double* im) {
    return {L::load(re), L::load(im)};
  }
  // Factors whose lanes alternate between a and b: a[0] b[0] a[1] b[1] ...
  static FactorRegs per_value_alternating(const spectra::Factor* a, const spectra::Factor* b) {
    FactorRegs r;
    L::load_alternating_pairs(&a->re, &b->re, &r.re, &r.im);
    return r;
  }
  // Factors f[0], f[2], f[4], ...: a level that reads every other entry
  // of a table where it is.
  static FactorRegs per_value_every_other(const spectra::Factor* f) {
    FactorRegs r;
    if constexpr (kComplex == 2)
      L::load_alternating_pairs(&f[0].re, &f[2].re, &r.re, &r.im);
    else
      L::load_every_other_pair(&f->re, &r.re, &r.im);
    return r;
  }
  static FactorRegs per_value(const spectra::Factor* f) {
    FactorRegs r;
    L::load_pairs(&f->re, &r.re, &r.im);
    return r;
  }

  // Rows of Count values side by side, kComplex / Count of them to a
  // register: whether the lanes hold them, the factors f[0 ..] of those
  // rows, each over its row's lanes, and a register's rows stored each
  // where it goes (row i at re + i*stride and im + i*stride).
  template <int Count>
  static constexpr bool holds_rows_of() {
    if constexpr (HasPieces<L>::value)
      return Count < kComplex && L::holds_pieces_of(Count);
    else
      return false;
  }
  template <int Count>
  static FactorRegs repeated(const spectra::Factor* f) {
    FactorRegs r;
    L::template load_repeated<Count>(&f->re, &r.re, &r.im);
    return r;
  }
  template <int Count>
  static void store_pieces(double* re, double* im, ptrdiff_t stride, V v) {
    L::template store_pieces<Count>(re, stride, v.re);
    L::template store_pieces<Count>(im, stride, v.im);
  }
  static V cmul(V x, const FactorRegs& f) {
    return {L::sub(L::mul(x.re, f.re), L::mul(x.im, f.im)),
            L::add(L::mul(x.im, f.re), L::mul(x.re, f.im))};
  }
  static V cmul_by_unit(V x, const FactorRegs& f) {
    return {L::sub(x.re, L::mul(x.im, f.im)), L::add(x.im, L::mul(x.re, f.im))};
  }

  // Values a0, b0, a1, b1, ... into split arrays.
  static void store_interleaved_split(double* re, double* im, V a, V b) {
    L::store_pairs(re, a.re, b.re);
    L::store_pairs(im, a.im, b.im);
  }
  // Lane j of v[b] to value j*Count + b of split arrays, for Count a
  // multiple of kComplex (a transpose of each square of kComplex registers),
  // more than kComplex (the squares, then the registers left over one value
  // at a time) or half of kComplex (L::transpose_half, whose rows are the
  // values in order).
  template <int Count>
  static constexpr bool kStoresTransposed =
      Count % kComplex == 0 || Count > kComplex || 2 * Count == kComplex;

  template <int Count>
  static void store_transposed_split(double* re, double* im, const V* v) {
    if constexpr (Count >= kComplex) {
      constexpr int kSquares = Count - Count % kComplex;
      for (int b = 0; b < kSquares; b += kComplex) {
        R rows_re[kComplex], rows_im[kComplex];
#pragma GCC unroll 8
        for (int i = 0; i < kComplex; ++i) {
          rows_re[i] = v[b + i].re;
          rows_im[i] = v[b + i].im;
        }
        L::transpose(rows_re);
        L::transpose(rows_im);
#pragma GCC unroll 8
        for (int j = 0; j < kComplex; ++j) {
          L::store(re + j * Count + b, rows_re[j]);
          L::store(im + j * Count + b, rows_im[j]);
        }
      }
#pragma GCC unroll 8
      for (int b = kSquares; b < Count; ++b) {
        alignas(64) double lanes_re[kComplex], lanes_im[kComplex];
        L::store(lanes_re, v[b].re);
        L::store(lanes_im, v[b].im);
#pragma GCC unroll 8
        for (int j = 0; j < kComplex; ++j) {
          re[j * Count + b] = lanes_re[j];
          im[j * Count + b] = lanes_im[j];
        }
      }
    } else {
      static_assert(2 * Count == kComplex, "see kStoresTransposed");
      R rows_re[Count], rows_im[Count];
#pragma GCC unroll 8
      for (int i = 0; i < Count; ++i) {
        rows_re[i] = v[i].re;
        rows_im[i] = v[i].im;
      }
      L::transpose_half(rows_re);
      L::transpose_half(rows_im);
#pragma GCC unroll 8
      for (int o = 0; o < Count; ++o) {
        L::store(re + o * kComplex, rows_re[o]);
        L::store(im + o * kComplex, rows_im[o]);
      }
    }
  }

  static void before_sine_cosine() { Narrower::before_sine_cosine(); }
};

}  // namespace

#endif
