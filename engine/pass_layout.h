#ifndef SPECTRA_ENGINE_PASS_LAYOUT_H
#define SPECTRA_ENGINE_PASS_LAYOUT_H

// Where the values of a pass live.
//
// Layout between passes (self-sorting): before the pass of a depth with m
// blocks of length n, value p of block c sits at index p*m + c. The pass
// forms, for r < t and k < d,
//   out(r, k) = (in[r] + sum_{j=1}^{d-1} in[r + j*t] * f(j, k)) * tw(r, k)
// with the additions in increasing j, and writes it to index r*(m*d) + k*m + c,
// which is where the next depth expects value r of block c + k*m. After the
// last depth the values are in natural order, so no gather is ever needed;
// all that moves between depths are bit-for-bit copies.
//
// Factors: f(j, k) is the factor of double(j*t) * (double(k) * s) and
// tw(r, k) that of (double(k) * s) * double(r), the same doubles the
// recursion forms; each is evaluated once per depth and applied to all m
// blocks, which is the whole saving over the recursion.
//
// Arrays: a pass reads one array of complex values and writes another (or
// the same one, in place), each either interleaved (re, im, re, im, ...) or
// split into an array of real parts and one of imaginary parts. The complex
// entry's caller hands its data split, so the passes that start and end there
// read and write it where it is, and no copy in or out is needed. Only loads
// and stores differ between the two: the arithmetic sees the same registers.

#include <stddef.h>
#include <stdint.h>

#include <type_traits>

#include "vector_ops.h"

namespace {

// n complex values as (re, im) pairs.
struct Interleaved {
  double* values;
  double* at(ptrdiff_t index) const { return values + 2 * index; }
  Interleaved from(ptrdiff_t index) const { return {at(index)}; }
  bool same_as(Interleaved other) const { return values == other.values; }
};

// Value i of a split array: re[i] and im[i].
struct SplitAt {
  double* re;
  double* im;
};

// n complex values as n real parts and, in their own array, n imaginary parts.
struct Split {
  double* re;
  double* im;
  SplitAt at(ptrdiff_t index) const { return {re + index, im + index}; }
  Split from(ptrdiff_t index) const { return {re + index, im + index}; }
  bool same_as(Split other) const { return re == other.re; }
};

// O::kComplex values from a position of either kind, into O's interleaved
// registers, and back.
template <class O>
inline typename O::V load_at(const double* p) { return O::load(p); }
template <class O>
inline typename O::V load_at(SplitAt p) { return O::load_split(p.re, p.im); }
// The one value at a position in all O::kComplex values of a register.
template <class O>
inline typename O::V splat_at(const double* p) {
  if constexpr (O::kComplex == 1) return O::load(p);
  else return O::splat(p[0], p[1]);
}
template <class O>
inline typename O::V splat_at(SplitAt p) {
  if constexpr (O::kComplex == 1) return O::load_split(p.re, p.im);
  else return O::splat(*p.re, *p.im);
}
template <class O>
inline void store_at(double* p, typename O::V v) { O::store(p, v); }
template <class O>
inline void store_at(SplitAt p, typename O::V v) { O::store_split(p.re, p.im, v); }

// Whether split width O stores Count registers transposed into split arrays
// with shuffles (ops_split_pair.h).
template <class O, int Count, class = void>
struct StoresTransposedSplit : std::false_type {};
template <class O, int Count>
struct StoresTransposedSplit<O, Count, std::enable_if_t<O::template kStoresTransposed<Count>>>
    : std::true_type {};

// Value j of register v, for j < O::kComplex, into re[j] and im[j], whichever
// layout O's registers use.
template <class O>
inline void spill_values(typename O::V v, double* re, double* im) {
  if constexpr (SplitRegisters<O>::value) {
    O::store_split(re, im, v);
  } else {
    alignas(64) double values[2 * O::kComplex];
    O::store(values, v);
    for (int j = 0; j < O::kComplex; ++j) {
      re[j] = values[2 * j];
      im[j] = values[2 * j + 1];
    }
  }
}

// Value index of an array of either kind, given its parts.
inline void put_value(double* p, ptrdiff_t index, double re, double im) {
  p[2 * index] = re;
  p[2 * index + 1] = im;
}
inline void put_value(SplitAt p, ptrdiff_t index, double re, double im) {
  p.re[index] = re;
  p.im[index] = im;
}

// The first pass's stores of O::kComplex rows at once: values a0, b0, a1, b1,
// ... from two registers, and lane j of v[b] to value j*Count + b. Where the
// width has no shuffle for the pair of layouts (an interleaved width into
// split arrays, or a row length that is not a multiple of the width) the
// values go through a small array, one double at a time.
template <class O, int Count, class At>
inline void store_transposed_at(At p, const typename O::V* v) {
  constexpr int kValues = O::kComplex;
  constexpr bool kSplitOut = std::is_same<At, SplitAt>::value;
  if constexpr (kSplitOut && StoresTransposedSplit<O, Count>::value) {
    O::template store_transposed_split<Count>(p.re, p.im, v);
  } else if constexpr (Count % kValues == 0 && !kSplitOut && !SplitRegisters<O>::value) {
    O::store_transposed(p, v, Count);
  } else {
    for (int b = 0; b < Count; ++b) {
      double re[kValues], im[kValues];
      spill_values<O>(v[b], re, im);
      for (int j = 0; j < kValues; ++j) put_value(p, j * Count + b, re[j], im[j]);
    }
  }
}
template <class O>
inline void store_interleaved_at(double* p, typename O::V a, typename O::V b) {
  O::store_interleaved(p, a, b);
}
template <class O>
inline void store_interleaved_at(SplitAt p, typename O::V a, typename O::V b) {
  if constexpr (SplitRegisters<O>::value) {
    O::store_interleaved_split(p.re, p.im, a, b);
  } else {
    const typename O::V v[2] = {a, b};
    store_transposed_at<O, 2>(p, v);
  }
}

// Where the blocks of one run of a pass sit in one of its arrays: from block
// `first` of an array laid out (as above) with m blocks.
struct BlockSpan {
  ptrdiff_t first, m;
};

// The blocks one run of a pass covers: `count` consecutive blocks, in the
// source at `in` and in the destination at `out`. A pass over a whole depth
// has count = m and both spans {0, m}; the cache-blocked schedule (see
// run_plan.h) runs a range of the blocks, reading or writing a compact copy
// of it. Every block gets the same operations either way.
struct BlockRange {
  BlockSpan in, out;
  ptrdiff_t count;
};

inline BlockRange all_blocks(ptrdiff_t m) { return {{0, m}, {0, m}, m}; }

// The two arrays of one pass in the terms of the layout above:
// in(r, j, c) is in[r + j*t] of block c, out(r, k, c) is out(r, k) of block c,
// with c counted from the range's first block.
// A group of G radix-2 depths has the same layout with d = 2^G and t = n/2^G.
// The strides are formed once, so that a kernel's addresses reduce to a row
// base plus constant multiples.
template <class Src, class Dst>
struct PassLayout {
  PassLayout(Src src, Dst dst, ptrdiff_t t, ptrdiff_t d, BlockRange blocks)
      : src(src.from(blocks.in.first)), dst(dst.from(blocks.out.first)), m(blocks.count),
        in_r(blocks.in.m), in_j(t * blocks.in.m), out_r(d * blocks.out.m),
        out_k(blocks.out.m) {}

