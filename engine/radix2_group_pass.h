#ifndef SPECTRA_ENGINE_RADIX2_GROUP_PASS_H
#define SPECTRA_ENGINE_RADIX2_GROUP_PASS_H

// G consecutive radix-2 depths (G = 2 or 3) in one pass over memory: each
// vector of 2^G values is carried through the G levels of butterflies in
// registers, in the same self-sorting order the separate passes would use,
// so every value sees the same operations. It needs a finite step: then
// every factor with k = 0 is exactly (1, q0) with q0 = 0 * s, a signed zero,
// and only the k = 1 twiddles are evaluated. Seen from memory a group is one
// depth of radix 2^G and sub-length tg = n/2^G (see pass_layout.h).

#include <stddef.h>
#include <stdint.h>

#include "pass_layout.h"
#include "plan.h"
#include "radix2_pass.h"
#include "unit_factor.h"
#include "vector_ops.h"

namespace {

using spectra::kMaxGroup;

// Rows a group forms its twiddles for at a time, and the factors its rows
// take: a group of three holds 7 rows of 32, a group of two 3 of 64 (a first
// group of two then evaluates its 2 rows' odd r 64 at a time: runs of 32
// cost more per angle). A first group that reads the table where it is
// (radix2_group_across_r_alternating) forms only its first level's odd r,
// half a row per butterfly, and takes chunks of 128 rows.
template <int G>
constexpr int32_t kGroupChunk = G == 3 ? 32 : 64;
template <int G>
constexpr int32_t kGroupRowSpace = ((1 << G) - 1) * kGroupChunk<G>;
constexpr int32_t kAlternatingChunk = 128;
// Chunks that read a table which moves (see run_with_table_in_work) keep
// to runs of entries that stay within its pieces.
constexpr int32_t kMovingTableChunk = 64;
// The alternating chunk's rows: its first level's odd r (the later levels
// read the table where it is).
template <int G>
constexpr int32_t kAlternatingRowSpace = (1 << (G - 2)) * kAlternatingChunk;
template <int G>
constexpr int32_t kFirstGroupRowSpace = max_of(kGroupRowSpace<G>, kAlternatingRowSpace<G>);

// Every level of a group has the same k = 0 factor and the same inner factor:
// its step is the previous level's doubled and its t the previous t halved,
// both exactly, so 0 * s keeps its sign and t * (1 * s) is the same product.
// One copy of each leaves the registers to the values and twiddles.
struct GroupFactors {
  Factor zero;    // (1, 0 * s): f(1, 0) and tw(r, 0) of every level
  Factor inner;   // f(1, 1) of every level
  // tw(r + i*tg, 1) of level l, from the chunk's first r on, for
  // i < 2^(G-1-l): the butterflies of level l sit at r + i*tg. Consecutive
  // r are step[l] factors apart: 1 in a chunk's own rows, more where a level
  // reads the radix-2 table where it is (only kernels that broadcast one
  // twiddle per r do).
  const Factor* twiddles[kMaxGroup][1 << (kMaxGroup - 1)];
  ptrdiff_t step[kMaxGroup];
};

// The factors every butterfly of the group shares, in registers.
template <class O, int G>
struct LevelRegs {
  typename O::FactorRegs zero;   // (1, 0 * s): f(1, 0) and tw(r, 0)
  typename O::FactorRegs inner;  // f(1, 1)

