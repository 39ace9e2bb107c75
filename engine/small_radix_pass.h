#ifndef SPECTRA_ENGINE_SMALL_RADIX_PASS_H
#define SPECTRA_ENGINE_SMALL_RADIX_PASS_H

// A depth of radix 3, 5, 7, 11 or 13 in one pass, all d outputs of a
// butterfly formed from one load of its d inputs (the general kernel reads
// the inputs once per output; see pass_layout.h for the layout and the
// factors). Block counts here are products of odd primes (and of the powers
// of two before them), rarely a multiple of the vector width, so the last
// vector of a row may start early and overlap the previous one: those outputs
// are formed again from the same inputs by the same operations and stored
// again with the same bits. That needs src != dst, which holds for every pass
// but the last depth's when it runs in place (see small_radix_rows).

#include <stdint.h>

#include <type_traits>

#include "pass_layout.h"
#include "plan.h"
#include "unit_factor.h"
#include "vector_ops.h"

namespace {

using spectra::Depth;

constexpr int32_t kSmallChunk = 32;

template <int D>
struct SmallRadixFactors {
  Factor inner[D][D];         // inner[k][j] = f(j, k) for j >= 1
  const Factor* twiddles[D];  // tw(r, k) from the chunk's first r on
};

// x * f for factor (j, k) of a butterfly. With a finite step every factor
// with k = 0 (f(j, 0) and tw(r, 0)) is exactly (1, ±0): its product needs
// only the two products with the imaginary part, and gives the same bits.
template <class O, bool kUnitRow0>
inline typename O::V times_factor(typename O::V x, const typename O::FactorRegs& f, int k) {
  if (kUnitRow0 && k == 0) return O::cmul_by_unit(x, f);
  return O::cmul(x, f);
}

// Output k of a butterfly on inputs x, twiddle tw applied.
template <class O, int D, bool kUnitRow0>
inline typename O::V butterfly_output(const typename O::V* x, const SmallRadixFactors<D>& f,
                                      int k, const typename O::FactorRegs& tw) {
  typename O::V acc = x[0];
#pragma GCC unroll 8
  for (int j = 1; j < D; ++j)
    acc = O::add(acc, times_factor<O, kUnitRow0>(x[j], broadcast_held<O>(f.inner[k][j]), k));
  return times_factor<O, kUnitRow0>(acc, tw, k);
}

// Outputs k0 .. k0+G-1 of a butterfly, formed side by side: each is its
// own sum in increasing j, as in butterfly_output, but the G sums advance
// together, so that one addition's latency is not the whole output's
// (one sum alone waits out d-1 dependent additions), and each x[j] is read
// once for G outputs. emit(k, v) takes each output.
template <class O, int D, bool kUnitRow0, int G, class Twiddle, class Emit>
inline void butterfly_group(const typename O::V* x, const SmallRadixFactors<D>& f, int k0,
                            Twiddle twiddle, Emit emit) {
  using V = typename O::V;
  V acc[G];
#pragma GCC unroll 8
  for (int g = 0; g < G; ++g) acc[g] = x[0];
#pragma GCC unroll 1
  for (int j = 1; j < D; ++j) {
    const V xj = x[j];
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g)
      acc[g] = O::add(acc[g], times_factor<O, kUnitRow0>(
                                  xj, broadcast_held<O>(f.inner[k0 + g][j]), k0 + g));
  }
#pragma GCC unroll 8
  for (int g = 0; g < G; ++g)
    emit(k0 + g, times_factor<O, kUnitRow0>(acc[g], twiddle(k0 + g), k0 + g));
}

// The radices whose butterflies go through butterfly_grouped: radix 11
// and 13 (30030 4 %, 13^4 11-12 % faster). Radix 5 and 7, grouped the same
// way, measured within the noise or slower and keep butterfly_output.
template <int D>
constexpr bool kGroupedOutputs = D >= 11;

