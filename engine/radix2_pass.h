#ifndef SPECTRA_ENGINE_RADIX2_PASS_H
#define SPECTRA_ENGINE_RADIX2_PASS_H

// One radix-2 depth in one pass (see pass_layout.h for the layout and the
// factors).

#include <stddef.h>
#include <stdint.h>

#include "pass_layout.h"
#include "plan.h"
#include "unit_factor.h"
#include "vector_ops.h"

namespace {

using spectra::Depth;

// Where a radix-2 depth takes its k = 1 twiddles and inner factor from: the
// table of the first depth's twiddles at even r (see Plan), or, with no
// table, the sine-cosine.
struct Radix2Table {
  const Factor* entries;  // null: evaluate
  int32_t shift;          // this depth's r is the first depth's r << shift
  Factor inner;
  int32_t entry_count;    // entries, as Plan::radix2_entries
  // The entries in pieces of 2^piece_bits, each piece_stride factors after
  // the one before (a table in one piece has piece_stride 2^piece_bits). A
  // pass reads a piece at a time: the runs of entries its chunks read never
  // cross from one piece to the next (see run_with_table_in_work in
  // run_plan.h).
  int32_t piece_bits;
  ptrdiff_t piece_stride;

  const Factor* entry(ptrdiff_t e) const {
    return entries + (e >> piece_bits) * piece_stride + (e & ((ptrdiff_t(1) << piece_bits) - 1));
  }

  // Where shift > 0, this depth's twiddle at r is at(first)[(r - first) *
  // step_between()]: the table's entries themselves, which a kernel that
  // broadcasts one twiddle per r can read where they are.
  const Factor* at(int32_t first) const { return entry(ptrdiff_t(first) << (shift - 1)); }
  ptrdiff_t step_between() const { return ptrdiff_t(1) << (shift - 1); }