  explicit LevelRegs(const GroupFactors& gf)
      : zero(O::broadcast(gf.zero)), inner(O::broadcast(gf.inner)) {}
};

// The G levels of butterflies on the 2^G values of one r, in place in v:
// v[i*blocks + b] is position i of block b, as in memory between passes.
// twiddle(l, i) gives the k = 1 twiddle of butterfly i of level l.
template <class O, int G, class TwiddleOf>
inline void radix2_network(typename O::V* v, const LevelRegs<O, G>& levels,
                           TwiddleOf twiddle) {
  using V = typename O::V;
  constexpr int kValues = 1 << G;
  V w[kValues];
#pragma GCC unroll 8
  for (int l = 0; l < G; ++l) {
    const int blocks = 1 << l, half = kValues >> (l + 1);
#pragma GCC unroll 8
    for (int i = 0; i < half; ++i) {
      const typename O::FactorRegs tw = twiddle(l, i);
#pragma GCC unroll 8
      for (int b = 0; b < blocks; ++b) {
        const V x0 = v[i * blocks + b];
        const V x1 = v[(i + half) * blocks + b];
        const V a0 = O::add(x0, O::cmul_by_unit(x1, levels.zero));
        const V a1 = O::add(x0, O::cmul(x1, levels.inner));
        w[i * 2 * blocks + b] = O::cmul_by_unit(a0, levels.zero);
        w[i * 2 * blocks + blocks + b] = O::cmul(a1, tw);
      }
    }
#pragma GCC unroll 8
    for (int e = 0; e < kValues; ++e) v[e] = w[e];
  }
}

// Vectors across the m blocks (m a multiple of the vector's complex count).
template <class O, int G, class Io>
void radix2_group_across_blocks(Io io, int32_t r_begin, int32_t r_end,
                                const GroupFactors& gf) {
  using V = typename O::V;
  using FactorRegs = typename O::FactorRegs;
  constexpr int kValues = 1 << G;
  const LevelRegs<O, G> levels(gf);
  if (io.m == O::kComplex) {
    // One vector per r: each twiddle is used by one butterfly, so it is
    // broadcast where it is used. Held across a loop of one turn the
    // twiddles of a group of three outnumber the free registers and went
    // to the stack and back.
    for (int32_t r = r_begin; r < r_end; ++r) {
      V v[kValues];
#pragma GCC unroll 8
      for (int e = 0; e < kValues; ++e) v[e] = load_at<O>(io.in(r, e, 0));
      radix2_network<O, G>(v, levels, [&](int l, int i) {
        return O::broadcast(gf.twiddles[l][i][(r - r_begin) * gf.step[l]]);
      });
#pragma GCC unroll 8
      for (int e = 0; e < kValues; ++e) store_at<O>(io.out(r, e, 0), v[e]);
    }
    return;
  }
  for (int32_t r = r_begin; r < r_end; ++r) {
    FactorRegs tw[G][kValues / 2];
#pragma GCC unroll 8
    for (int l = 0; l < G; ++l)
#pragma GCC unroll 8
      for (int i = 0; i < kValues / 2; ++i)
        if (i < (kValues >> (l + 1)))
          tw[l][i] = O::broadcast(gf.twiddles[l][i][(r - r_begin) * gf.step[l]]);
    for (int32_t c = 0; c < io.m; c += O::kComplex) {
      V v[kValues];
#pragma GCC unroll 8
      for (int e = 0; e < kValues; ++e) v[e] = load_at<O>(io.in(r, e, c));
      radix2_network<O, G>(v, levels, [&](int l, int i) { return tw[l][i]; });
#pragma GCC unroll 8
      for (int e = 0; e < kValues; ++e) store_at<O>(io.out(r, e, c), v[e]);
    }
  }
}

// The first group of a transform (a single block, m = 1) on whole vectors
// across consecutive r from r_begin, each value with its own twiddles,
// twiddle(l, i, r) giving those of butterfly i of level l for the vector at
// r; the 2^G outputs of each r are contiguous, so the vectors are
// transposed on the way out. Returns the first r it left (fewer than a
// vector before r_end).
template <class O, int G, class Io, class TwiddleOf>
int32_t radix2_group_vectors_across_r(Io io, int32_t r_begin, int32_t r_end,
                                      const GroupFactors& gf, TwiddleOf twiddle) {
  using V = typename O::V;
  constexpr int kValues = 1 << G;
  const LevelRegs<O, G> levels(gf);
  int32_t r = r_begin;
  for (; r + O::kComplex <= r_end; r += O::kComplex) {
    V v[kValues];
#pragma GCC unroll 8
    for (int e = 0; e < kValues; ++e) v[e] = load_at<O>(io.in(r, e, 0));
    radix2_network<O, G>(v, levels, [&](int l, int i) { return twiddle(l, i, r); });
    store_transposed_at<O, kValues>(io.out(r, 0, 0), v);
  }
  return r;
}

// The first group with its twiddles in gf's rows (every step 1); the rows
// past the last whole vector go on the narrowest width.
template <class O, int G, class Io>
void radix2_group_across_r(Io io, int32_t r_begin, int32_t r_end,
                           const GroupFactors& gf) {
  constexpr int kValues = 1 << G;
  const int32_t r = radix2_group_vectors_across_r<O, G>(
      io, r_begin, r_end, gf,
      [&](int l, int i, int32_t at) { return O::per_value(&gf.twiddles[l][i][at - r_begin]); });
  if (r < r_end) {
    GroupFactors rest = gf;
    for (int l = 0; l < G; ++l)
      for (int i = 0; i < (kValues >> (l + 1)); ++i)
        rest.twiddles[l][i] = gf.twiddles[l][i] + (r - r_begin);
    radix2_group_across_blocks<Narrowest<O>, G>(io, r, r_end, rest);
  }
}

// Which of a depth's rows a pass's rows stand for. A pass over the whole
// depth runs its rows as they are; a pass of the residue-blocked schedule
// (see run_plan.h) runs the rows of one block of residues, its local row
// u*run + i (i < run) standing for row first + i + u*stride of the depth, and
// its first pass reads them where they are in the whole array.
struct RowMap {
  int32_t first, run, stride;
  bool gathers;