// All D outputs of a butterfly in groups of four (the last of up to five).
template <class O, int D, bool kUnitRow0, int K0 = 0, class Twiddle, class Emit>
inline void butterfly_grouped(const typename O::V* x, const SmallRadixFactors<D>& f,
                              Twiddle twiddle, Emit emit) {
  constexpr int kLeft = D - K0;
  constexpr int kGroup = kLeft > 5 ? 4 : kLeft;
  butterfly_group<O, D, kUnitRow0, kGroup>(x, f, K0, twiddle, emit);
  if constexpr (kLeft > kGroup)
    butterfly_grouped<O, D, kUnitRow0, K0 + kGroup>(x, f, twiddle, emit);
}

// f.twiddles[k][i] is tw(first_row + i, k).
template <class O, int D, bool kUnitRow0, class Io>
void small_radix_across_blocks(Io io, int32_t r_begin, int32_t r_end,
                               const SmallRadixFactors<D>& f, int32_t first_row) {
  using V = typename O::V;
  const int32_t m = int32_t(io.m);
  for (int32_t r = r_begin; r < r_end; ++r) {
    typename O::FactorRegs tw[D];
#pragma GCC unroll 8
    for (int k = 0; k < D; ++k) tw[k] = O::broadcast(f.twiddles[k][r - first_row]);
    for (int32_t c = 0; c < m; c += O::kComplex) {
      const int32_t cv = vector_start(c, m, O::kComplex);
      V x[D];
#pragma GCC unroll 8
      for (int j = 0; j < D; ++j) x[j] = load_at<O>(io.in(r, j, cv));
      if constexpr (kGroupedOutputs<D>) {
        butterfly_grouped<O, D, kUnitRow0>(
            x, f, [&](int k) { return tw[k]; },
            [&](int k, V out) { store_at<O>(io.out(r, k, cv), out); });
      } else {
#pragma GCC unroll 8
        for (int k = 0; k < D; ++k)
          store_at<O>(io.out(r, k, cv), butterfly_output<O, D, kUnitRow0>(x, f, k, tw[k]));
      }
    }
  }
}

// The first depth of a transform (a single block, m = 1) on whole vectors
// across consecutive r from r_begin, each value with its own twiddles,
// twiddle(k, i) giving row k's for the vector at r_begin + i; the D outputs
// of each r are contiguous, so the vectors are transposed on the way out.
// Returns the first r it left (fewer than a vector before r_end).
template <class O, int D, bool kUnitRow0, class Io, class TwiddleOf>
int32_t small_radix_vectors_across_r(Io io, int32_t r_begin, int32_t r_end,
                                     const SmallRadixFactors<D>& f, TwiddleOf twiddle) {
  using V = typename O::V;
  int32_t r = r_begin;
  for (; r + O::kComplex <= r_end; r += O::kComplex) {
    V x[D], out[D];
#pragma GCC unroll 8
    for (int j = 0; j < D; ++j) x[j] = load_at<O>(io.in(r, j, 0));
    if constexpr (kGroupedOutputs<D>) {
      butterfly_grouped<O, D, kUnitRow0>(
          x, f, [&](int k) { return twiddle(k, r - r_begin); }, [&](int k, V v) { out[k] = v; });
    } else {
#pragma GCC unroll 8
      for (int k = 0; k < D; ++k)
        out[k] = butterfly_output<O, D, kUnitRow0>(x, f, k, twiddle(k, r - r_begin));
    }
    store_transposed_at<O, D>(io.out(r, 0, 0), out);
  }
  return r;
}

// The first depth with its twiddles in f's rows; the rows past the last
// whole vector go on the narrowest width.
template <class O, int D, bool kUnitRow0, class Io>
void small_radix_across_r(Io io, int32_t r_begin, int32_t r_end,
                          const SmallRadixFactors<D>& f) {
  const int32_t r = small_radix_vectors_across_r<O, D, kUnitRow0>(
      io, r_begin, r_end, f,
      [&](int k, int32_t i) { return factor_per_value<O>(&f.twiddles[k][i]); });
  if (r < r_end)
    small_radix_across_blocks<Narrowest<O>, D, kUnitRow0>(io, r, r_end, f, r_begin);
}

