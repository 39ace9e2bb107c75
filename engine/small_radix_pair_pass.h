#ifndef SPECTRA_ENGINE_SMALL_RADIX_PAIR_PASS_H
#define SPECTRA_ENGINE_SMALL_RADIX_PAIR_PASS_H

// The first two depths of a transform, both of radix D, in one pass. On its
// own the second depth has m = D blocks, fewer than the widest vectors hold,
// and runs on a narrow width at several times the cost of the depths after
// it; in the pair both run with vectors across consecutive r, as the first
// depth alone does. Between the depths the values stay in registers (or
// spill to the stack), and each value sees the operations of the two
// separate passes in their order, so the bits are the same.
//
// Seen from memory the pair is one depth of radix D*D and sub-length
// tb = n/(D*D) (see pass_layout.h): for row r < tb, the first depth's rows
// r + jb*tb (jb < D) read their inputs j at position r + (jb + D*j)*tb, and
// its output k of row r + jb*tb is the second depth's input jb of block k,
// whose output kb lands at position kb*D + k.

#include <stdint.h>

#include "pass_layout.h"
#include "plan.h"
#include "small_radix_pass.h"
#include "vector_ops.h"

namespace {

// Rows per chunk of twiddles: the first depth needs D*D rows of them per
// chunk and the second D. With a finite step the rows of k = 0 are one
// factor, (1, +-0), held rather than formed, and a chunk is 64 rows of the
// others, 8 KiB against the 6 that 32 rows of every k took (EXACT_SINCOS
// build: 3^10 4 %, 2187 6-7 % faster; with every row formed, 64 rows took
// the deepest frame past 20 KiB). Radix
// 3 only (see make_plan): with radix 5, chunks of 16 rows were 2 % faster
// than two passes at 5^7, but their 7.7 KiB of rows took the deepest stack
// to 28 KiB, and chunks of 8 rows were 5 % slower.
constexpr int32_t kPairChunk = 64;
template <int D>
constexpr int32_t kPairRowSpace =
    max_of((D - 1) * (D + 1) * kPairChunk, D * (D + 1) * (kPairChunk / 2));

template <int D>
struct PairFactors {
  SmallRadixFactors<D> first, second;  // inner factors; twiddles below
  // twiddles_first[k][jb][i] = tw(r + jb*tb, k) of the first depth and
  // twiddles_second[kb][i] = tw(r, kb) of the second, r the chunk's row i.
  // With a finite step the rows of k = 0 are not formed: every factor with
  // k = 0 is the same (1, +-0), the depth's inner[0][1].
  const Factor* twiddles_first[D][D];
  const Factor* twiddles_second[D];
};

// tw(r, k) of a row, or the unit factor that row 0 holds throughout.
template <class O, bool kUnitRow0>
inline typename O::FactorRegs pair_twiddle(const Factor* row, int32_t r, int k,
                                           const typename O::FactorRegs& unit) {
  if (kUnitRow0 && k == 0) return unit;
  return factor_per_value<O>(&row[r]);
}

// Rows [r_begin, r_end) of the chunk, one r per lane of each vector: each
// lane has its own twiddles, and the D*D outputs of each r are contiguous,
// so the vectors are transposed on the way out. Never inlined: its D*D
// values in flight spill, and that stack must not stay on the frame that
// calls the sine-cosine.
template <class O, int D, bool kUnitRow0, class Io>
__attribute__((noinline)) void small_radix_pair_across_r(Io io, int32_t r_begin, int32_t r_end,
                                                         const PairFactors<D>& f) {
  using V = typename O::V;
  const typename O::FactorRegs unit_first = O::broadcast(f.first.inner[0][1]);
  const typename O::FactorRegs unit_second = O::broadcast(f.second.inner[0][1]);
  for (int32_t r = r_begin; r < r_end; r += O::kComplex) {
    V between[D][D];  // [k][jb]: output k of the first depth's row r + jb*tb
#pragma GCC unroll 8
    for (int jb = 0; jb < D; ++jb) {
      V x[D];
#pragma GCC unroll 8
      for (int j = 0; j < D; ++j) x[j] = load_at<O>(io.in(r, jb + D * j, 0));
#pragma GCC unroll 8
      for (int k = 0; k < D; ++k)
        between[k][jb] = butterfly_output<O, D, kUnitRow0>(
            x, f.first, k,
            pair_twiddle<O, kUnitRow0>(f.twiddles_first[k][jb], r, k, unit_first));
    }
    V out[D * D];
#pragma GCC unroll 8
    for (int k = 0; k < D; ++k)
#pragma GCC unroll 8
      for (int kb = 0; kb < D; ++kb)
        out[kb * D + k] = butterfly_output<O, D, kUnitRow0>(
            between[k], f.second, kb,
            pair_twiddle<O, kUnitRow0>(f.twiddles_second[kb], r, kb, unit_second));
    if constexpr (O::kComplex == 1) {
#pragma GCC unroll 8
      for (int e = 0; e < D * D; ++e) store_at<O>(io.out(r, e, 0), out[e]);
    } else {
      store_transposed_at<O, D * D>(io.out(r, 0, 0), out);
    }
  }
}

// The inner factors f(j, k) of a depth of radix D, queued.
template <int D>
void add_inner_factors(const Depth& depth, FactorRuns& runs, SmallRadixFactors<D>* f) {
  for (int k = 0; k < D; ++k) {
    const double q = double(k) * depth.s;
    if (q == 0.0)
      zero_row_factors(D - 1, q, &f->inner[k][1]);
    else
      runs.add_each(D - 1, [=](int32_t i) { return double((i + 1) * depth.t) * q; },
                    &f->inner[k][1]);
  }
}

// Depths first[0] and first[1], both of radix D, the first with a single
// block. Each shares its twiddle rows in the row space as a single depth
// would (SharedRows), the second in the part the first leaves.
template <class O, int D, class Src, class Dst>
void small_radix_pair(const Depth* first, Src src, Dst dst, BlockRange blocks, RowSpace space) {
  const Depth& a = first[0];
  const Depth& b = first[1];
  const int32_t tb = b.t;
  const PassLayout<Src, Dst> io = {src, dst, tb, D * D, blocks};
  const bool unit_row0 = 0.0 * a.s == 0.0 && 0.0 * b.s == 0.0;
  const int32_t chunk_rows = unit_row0 ? kPairChunk : kPairChunk / 2;
  const int k_formed = unit_row0 ? 1 : 0;  // the first row formed
  PairFactors<D> f;
  alignas(64) Factor rows[kPairRowSpace<D>];
  const auto first_row = [&](int k, int jb) {
    return rows + ((k - k_formed) * D + jb) * chunk_rows;
  };
  const auto second_row = [&](int kb) {
    return rows + ((D - k_formed) * D + kb - k_formed) * chunk_rows;
  };
  for (int k = 0; k < D; ++k) {
    for (int jb = 0; jb < D; ++jb)
      f.twiddles_first[k][jb] = k < k_formed ? nullptr : first_row(k, jb);
    f.twiddles_second[k] = k < k_formed ? nullptr : second_row(k);
  }
  O::before_sine_cosine();
  FactorRuns runs;
  add_inner_factors<D>(a, runs, &f.first);
  add_inner_factors<D>(b, runs, &f.second);
  const TableRows no_table = {nullptr, 0, 0};
  const SharedRows<D> shared_a(a, space, no_table);
  const int32_t used = shared_a.factors_used();
  const RowSpace left = {space.entries ? space.entries + used : nullptr, space.factors - used};
  const SharedRows<D> shared_b(b, left, no_table);
  if (shared_a.entries != nullptr) shared_a.fill(a, runs);
  if (shared_b.entries != nullptr) shared_b.fill(b, runs);
  runs.flush();
  for (int32_t r_begin = 0; r_begin < tb; r_begin += chunk_rows) {
    const int32_t r_end = min_of(tb, r_begin + chunk_rows);
    O::before_sine_cosine();
    for (int k = k_formed; k < D; ++k)
      for (int jb = 0; jb < D; ++jb) {
        const int32_t from = r_begin + jb * tb, to = r_end + jb * tb;
        const Factor* const kept = shared_a.row_in_place(k, from, to);
        f.twiddles_first[k][jb] = kept ? kept : first_row(k, jb);
        if (!kept) shared_a.row(a, k, from, to, runs, first_row(k, jb));
      }
    for (int kb = k_formed; kb < D; ++kb) {
      const Factor* const kept = shared_b.row_in_place(kb, r_begin, r_end);
      f.twiddles_second[kb] = kept ? kept : second_row(kb);
      if (!kept) shared_b.row(b, kb, r_begin, r_end, runs, second_row(kb));
    }
    runs.flush();
    const PassLayout<Src, Dst> chunk = io.rows_from(r_begin, r_begin);
    // Whole vectors on the widest width that has them, the rest one r at a
    // time.
    const int32_t rows = r_end - r_begin;
    const int32_t whole = rows - rows % O::kComplex;
    if (unit_row0) {
      small_radix_pair_across_r<O, D, true>(chunk, 0, whole, f);
      small_radix_pair_across_r<Narrowest<O>, D, true>(chunk, whole, rows, f);
    } else {
      small_radix_pair_across_r<O, D, false>(chunk, 0, whole, f);
      small_radix_pair_across_r<Narrowest<O>, D, false>(chunk, whole, rows, f);
    }
  }
}

}  // namespace

#endif