  auto in(ptrdiff_t r, ptrdiff_t j, ptrdiff_t c) const { return src.at(r * in_r + j * in_j + c); }
  // The same layout with the source's row src_row and the destination's row
  // dst_row as row 0.
  PassLayout rows_from(ptrdiff_t src_row, ptrdiff_t dst_row) const {
    PassLayout moved = *this;
    moved.src = src.from(src_row * in_r);
    moved.dst = dst.from(dst_row * out_r);
    return moved;
  }
  auto out(ptrdiff_t r, ptrdiff_t k, ptrdiff_t c) const {
    return dst.at(r * out_r + k * out_k + c);
  }
  // Whether the pass writes the array it reads.
  bool in_place() const {
    if constexpr (std::is_same<Src, Dst>::value) return src.same_as(dst);
    else return false;
  }

  Src src;
  Dst dst;
  ptrdiff_t m;  // blocks this run covers: c < m (not the stride, see BlockRange)
  ptrdiff_t in_r, in_j, out_r, out_k;  // values between neighbours in r, j, r, k
};

// Twiddles and inner factors are evaluated in chunks this long, so the
// buffers stay a few KiB on the stack whatever the length.
constexpr int32_t kChunk = 64;

inline int32_t min_of(int32_t a, int32_t b) { return a < b ? a : b; }
constexpr int32_t max_of(int32_t a, int32_t b) { return a > b ? a : b; }

// First offset of the vector that covers c in a row of m values: the last
// vector of a row may start early and overlap the one before it.
inline int32_t vector_start(int32_t c, int32_t m, int32_t width) {
  return c + width <= m ? c : m - width;
}

}  // namespace

#endif