// The first depth of radix 5 (m = 1, a finite step) where row 1 keeps every
// even r below 2t: row 0's twiddles are all (1, 0 * s), one register; row
// 1's lanes alternate between its kept even r, where they are, and the odd
// r (odd1, from r_begin + 1 on, evaluated per chunk); row 2 at r is row 1's
// kept entry r (even2, from r_begin on), read where it is; rows 3 and 4 come
// in f.twiddles as usual. The rows of a chunk then take half the space, so
// chunks are twice as long in the same frame (5^7: 2.5-6 % faster with
// chunks of 64, which in rows of their own took the deepest frame past
// 20 KiB). r_end - r_begin is a multiple of the width.
template <class O, int D, class Io>
void small_radix_across_r_kept(Io io, int32_t r_begin, int32_t r_end,
                               const SmallRadixFactors<D>& f, Factor unit, const Factor* even1,
                               const Factor* odd1, const Factor* even2) {
  static_assert(D == 5, "rows 1 and 2 are read where row 1 keeps them for radix 5");
  const typename O::FactorRegs unit_regs = O::broadcast(unit);
  small_radix_vectors_across_r<O, D, true>(io, r_begin, r_end, f, [&](int k, int32_t i) {
    if (k == 0) return unit_regs;
    if (k == 1) return O::per_value_alternating(even1 + i / 2, odd1 + i / 2);
    if (k == 2) return O::per_value(even2 + i);
    return O::per_value(&f.twiddles[k][i]);
  });
}

// Rows one value at a time (f.twiddles from first_row on): the blocks of an
// in-place pass past its last whole vector, and the last rows of an
// overhanging pass. Kept out of line: inlined, its registers took a frame of
// their own within the depth's, the deepest of the transform (320 bytes
// more).
template <class O, int D, bool kUnitRow0, class Io>
__attribute__((noinline)) void small_radix_value_by_value(const Io& io, int32_t r_begin,
                                                          int32_t r_end,
                                                          const SmallRadixFactors<D>& f,
                                                          int32_t first_row) {
  small_radix_across_blocks<Narrowest<O>, D, kUnitRow0>(io, r_begin, r_end, f, first_row);
}

// Rows [r_begin, r_end) on width O, which takes them (m == 1 or m >= its
// count of values). In place (the last depth, whose t is 1, see run_plan.h)
// no vector may overlap the one before it, whose outputs have replaced its
// inputs: the blocks past the last whole vector go one value at a time.
template <class O, int D, bool kUnitRow0, class Io>
void small_radix_rows(Io io, int32_t r_begin, int32_t r_end, const SmallRadixFactors<D>& f) {
  if constexpr (O::kComplex > 1) {
    if (io.m == 1) return small_radix_across_r<O, D, kUnitRow0>(io, r_begin, r_end, f);
    const ptrdiff_t whole = io.m - io.m % O::kComplex;
    if (whole < io.m && io.in_place()) {
      Io rest = io;
      rest.src = io.src.from(whole);
      rest.dst = io.dst.from(whole);
      rest.m = io.m - whole;
      small_radix_value_by_value<O, D, kUnitRow0>(rest, r_begin, r_end, f, r_begin);
      io.m = whole;
    }
  }
  small_radix_across_blocks<O, D, kUnitRow0>(io, r_begin, r_end, f, r_begin);
}

// The same, kept out of line for radix 11 and 13: their outputs' sums
// side by side (butterfly_grouped) take registers that, inlined, made a
// frame within the depth's, which the sine-cosine's sits on top of (the
// transform's deepest, 480 bytes past the documented 20 KiB).
template <class O, int D, bool kUnitRow0, class Io>
__attribute__((noinline)) void small_radix_rows_out_of_line(const Io& io, int32_t r_begin,
                                                            int32_t r_end,
                                                            const SmallRadixFactors<D>& f) {
  small_radix_rows<O, D, kUnitRow0>(io, r_begin, r_end, f);
}

template <class O, int D, bool kUnitRow0, class Io>
inline void small_radix_rows_of(const Io& io, int32_t r_begin, int32_t r_end,
                                const SmallRadixFactors<D>& f) {
  if constexpr (kGroupedOutputs<D>)
    small_radix_rows_out_of_line<O, D, kUnitRow0>(io, r_begin, r_end, f);
  else
    small_radix_rows<O, D, kUnitRow0>(io, r_begin, r_end, f);
}