  // The k = 1 twiddles of this depth's r for r in [first, first + count),
  // whose angles are q1 * r (q1 = 1 * s of this depth), into out: from the
  // table where it holds them, else queued on runs. The first depth
  // evaluates its odd entries itself, as many as the table left out, so a
  // call evaluates each angle once either way. One loop per case, so that
  // none of them branches per entry.
  void twiddles(int32_t first, int32_t count, double q1, FactorRuns& runs, Factor* out) const {
    if (entries != nullptr && shift > 0) {
      const Factor* from = at(first);
      const ptrdiff_t step = step_between();
      for (int32_t i = 0; i < count; ++i) out[i] = from[i * step];
    } else if (entries != nullptr) {
      // Even r from the table while it reaches; where t is odd it stops
      // short of the last even r, which is evaluated with the odd ones.
      const int32_t odd = first % 2;
      const int32_t reach = 2 * entry_count - first;
      const int32_t covered = reach < odd ? odd : (reach < count ? reach : count);
      const Factor* even = entry((first + odd) / 2);
      for (int32_t i = odd, e = 0; i < covered; i += 2, ++e) out[i] = even[e];
      const int32_t rest = covered + (covered - odd) % 2;
      runs.add_each((count - rest + 1) / 2,
                    [=](int32_t i) { return q1 * double(first + rest + 2 * i); }, out + rest, 2);
      const int32_t from = 1 - odd;
      runs.add_each((count - from + 1) / 2,
                    [=](int32_t i) { return q1 * double(first + from + 2 * i); }, out + from, 2);
    } else {
      runs.add_each(count, [=](int32_t i) { return q1 * double(first + i); }, out);
    }
  }
};

// Bits of the piece of a table in one piece: more than any table's entries.
constexpr int32_t kOnePieceBits = 30;

inline Radix2Table no_radix2_table(int32_t shift) {
  return {nullptr, shift, {0.0, 0.0}, 0, kOnePieceBits, ptrdiff_t(1) << kOnePieceBits};
}

// Where a pass's table goes from row at_row of its depth on (see
// run_with_table_in_work): in pieces of 2^piece_bits entries, piece_stride factors
// apart, from `to` on.
struct TableMove {
  int32_t at_row;
  Factor* to;
  int32_t piece_bits;
  ptrdiff_t piece_stride;
};

// The table where `move` puts it.
inline Radix2Table table_after(const Radix2Table& table, const TableMove& move) {
  Radix2Table moved = table;
  moved.entries = move.to;
  moved.piece_bits = move.piece_bits;
  moved.piece_stride = move.piece_stride;
  return moved;
}

// The table (in one piece) moved as `move` says: each piece copied whole,
// bit for bit.
inline Radix2Table moved_table(const Radix2Table& table, const TableMove& move) {
  const Radix2Table moved = table_after(table, move);
  const ptrdiff_t piece = ptrdiff_t(1) << move.piece_bits;
  for (ptrdiff_t e = 0; e < table.entry_count; e += piece) {
    const ptrdiff_t count = table.entry_count - e < piece ? table.entry_count - e : piece;
    __builtin_memcpy(move.to + (e >> move.piece_bits) * move.piece_stride, table.entry(e),
                     size_t(count) * sizeof(Factor));
  }
  return moved;
}

// With a finite step every k = 0 factor of a radix-2 depth, f(1, 0) and
// tw(r, 0), is exactly (1, q0) with q0 = 0 * s: its products take only the
// multiplications by the imaginary part, with the same bits (as in the
// groups), and tw(r, 0) needs no row of its own. kUnitRow0 says which.
template <class O, bool kUnitRow0>
inline typename O::V times_row0(typename O::V x, const typename O::FactorRegs& f) {
  if constexpr (kUnitRow0) return O::cmul_by_unit(x, f);
  else return O::cmul(x, f);
}

// Butterflies for r in [r_begin, r_end), vectors across the m blocks (m a
// multiple of the vector's complex count). tw0 and tw1 hold tw(r, 0) and
// tw(r, 1) from r_begin on (tw0 unread with kUnitRow0: f10 is every
// tw(r, 0) then). With t == 1 the pass may run in place.
template <class O, bool kUnitRow0, class Io>
void radix2_across_blocks(Io io, int32_t r_begin, int32_t r_end, Factor f10,
                          Factor f11, const Factor* tw0, const Factor* tw1) {
  using V = typename O::V;
  const typename O::FactorRegs f10v = O::broadcast(f10), f11v = O::broadcast(f11);
  for (int32_t r = r_begin; r < r_end; ++r) {
    const typename O::FactorRegs t0 = kUnitRow0 ? f10v : O::broadcast(tw0[r - r_begin]);
    const typename O::FactorRegs t1 = O::broadcast(tw1[r - r_begin]);
    for (int32_t c = 0; c < io.m; c += O::kComplex) {
      const V x0 = load_at<O>(io.in(r, 0, c));
      const V x1 = load_at<O>(io.in(r, 1, c));
      const V a0 = O::add(x0, times_row0<O, kUnitRow0>(x1, f10v));
      const V a1 = O::add(x0, O::cmul(x1, f11v));
      store_at<O>(io.out(r, 0, c), times_row0<O, kUnitRow0>(a0, t0));
      store_at<O>(io.out(r, 1, c), O::cmul(a1, t1));
    }
  }
}

// The first radix-2 depth (a single block): vectors across consecutive r,
// each value with its own twiddle, outputs interleaved as (k = 0, k = 1).
template <class O, bool kUnitRow0, class Io>
void radix2_across_r(Io io, int32_t r_begin, int32_t r_end, Factor f10,
                     Factor f11, const Factor* tw0, const Factor* tw1) {
  using V = typename O::V;
  const typename O::FactorRegs f10v = O::broadcast(f10), f11v = O::broadcast(f11);
  int32_t r = r_begin;
  for (; r + O::kComplex <= r_end; r += O::kComplex) {
    const V x0 = load_at<O>(io.in(r, 0, 0));
    const V x1 = load_at<O>(io.in(r, 1, 0));
    const V a0 = O::add(x0, times_row0<O, kUnitRow0>(x1, f10v));
    const V a1 = O::add(x0, O::cmul(x1, f11v));
    const V out0 = kUnitRow0 ? O::cmul_by_unit(a0, f10v)
                             : O::cmul(a0, O::per_value(&tw0[r - r_begin]));
    store_interleaved_at<O>(io.out(r, 0, 0), out0,
                            O::cmul(a1, O::per_value(&tw1[r - r_begin])));
  }
  if (r < r_end)
    radix2_across_blocks<Narrowest<O>, kUnitRow0>(io, r, r_end, f10, f11,
                                                  tw0 + (r - r_begin), tw1 + (r - r_begin));
}

// Rows of twiddles a radix-2 depth forms at a time: two rows of kChunk, or
// with a finite step (no row for k = 0) one of twice as many, so that the
// first depth's odd r, which it evaluates itself where the table holds the
// even ones, go to the sine-cosine in runs of kChunk rather than half that
// (30030: 235 runs of 32 took a third of the depth).
template <class O, class Src, class Dst>
void radix2_depth(const Depth& depth, Src src, Dst dst, const Radix2Table& table,
                  BlockRange blocks) {
  const PassLayout<Src, Dst> io = {src, dst, depth.t, 2, blocks};
  const int32_t t = depth.t;
  const double q0 = 0.0 * depth.s;
  const double q1 = 1.0 * depth.s;
  const Factor f10 = unit_factor(double(t) * q0);
  const Factor f11 = table.entries ? table.inner : unit_factor(double(t) * q1);
  const bool unit_row0 = q0 == 0.0;
  const int32_t chunk = unit_row0 ? 2 * kChunk : kChunk;
  alignas(64) Factor rows[2 * kChunk];
  Factor* const tw0 = rows;
  Factor* const tw1 = unit_row0 ? rows : rows + kChunk;
  for (int32_t r_begin = 0; r_begin < t; r_begin += chunk) {
    const int32_t r_end = min_of(t, r_begin + chunk);
    O::before_sine_cosine();
    FactorRuns runs;
    if (!unit_row0)
      runs.add_each(r_end - r_begin, [=](int32_t i) { return q0 * double(r_begin + i); }, tw0);
    table.twiddles(r_begin, r_end - r_begin, q1, runs, tw1);
    runs.flush();
    on_widest_accepting<O>([&](auto width) {
      using W = decltype(width);
      if (io.m % W::kComplex == 0) {
        if (unit_row0)
          radix2_across_blocks<W, true>(io, r_begin, r_end, f10, f11, tw0, tw1);
        else
          radix2_across_blocks<W, false>(io, r_begin, r_end, f10, f11, tw0, tw1);
        return true;
      }
      if constexpr (W::kComplex > 1) {
        if (io.m == 1) {
          if (unit_row0)
            radix2_across_r<W, true>(io, r_begin, r_end, f10, f11, tw0, tw1);
          else
            radix2_across_r<W, false>(io, r_begin, r_end, f10, f11, tw0, tw1);
          return true;
        }
      }
      return false;
    });
  }
}

}  // namespace

#endif