  int32_t row(int32_t local) const { return first + local % run + local / run * stride; }
};

inline RowMap whole_rows(int32_t rows) { return {0, rows, rows, false}; }

// The first group (m = 1) where the radix-2 table holds its first level's
// even r: that level's twiddles for lanes r, r + 1, ... alternate between
// the table's entries, where they are, and the odd r, evaluated into a row
// of their own (first_of[i] the source of row i's first lane, second_of[i]
// of its second), one lane permute per part as the row's contiguous copy
// took, without copying the even ones into it first. A group of three's
// third level reads every other entry where it is (entry 2r at its r), so
// the chunk's space holds the odd r alone and a chunk runs 128 rows: a
// quarter as many runs of the sine-cosine between the butterflies as with
// every level copied into rows of 32 (EXACT_SINCOS build, whole calls: 64
// rows 1024 3 %, 4096 5 %, 2^16 2-7 %, 48000 2 % faster, default build
// 1-2 %; 128 rows 1024, 4096 and 44100 3 % more). count is a multiple of
// the width.
template <class O, int G, class Io>
void radix2_group_across_r_alternating(Io io, int32_t count, const GroupFactors& gf,
                                       const Factor* const* first_of,
                                       const Factor* const* second_of) {
  radix2_group_vectors_across_r<O, G>(io, 0, count, gf, [&](int l, int i, int32_t r) {
    if (l == 0) return O::per_value_alternating(first_of[i] + r / 2, second_of[i] + r / 2);
    if (l == 2) return O::per_value_every_other(gf.twiddles[l][i] + 2 * r);
    return O::per_value(&gf.twiddles[l][i][r]);
  });
}

// Depths first .. first+G-1, all radix 2 with a finite step, on the rows of
// the depth that `rows` gives. With tg == 1 (the group ends the transform)
// the pass may run in place.
template <class O, int G, class Src, class Dst>
void radix2_group(const Depth* first, Src src, Dst dst, const Radix2Table& whole_table,
                  BlockRange blocks, RowMap rows, const TableMove* move = nullptr) {
  Radix2Table table = whole_table;
  const int32_t depth_tg = first->n >> G;
  const int32_t tg = depth_tg / rows.stride * rows.run;
  const PassLayout<Src, Dst> io = {src, dst, rows.gathers ? depth_tg : tg, 1 << G, blocks};
  GroupFactors gf;
  alignas(64) Factor space[kFirstGroupRowSpace<G>];
  gf.zero = unit_factor(0.0 * first->s);
  gf.inner = table.entries ? table.inner : unit_factor(double(first->t) * (1.0 * first->s));
  // A first group whose table holds its first level's even r reads them
  // there (see radix2_group_across_r_alternating), on the split widths.
  const bool alternating = SplitRegisters<O>::value && io.m == 1 && table.entries != nullptr &&
                           table.shift == 0;
  const int32_t chunk_rows =
      alternating ? (move != nullptr ? kMovingTableChunk : kAlternatingChunk) : kGroupChunk<G>;
  const Factor* first_of[1 << (kMaxGroup - 1)];
  const Factor* second_of[1 << (kMaxGroup - 1)];
  for (int32_t r_begin = 0; r_begin < tg;) {
    // A chunk stays within one run, whose rows are consecutive in the depth.
    const int32_t run_end = (r_begin / rows.run + 1) * rows.run;
    int32_t r_end = min_of(min_of(tg, r_begin + chunk_rows), run_end);
    // The alternating rows take whole vectors; the rest of a row, fewer
    // than a vector, goes as a chunk of its own (in the space of its rows).
    if (alternating && r_end - r_begin >= O::kComplex)
      r_end -= (r_end - r_begin) % O::kComplex;
    const int32_t row_at = rows.row(r_begin);
    const int32_t count = r_end - r_begin;
    if (move != nullptr && r_begin == move->at_row) table = moved_table(table, *move);
    const bool alternate = alternating && count % O::kComplex == 0;
    O::before_sine_cosine();
    FactorRuns runs;
    Factor* next = space;
    for (int l = 0; l < G; ++l) {
      const double q1 = 1.0 * first[l].s;
      Radix2Table level = table;
      level.shift = table.shift + l;
      // Copying the table's entries into the chunk's rows took a quarter of
      // the group's time at 1024 and 2^16; only the vectors across r need
      // them contiguous.
      const bool read_in_table = level.entries != nullptr && level.shift > 0 &&
                                 (io.m != 1 || level.shift == 1 || (alternate && level.shift == 2));
      gf.step[l] = read_in_table ? level.step_between() : 1;
      for (int i = 0; i < (1 << (G - 1 - l)); ++i) {
        const int32_t row_first = row_at + i * depth_tg;
        if (read_in_table) {
          gf.twiddles[l][i] = level.at(row_first);
        } else if (alternate && l == 0) {
          // The odd r into a row of count/2; the even r stay in the table.
          const int32_t odd = 1 - row_first % 2;
          runs.add_each(count / 2, [=](int32_t j) { return q1 * double(row_first + odd + 2 * j); },
                        next);
          const Factor* even = table.entry((row_first + 1 - odd) / 2);
          first_of[i] = odd == 1 ? even : next;
          second_of[i] = odd == 1 ? next : even;
          next += count / 2;
        } else {
          level.twiddles(row_first, count, q1, runs, next);
          gf.twiddles[l][i] = next;
          next += count;
        }
      }
    }
    runs.flush();
    const PassLayout<Src, Dst> chunk = io.rows_from(rows.gathers ? row_at : r_begin, r_begin);
    if constexpr (SplitRegisters<O>::value) {
      if (alternate) {
        radix2_group_across_r_alternating<O, G>(chunk, count, gf, first_of, second_of);
        r_begin = r_end;
        continue;
      }
    }
    on_widest_accepting<O>([&](auto width) {
      using W = decltype(width);
      if (chunk.m % W::kComplex == 0) {
        radix2_group_across_blocks<W, G>(chunk, 0, count, gf);
        return true;
      }
      if constexpr (W::kComplex > 1) {
        if (chunk.m == 1) {
          radix2_group_across_r<W, G>(chunk, 0, count, gf);
          return true;
        }
      }
      return false;
    });
    r_begin = r_end;
  }
}

}  // namespace

#endif