// Rows [r_begin, r_end) of a depth with fewer blocks than the split width O
// holds (1 < m < O::kComplex), one vector per input and output that
// overhangs the row: its lanes past m hold the next values in memory, whose
// outputs are never kept. Output k of row r is stored before output k + 1
// and row r before row r + 1, and each store's lanes past m land on the
// values of output k + 1 or of row r + 1 (the next m * D values), which are
// stored afterwards with their own bits. So it needs dst != src, the depth's
// whole arrays (no other range's values after a row) and rows whose vectors
// stay inside the arrays: rows from `overhang_end` on, where they would not,
// go one value at a time, last. On the narrower widths the same rows took
// two vectors of half as many values with their shuffles (a pass at m = 5
// cost about three times one at full width). Seen by the kernel, the
// overhanging rows are rows of O::kComplex blocks. Out of line, for the same
// reason as small_radix_value_by_value.
template <class O, int D, bool kUnitRow0, class Io>
__attribute__((noinline)) void small_radix_overhanging(const Io& io, int32_t r_begin,
                                                       int32_t r_end,
                                                       const SmallRadixFactors<D>& f,
                                                       int32_t overhang_end) {
  const int32_t end = min_of(r_end, overhang_end > r_begin ? overhang_end : r_begin);
  Io wide = io;
  wide.m = O::kComplex;
  small_radix_across_blocks<O, D, kUnitRow0>(wide, r_begin, end, f, r_begin);
  if (end < r_end) small_radix_value_by_value<O, D, kUnitRow0>(io, end, r_end, f, r_begin);
}

// Rows [r_begin, r_end) of a depth with M = 2 or 4 blocks, over its whole
// arrays, on a split width whose vectors hold kComplex / M rows side by
// side: an input's M blocks of consecutive rows are consecutive in memory,
// each lane takes its own row's twiddle, and each output goes out in pieces
// of M values, a row's where that row's output goes. The width that holds
// M blocks exactly (interleaved, a half or a quarter as wide) took 0.9 and
// 1.05 ns per value at 44100's m = 4 pass and 30030's m = 2 one, against
// 0.6-0.7 for their later passes. Rows past the last whole vector go one
// value at a time. Out of line, for the same reason as
// small_radix_value_by_value (inlined, the deepest frame grew by 2 KiB).
template <class O, int D, bool kUnitRow0, int M, class Io>
__attribute__((noinline)) void small_radix_row_groups(const Io& io, int32_t r_begin,
                                                      int32_t r_end,
                                                      const SmallRadixFactors<D>& f) {
  using V = typename O::V;
  constexpr int kRows = O::kComplex / M;
  int32_t r = r_begin;
  for (; r + kRows <= r_end; r += kRows) {
    V x[D];
#pragma GCC unroll 16
    for (int j = 0; j < D; ++j) x[j] = load_at<O>(io.in(r, j, 0));
#pragma GCC unroll 16
    for (int k = 0; k < D; ++k) {
      const V out = butterfly_output<O, D, kUnitRow0>(
          x, f, k, O::template repeated<M>(&f.twiddles[k][r - r_begin]));
      const SplitAt at = io.out(r, k, 0);
      O::template store_pieces<M>(at.re, at.im, io.out_r, out);
    }
  }
  if (r < r_end) small_radix_value_by_value<O, D, kUnitRow0>(io, r, r_end, f, r_begin);
}

template <class O, int D, int M, class Io>
bool small_radix_row_groups_of(const Io& io, int32_t r_begin, int32_t r_end,
                               const SmallRadixFactors<D>& f, bool unit_row0) {
  if (unit_row0)
    small_radix_row_groups<O, D, true, M>(io, r_begin, r_end, f);
  else
    small_radix_row_groups<O, D, false, M>(io, r_begin, r_end, f);
  return true;
}

// Rows of a depth over all its blocks from which a vector of W's values
// starting at block 0 of any input stays inside the source array: r*m +
// W::kComplex <= t*m (the last input, j = D - 1, ends the array), and r below
// t - 1 for the outputs' overhang.
template <class W>
inline int32_t overhang_rows(int32_t t, int32_t m) {
  const int64_t by_inputs = (int64_t(t) * m - W::kComplex) / m + 1;
  const int64_t rows = by_inputs < t - 1 ? by_inputs : t - 1;
  return rows > 0 ? int32_t(rows) : 0;
}

// Memory a depth may fill with the twiddles its rows share (Plan::row_space).
struct RowSpace {
  Factor* entries;  // null: none
  int32_t factors;
};

// The leading radix-2 depths' table (see Plan), for the depth right after
// them: its step is the first depth's doubled L times, exactly, so its row
// k = 2^a has at r the angle (2^a * s_L) * r = s * (2^(L+a) * r), bit for bit
// the first depth's radix-2 twiddle angle at 2^(L+a) * r: entry
// r << (L - 1 + a) of the table as attached (less Plan::radix2_base where the
// cache-blocked schedule moved it), while that is below its count.
struct TableRows {
  const Factor* entries;  // null: none
  int32_t shift;          // row 1 at r is entries[r << shift]
  int64_t count;
};

// The same table for any depth after the leading radix-2 depths, by
// comparison rather than by proof. The angle of row k at r, (k * s_L) * r,
// is near s * e with e = k * r * m (m the depth's blocks, the product of the
// radices above, so s_L is s * m with a rounding per odd radix), and most of
// the time it is that very double: then its factor is the table's entry e/2
// (for even e below the table's reach; entry i holds the factor of s * 2i).
// A twiddle compares the two doubles bit for bit and takes the entry where
// they are equal, else it is evaluated. At 44100 and 30030 this finds about
// 80 % of the later depths' twiddles (58-88 % depth by depth), where sharing
// rows in the row space (the same memory) saves a fifth to a quarter. A
// miss is evaluated by each row that meets it (row 2 at r and row 1 at 2r
// have one angle), so here an angle of a depth may be evaluated twice. The
// table must be the one attached (Plan::radix2_base 0), unmoved.
struct CheckedTable {
  const Factor* entries;
  int64_t reach;          // entries cover s * e for even e < reach
  double s;               // the first depth's step
  int64_t blocks;         // this depth's m
};

inline bool same_double(double a, double b) {
  uint64_t x, y;
  __builtin_memcpy(&x, &a, sizeof x);
  __builtin_memcpy(&y, &b, sizeof y);
  return x == y;
}

// Rows k = 2^a * o (o odd) share twiddles with row o: (double(k) * s) * r
// is bit for bit (double(o) * s) * (2^a * r), since double(k) * s is exactly
// 2^a * (double(o) * s) and scaling by 2^a commutes with rounding. That holds
// away from overflow and the subnormals, hence the bounds on the step.
// Where it holds and RowSpace has room, the twiddles at even r of the odd
// rows that an even row reads (o < d/2) are evaluated first, in long runs,
// into the space (row 1's even r up to 2t from radix 5 on, so that row 4
// finds row 2's angles at r >= t/2 there too; the others' up to t); then
// those odd rows evaluate only their odd r, and an even row reads
// tw(r, k) = tw(2^a r, o) from there while row o keeps 2^a r and evaluates
// the rest. The other odd rows (radix 5: row 3) evaluate all their r, as
// without the space. Of the angles 2^a r an even row reads, each is
// evaluated once, but for row 8 of radix 11 and 13 and row 12 of radix 13:
// at r from t/4 to t/2 they evaluate what row 4, or row 6, evaluates at 2r.
// In the default build the rows that keep nothing also look for their
// angles in row 1 (see checked_odd_row).
template <int D>
struct SharedRows {
  Factor* entries;  // null: every row evaluates its own
  int32_t per_row;  // even r < t
  // Row 1's: even r < 2t (see first_shared_row_factors), or < t. The odd
  // rows o = 1, 3, ... below D/2 keep theirs in that order, row 1's first,
  // then per_row of each other (the table is sized by the same count).
  int32_t first;

  // Where the radix-2 table serves the power-of-two rows, the row space is
  // that table: the other rows evaluate their own, or look theirs up in it
  // (checked) where it is still there.
  TableRows table;
  const CheckedTable* checked;  // null: none

  SharedRows(const Depth& depth, RowSpace space, TableRows table,
             const CheckedTable* checked = nullptr)
      : entries(nullptr), per_row((depth.t + 1) / 2),
        first(int32_t(spectra::first_shared_row_factors(D, depth.t))), table(table),
        checked(checked) {
    if (table.entries != nullptr || checked != nullptr) return;
    const double size = depth.s < 0 ? -depth.s : depth.s;  // a NaN fails both bounds
    const bool exact_doubling = size >= 0x1p-960 && size * double(depth.n) <= 0x1p960;
    if (!exact_doubling || space.entries == nullptr) return;
    // In the least table (see least_twiddle_table_doubles) row 1 keeps
    // only its even r below t.
    if (kept() > space.factors) first = per_row;
    if (kept() <= space.factors) entries = space.entries;
  }

  // Whether row 1 keeps every even r below 2t (row 2's every r): then a
  // first depth may read both where they are (small_radix_across_r_kept).
  bool keeps_whole_row1(const Depth& depth) const {
    return entries != nullptr && first == depth.t;
  }
  // Row 1's kept factors: entry i is that of r = 2i, and row 2's at r = i.
  const Factor* kept_row1() const { return entries; }

  // Row-space factors the shared rows take (none when every row evaluates
  // its own).
  int32_t factors_used() const { return entries ? kept() : 0; }
  int32_t kept() const { return first + ((D + 1) / 4 - 1) * per_row; }

  // The kept odd rows at even r, evaluated.
  void fill(const Depth& depth, FactorRuns& runs) const {
    for (int o = 1; 2 * o < D; o += 2) {
      const double q = double(o) * depth.s;
      runs.add_each(kept_of(o), [=](int32_t i) { return q * double(2 * i); }, kept_row(o));
    }
    runs.flush();
  }

  // Row k's twiddles for r in [r_begin, r_end) where a kept row holds them
  // in that order (rows 2, 6 and 10 at r below what rows 1, 3 and 5 keep),
  // so that the kernel reads them there rather than from a copy; else null.
  const Factor* row_in_place(int k, int32_t r_begin, int32_t r_end) const {
    if (entries == nullptr || k % 4 != 2) return nullptr;
    const int o = k / 2;
    return r_end <= kept_of(o) ? kept_row(o) + r_begin : nullptr;
  }

  // Row k's twiddles for r in [r_begin, r_end) into out.
  void row(const Depth& depth, int k, int32_t r_begin, int32_t r_end, FactorRuns& runs,
           Factor* out) const {
    const double q = double(k) * depth.s;
    if (k == 0 && q == 0.0) return zero_row_factors(r_end - r_begin, q, out);
    if (table.entries != nullptr && k > 0 && (k & (k - 1)) == 0) {
      read_then_evaluate(table.entries, table.shift + __builtin_ctz(unsigned(k)), table.count, q,
                         r_begin, r_end, runs, out);
      return;
    }
    if (checked != nullptr && k > 0) return checked_row(depth, k, r_begin, r_end, runs, out);
    if (entries == nullptr || k == 0 || (k % 2 == 1 && 2 * k > D)) {
      if (kCheckOddRows && entries != nullptr && k > 0)
        return checked_odd_row(depth, k, r_begin, r_end, runs, out);
      runs.add_each(r_end - r_begin, [=](int32_t i) { return q * double(r_begin + i); }, out);
      return;
    }
    int a = 0;
    while ((k >> a) % 2 == 0) ++a;
    const Factor* shared = kept_row(k >> a);
    if (a == 0) {
      // An odd row: its even r were evaluated first, its odd r are evaluated
      // here. One loop each, so that neither branches per entry.
      const int32_t odd = r_begin % 2;
      const Factor* from_kept = shared + (r_begin + odd) / 2;
      for (Factor* at = out + odd; at < out + (r_end - r_begin); at += 2) *at = *from_kept++;
      const int32_t from = 1 - odd;
      runs.add_each((r_end - r_begin - from + 1) / 2,
                    [=](int32_t i) { return q * double(r_begin + from + 2 * i); }, out + from, 2);
      return;
    }
    // An even row reads 2^a * r (even) from row k >> a, at index 2^(a-1) * r,
    // while that row keeps it.
    read_then_evaluate(shared, a - 1, kept_of(k >> a), q, r_begin, r_end, runs, out);
  }

 private:
  // An odd row above D/2 (radix 5: row 3) keeps nothing and no row reads
  // it, but its angle (k * s) * r is often bit for bit s * (k * r), which
  // row 1 keeps for even k * r below 2 * first: compared there and taken
  // where equal (5^7: 3,918 of 6,507 such r). Only with the math library's
  // sine-cosine: the correctly rounded one costs about what the comparisons
  // and the scattered runs they leave do (as with CheckedTable).
#if defined(SPECTRA_EXACT_SINCOS)
  static constexpr bool kCheckOddRows = false;
#else
  static constexpr bool kCheckOddRows = true;
#endif
  void checked_odd_row(const Depth& depth, int k, int32_t r_begin, int32_t r_end, FactorRuns& runs,
                       Factor* out) const {
    look_up_then_evaluate(entries, 2 * int64_t(first), depth.s, k, double(k) * depth.s, r_begin,
                          r_end, runs, out);
  }

  // Where odd row o's kept factors start, and how many it keeps.
  Factor* kept_row(int o) const {
    return o == 1 ? entries : entries + first + (o - 3) / 2 * per_row;
  }
  int32_t kept_of(int o) const { return o == 1 ? first : per_row; }

  void checked_row(const Depth& depth, int k, int32_t r_begin, int32_t r_end, FactorRuns& runs,
                   Factor* out) const {
    const CheckedTable c = *checked;
    look_up_then_evaluate(c.entries, c.reach, c.s, c.blocks * k, double(k) * depth.s, r_begin,
                          r_end, runs, out);
  }

  // out[r - r_begin] for r in [r_begin, r_end): the factor of q * r, taken
  // from entries[e/2] where e = per_r * r is even, below reach and s * e is
  // that very double (entry i holding the factor of s * 2i), else evaluated.
  static void look_up_then_evaluate(const Factor* entries, int64_t reach, double s, int64_t per_r,
                                    double q, int32_t r_begin, int32_t r_end, FactorRuns& runs,
                                    Factor* out) {
    for (int32_t r = r_begin; r < r_end; ++r) {
      const double angle = q * double(r);
      const int64_t e = per_r * r;
      Factor* at = out + (r - r_begin);
      if (e < reach && e % 2 == 0 && same_double(s * double(e), angle))
        *at = entries[e / 2];
      else
        runs.add_each(1, [=](int32_t) { return angle; }, at);
    }
  }

  // out[r - r_begin] = entries[r << shift] while that index is below count,
  // the rest of [r_begin, r_end) evaluated at angle q * r.
  static void read_then_evaluate(const Factor* entries, int shift, int64_t count, double q,
                                 int32_t r_begin, int32_t r_end, FactorRuns& runs, Factor* out) {
    const int64_t limit = (count + (int64_t(1) << shift) - 1) >> shift;
    const int32_t end = r_end < limit ? r_end : (r_begin > limit ? r_begin : int32_t(limit));
    // A multiple of the step rather than a shift by it per entry, which
    // the compiler leaves as it is.
    const int64_t step = int64_t(1) << shift;
    for (int32_t i = 0; i < end - r_begin; ++i) out[i] = entries[(r_begin + i) * step];
    runs.add_each(r_end - end, [=](int32_t i) { return q * double(end + i); },
                  out + (end - r_begin));
  }
};

template <class O, int D, class Src, class Dst>
void small_radix_depth(const Depth& depth, Src src, Dst dst, BlockRange blocks,
                       RowSpace space, TableRows table, const CheckedTable* checked) {
  const PassLayout<Src, Dst> io = {src, dst, depth.t, D, blocks};
  const int32_t t = depth.t;
  const bool unit_row0 = 0.0 * depth.s == 0.0;
  SmallRadixFactors<D> f;
  alignas(64) Factor rows[D * kSmallChunk];
  O::before_sine_cosine();
  FactorRuns runs;
  for (int k = 0; k < D; ++k) {
    const double q = double(k) * depth.s;
    if (q == 0.0)
      zero_row_factors(D - 1, q, &f.inner[k][1]);
    else
      runs.add_each(D - 1, [=](int32_t i) { return double((i + 1) * t) * q; }, &f.inner[k][1]);
    f.twiddles[k] = rows + k * kSmallChunk;
  }
  const SharedRows<D> shared(depth, space, table, checked);
  if (shared.entries != nullptr) shared.fill(depth, runs);
  runs.flush();
  const bool whole_arrays = blocks.count == blocks.in.m && blocks.count == blocks.out.m;
  const bool may_overhang = io.m > 1 && whole_arrays && !io.in_place();
  // A first depth of radix 5 reads rows 1 and 2 where row 1 keeps them
  // (small_radix_across_r_kept), in chunks of twice as many rows.
  bool kept_rows = false;
  if constexpr (D == 5 && SplitRegisters<O>::value)
    kept_rows = io.m == 1 && unit_row0 && shared.keeps_whole_row1(depth);
  const int32_t chunk = kept_rows ? 2 * kSmallChunk : kSmallChunk;
  for (int32_t r_begin = 0, r_end = 0; r_begin < t; r_begin = r_end) {
    r_end = min_of(t, r_begin + chunk);
    if (kept_rows && r_end - r_begin >= O::kComplex) r_end -= (r_end - r_begin) % O::kComplex;
    O::before_sine_cosine();
    if constexpr (D == 5 && SplitRegisters<O>::value) {
      if (kept_rows && (r_end - r_begin) % O::kComplex == 0) {
        // The odd r of row 1, then rows 3 and 4, in the space of the rows
        // (r_begin is even: every chunk before it is whole vectors long).
        const int32_t count = r_end - r_begin;
        const double q1 = 1.0 * depth.s;
        Factor* const odd1 = rows;
        runs.add_each(count / 2, [=](int32_t j) { return q1 * double(r_begin + 1 + 2 * j); },
                      odd1);
        for (int k = 3; k < D; ++k) {
          Factor* const row = rows + count / 2 + (k - 3) * count;
          shared.row(depth, k, r_begin, r_end, runs, row);
          f.twiddles[k] = row;
        }
        runs.flush();
        const Factor* const kept = shared.kept_row1();
        small_radix_across_r_kept<O, D>(io, r_begin, r_end, f, Factor{1.0, 0.0 * depth.s},
                                        kept + r_begin / 2, odd1, kept + r_begin);
        continue;
      }
    }
    for (int k = 0; k < D; ++k) {
      f.twiddles[k] = shared.row_in_place(k, r_begin, r_end);
      if (f.twiddles[k] != nullptr) continue;
      f.twiddles[k] = rows + k * kSmallChunk;
      shared.row(depth, k, r_begin, r_end, runs, rows + k * kSmallChunk);
    }
    runs.flush();
    on_widest_accepting<O>([&](auto width) {
      using W = decltype(width);
      if (io.m > 1 && io.m < W::kComplex) {
        // Radix 11 and 13 keep the narrower widths: with these kernels
        // their frames would grow past the documented 20 KiB.
        if constexpr (D <= 7 && SplitRegisters<W>::value && std::is_same<Src, Split>::value &&
                      std::is_same<Dst, Split>::value) {
          if (whole_arrays && !io.in_place()) {
            if constexpr (W::template holds_rows_of<2>())
              if (io.m == 2)
                return small_radix_row_groups_of<W, D, 2>(io, r_begin, r_end, f, unit_row0);
            if constexpr (W::template holds_rows_of<4>())
              if (io.m == 4)
                return small_radix_row_groups_of<W, D, 4>(io, r_begin, r_end, f, unit_row0);
          }
        }
        if constexpr (SplitRegisters<W>::value) {
          // Where m is a power of two a narrower width holds the blocks
          // exactly, and ran as fast or faster (m = 2 and 4: 0-3 %).
          if (may_overhang && (io.m & (io.m - 1)) != 0) {
            const int32_t rows = overhang_rows<W>(t, int32_t(io.m));
            if (unit_row0)
              small_radix_overhanging<W, D, true>(io, r_begin, r_end, f, rows);
            else
              small_radix_overhanging<W, D, false>(io, r_begin, r_end, f, rows);
            return true;
          }
        }
        return false;
      }
      if (unit_row0)
        small_radix_rows_of<W, D, true>(io, r_begin, r_end, f);
      else
        small_radix_rows_of<W, D, false>(io, r_begin, r_end, f);
      return true;
    });
  }
}

}  // namespace

#endif
