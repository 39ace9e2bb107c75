#ifndef SPECTRA_ENGINE_RUN_PLAN_H
#define SPECTRA_ENGINE_RUN_PLAN_H

// The transform on one vector width O: the plan's passes in order, each
// written once over O and compiled once per instruction-set path (see
// vector_ops.h for why all of it has internal linkage). A path's translation
// unit includes its width's ops header and this one.

#include <stddef.h>
#include <stdint.h>

#include "any_radix_pass.h"
#include "plan.h"
#include "radix2_group_pass.h"
#include "radix2_pass.h"
#include "small_radix_pair_pass.h"
#include "small_radix_pass.h"

namespace {

using spectra::Pass;
using spectra::Plan;

// Where a pass of the leading radix-2 depths finds the shared table.
inline Radix2Table table_for(const Plan* plan, Pass pass) {
  Radix2Table table = no_radix2_table(pass.first - plan->radix2_base);
  if (plan->radix2_table && pass.first + pass.count <= plan->radix2_depths) {
    table.entries = plan->radix2_table;
    table.inner = plan->radix2_inner;
    table.entry_count = plan->radix2_entries >> plan->radix2_base;
  }
  return table;
}

// A pass of one to three radix-2 depths.
template <class O, class Src, class Dst>
void run_radix2_pass(const Plan* plan, Pass pass, Src src, Dst dst, BlockRange blocks) {
  const Depth* first = &plan->depth[pass.first];
  const Radix2Table table = table_for(plan, pass);
  if (pass.count == 3)
    radix2_group<O, 3>(first, src, dst, table, blocks, whole_rows(first->n >> 3));
  else if (pass.count == 2)
    radix2_group<O, 2>(first, src, dst, table, blocks, whole_rows(first->n >> 2));
  else
    radix2_depth<O>(*first, src, dst, table, blocks);
}

// The radix-2 table's rows for the depth right after the leading radix-2
// depths (see TableRows), where the table is there.
inline TableRows table_rows_for(const Plan* plan, Pass pass) {
  if (plan->radix2_table == nullptr || pass.first != plan->radix2_depths ||
      pass.first - 1 < plan->radix2_base)
    return {nullptr, 0, 0};
  return {plan->radix2_table, pass.first - 1 - plan->radix2_base,
          int64_t(plan->radix2_entries) >> plan->radix2_base};
}

// The radix-2 table for the depths after the leading radix-2 depths to look
// their twiddles up in (see CheckedTable), where it is there as attached.
// Those depths then leave the row space, its memory, alone. Only with the
// math library's sine-cosine: the correctly rounded one costs about what a
// twiddle's check and the scattered runs of the rest do (measured 0-3.5 %
// slower with the lookups at 44100, 30030, 48000 and 62500; the platform's
// build 2-5 % faster at 44100, 30030, 3000 and 62500).
inline CheckedTable checked_table_for(const Plan* plan, Pass pass) {
#if defined(SPECTRA_EXACT_SINCOS)
  const bool look_up = false;
#else
  const bool look_up = true;
#endif
  if (!look_up || plan->radix2_table == nullptr || plan->radix2_base != 0 ||
      pass.first < plan->radix2_depths)
    return {nullptr, 0, 0.0, 0};
  const Depth& depth = plan->depth[pass.first];
  return {plan->radix2_table, 2 * int64_t(plan->radix2_entries), 1.0 * plan->depth[0].s,
          depth.m};
}

template <class O, class Src, class Dst>
void run_pass(const Plan* plan, Pass pass, Src src, Dst dst, BlockRange blocks) {
  const Depth* first = &plan->depth[pass.first];
  const RowSpace rows = {plan->row_space, plan->row_space_factors};
  const TableRows table = table_rows_for(plan, pass);
  const CheckedTable checked_table = checked_table_for(plan, pass);
  const CheckedTable* checked = checked_table.entries != nullptr ? &checked_table : nullptr;
  if (first->d == 2)
    run_radix2_pass<O>(plan, pass, src, dst, blocks);
  else if (pass.count == 2 && first->d == 3)
    small_radix_pair<O, 3>(first, src, dst, blocks, rows);
  else if (first->d == 3)
    small_radix_depth<O, 3>(*first, src, dst, blocks, rows, table, checked);
  else if (first->d == 5)
    small_radix_depth<O, 5>(*first, src, dst, blocks, rows, table, checked);
  else if (first->d == 7)
    small_radix_depth<O, 7>(*first, src, dst, blocks, rows, table, checked);
  else if (first->d == 11)
    small_radix_depth<O, 11>(*first, src, dst, blocks, rows, table, checked);
  else if (first->d == 13)
    small_radix_depth<O, 13>(*first, src, dst, blocks, rows, table, checked);
  else
    any_radix_depth<O>(*first, src, dst, blocks);
}

// n values, bit for bit, between arrays of either kind.
inline void copy_values(Interleaved from, Interleaved to, size_t n) {
  __builtin_memcpy(to.values, from.values, n * 16);
}
inline void copy_values(Split from, Split to, size_t n) {
  __builtin_memcpy(to.re, from.re, n * 8);
  __builtin_memcpy(to.im, from.im, n * 8);
}

// Whether the plan's last pass runs in place in DATA, where with an odd pass
// count its input is: a radix-2 pass, or a single depth of radix 3 to 13.
// Its t is 1, so each butterfly writes the very values it reads, after
// reading them all (see small_radix_rows for the vectors at the end
// of a row). A pair, or a prime beyond 13 (whose kernel reads its inputs
// again for every output), leaves the result in WORK to be copied.
inline bool last_pass_in_place(const Plan* plan) {
  if (plan->passes % 2 == 0) return false;
  const Pass last = plan->pass[plan->passes - 1];
  const int32_t d = plan->depth[last.first].d;
  return d == 2 || (last.count == 1 && d <= 13);
}

// Pass p of the plan on the given blocks of its depth. DATA holds the input
// and receives the result; WORK is the other array the passes alternate with
// (see make_plan for how the last pass lands in DATA). Even passes read DATA,
// odd ones WORK, so the kernels are instantiated for DATA to WORK, WORK to
// DATA and, for a last pass in place, DATA to DATA.
template <class O, class Data, class Work>
void run_pass_of_plan(const Plan* plan, int32_t p, Data data, Work work, BlockRange blocks) {
  const Pass pass = plan->pass[p];
  if (p % 2 == 1)
    run_pass<O>(plan, pass, work, data, blocks);
  else if (p == plan->passes - 1 && last_pass_in_place(plan))
    run_pass<O>(plan, pass, data, data, blocks);
  else
    run_pass<O>(plan, pass, data, work, blocks);
}

// An array of n values of the same kind as `like`, at p (2*n doubles).
inline Interleaved array_like(Interleaved, double* p, ptrdiff_t) { return {p}; }
inline Split array_like(Split, double* p, ptrdiff_t n) { return {p, p + n}; }

// The cache-blocked passes (see Plan), from SRC, the array pass blocked_from
// reads, into DATA, through two compact arrays of WORK's kind. Before the
// depth of blocked_from, with m blocks, value p of block c sits at index
// p*m + c, and each later depth keeps block c's values on the indices
// congruent to c modulo m (its blocks c + u*m). So a range of B blocks
// [c0, c0 + B) of that depth owns those indices to the end: its first pass
// reads them from SRC in runs of B values and writes a compact copy in which
// local block i + u*B stands for block c0 + i + u*m (the layout of a depth
// with B blocks, and so on for the later depths: a pass's factors depend on
// its depth, never on m), the passes between run on the two compact arrays
// while they sit in cache, and the last pass writes each run of B blocks to
// its place c0 + u*m in DATA. Every output gets the same operations in any
// order, so the bits are those of the straightforward schedule. Within a
// range only its own indices are read and written, so SRC may be DATA.
template <class O, class Src, class Data, class Work>
void run_blocked_passes(const Plan* plan, Src src, Data data, Work work) {
  const int32_t from = plan->blocked_from, last = plan->passes - 1;
  const int32_t range = plan->block_range;
  const int32_t top = plan->pass[from].first;
  const int32_t m = plan->depth[top].m;
  const ptrdiff_t range_values = ptrdiff_t(plan->depth[top].n) * range;
  // The radix-2 entries the blocked passes need are those at multiples of
  // 2^(top - 1), which the front of the space takes over; the rest of it
  // holds the two compact arrays.
  Plan local = *plan;
  local.row_space = nullptr;  // the compact arrays live there
  double* space = plan->blocked_space;
  if (plan->radix2_table != nullptr && top < plan->radix2_depths) {
    Factor* moved = reinterpret_cast<Factor*>(space);
    const size_t count = (size_t(plan->depth[0].n) / 4) >> (top - 1);
    // In increasing order: where the space is the table itself, entry i
    // moves down from i << (top - 1) >= i, never onto one still to move.
    for (size_t i = 0; i < count; ++i) moved[i] = plan->radix2_table[i << (top - 1)];
    local.radix2_table = moved;
    local.radix2_base = top - 1;
    space += 2 * count;
  } else {
    local.radix2_table = nullptr;  // the compact arrays overwrite it
  }
  // The second array only where passes run between the first and the last
  // (see blocked_space_doubles).
  const Work compact[2] = {array_like(work, space, range_values),
                           array_like(work, space + 2 * range_values, range_values)};
  const int32_t last_m = plan->depth[plan->pass[last].first].m;
  const int32_t runs = last_m / m;
  for (int32_t c0 = 0; c0 < m; c0 += range) {
    run_pass<O>(&local, plan->pass[from], src, compact[0],
                BlockRange{{c0, m}, {0, range}, range});
    int32_t now = 0;
    for (int32_t p = from + 1; p < last; ++p, now ^= 1) {
      const Pass pass = plan->pass[p];
      const int32_t blocks = plan->depth[pass.first].m / m * range;
      run_pass<O>(&local, pass, compact[now], compact[now ^ 1], all_blocks(blocks));
    }
    // One run of the last pass per run of the range's blocks: writing them to
    // DATA from here costs less than a copy after a pass within the compact
    // arrays.
    for (int32_t u = 0; u < runs; ++u)
      run_pass<O>(&local, plan->pass[last], compact[now], data,
                  BlockRange{{ptrdiff_t(u) * range, ptrdiff_t(runs) * range},
                             {c0 + ptrdiff_t(u) * m, last_m}, range});
  }
}

// A radix-2 group on the rows `rows` gives.
template <class O, class Src, class Dst>
void run_group_on_rows(const Plan* plan, Pass pass, Src src, Dst dst, RowMap rows) {
  const Depth* first = &plan->depth[pass.first];
  const Radix2Table table = table_for(plan, pass);
  const BlockRange blocks = all_blocks(first->m);
  if (pass.count == 3)
    radix2_group<O, 3>(first, src, dst, table, blocks, rows);
  else
    radix2_group<O, 2>(first, src, dst, table, blocks, rows);
}

// The residue-blocked passes (see Plan), from DATA into WORK. Their L depths
// are all radix 2, and every row r of each of them combines only values whose
// index is congruent to r modulo T = n >> L: for each residue r < T they are
// a transform of the 2^L values at r + j*T (j < 2^L), which end at
// [r << L, (r + 1) << L). So a block of `run` consecutive residues
// [r0, r0 + run) owns its values until then, and runs these passes on a
// compact array of 2^L * run values laid out as a transform of that length:
// its local row u*run + i stands for the depth's row r0 + i + u*T (RowMap),
// whose twiddles it takes. The first pass reads the block's values from DATA
// where they are; the last (an odd count: the first writes where the last
// does) writes them to their place in WORK; the passes between use the next
// block's place in WORK, not written yet, or for the last block DATA, every
// value of which its first pass has read. Every value gets the operations of
// the straightforward schedule.
template <class O, class Data, class Work>
void run_residue_passes(const Plan* plan, Data data, Work work) {
  const int32_t passes = plan->residue_passes;
  const Pass last = plan->pass[passes - 1];
  const int32_t depths = last.first + last.count;
  const int32_t residues = plan->depth[0].n >> depths;
  const int32_t run = plan->residue_run;
  for (int32_t r0 = 0; r0 < residues; r0 += run) {
    const Work place = work.from(ptrdiff_t(r0) << depths);
    const Work spare = r0 + run < residues ? work.from(ptrdiff_t(r0 + run) << depths) : data;
    run_group_on_rows<O>(plan, plan->pass[0], data, place, RowMap{r0, run, residues, true});
    for (int32_t p = 1; p < passes; ++p) {
      const RowMap rows = {r0, run, residues, false};
      if (p % 2 == 1)
        run_group_on_rows<O>(plan, plan->pass[p], place, spare, rows);
      else
        run_group_on_rows<O>(plan, plan->pass[p], spare, place, rows);
    }
  }
}

// The first two passes with the radix-2 table in the arrays themselves
// (see attach_table_in_work). Each pass is a group of three
// radix-2 depths, whose rows r write, in increasing r, the values
// [8rm, 8(r + 1)m) of the destination and read those at (r + e*tg)*m + c
// (e < 8, c < m) of the source. So while a pass runs its first half of rows
// the second half of its destination is not written yet, and from then on
// the first half of each of the source's eight slices of tg*m values has been
// read and is not read again:
//   - the table starts in the second half of WORK's real parts, where the
//     first pass reads it for its first half of rows, and then moves to the
//     first halves of DATA's slices, in their real parts (eight pieces of
//     n/32 entries, n/16 factors apart), for the second half;
//   - once the first pass is done, DATA is free but for those pieces, and the
//     entries the second pass needs (every fourth: its first depth's twiddle
//     at r is entry 4r) go to the second half of DATA's imaginary parts,
//     re-based (entry r); the second pass reads them there for its first
//     half of rows, then in the first halves of WORK's slices (two pieces).
// The passes after these evaluate their twiddles (about n/64 angles in all).
// Each entry is the one the table would give, copied bit for bit, and no
// chunk's run of entries crosses a piece: the first pass's chunks of 64
// rows read runs of at most 128 entries (its third level, every other
// entry), the second's of 32 rows as many (every fourth), each aligned to
// its length, in pieces of n/32 >= 128 entries. CPLXSPEC at 4096, whose
// WORK fills the stack's share of the scratch, takes 2,048 + 60
// evaluations this way instead of 4,088.
template <class O>
__attribute__((noinline)) void run_with_table_in_work(const Plan* plan, Split data, Split work) {
  const int32_t n = plan->depth[0].n;
  const ptrdiff_t slice = n / 8;  // tg*m of either pass
  const TableMove first_move = {plan->depth[0].t / 8, reinterpret_cast<Factor*>(data.re),
                                __builtin_ctz(unsigned(n / 32)), slice / 2};
  Radix2Table table = table_for(plan, plan->pass[0]);
  radix2_group<O, 3>(&plan->depth[0], data, work, table, all_blocks(1),
                     whole_rows(plan->depth[0].n >> 3), &first_move);
  // The second pass's entries, from where the first pass left the table.
  const Radix2Table left = table_after(table, first_move);
  Factor* second = reinterpret_cast<Factor*>(data.im + n / 2);
  for (int32_t e = 0; e < n / 16; ++e) second[e] = *left.entry(4 * ptrdiff_t(e));
  table = no_radix2_table(1);
  table.entries = second;
  table.inner = left.inner;
  table.entry_count = n / 16;
  const Depth* third = &plan->depth[plan->pass[1].first];
  const TableMove second_move = {third->t / 8, reinterpret_cast<Factor*>(work.re),
                                 __builtin_ctz(unsigned(n / 32)), slice / 2};
  radix2_group<O, 3>(third, work, data, table, all_blocks(third->m), whole_rows(third->n >> 3),
                     &second_move);
  Plan rest = *plan;
  rest.radix2_table = nullptr;
  rest.table_in_work = false;
  for (int32_t p = 2; p < plan->passes; ++p)
    run_pass_of_plan<O>(&rest, p, data, work, all_blocks(plan->depth[plan->pass[p].first].m));
  if (plan->passes % 2 == 1 && !last_pass_in_place(plan))
    copy_values(work, data, size_t(n));
}

// Only the split form has its table in WORK.
template <class O, class Data, class Work>
bool ran_with_table_in_work(const Plan*, Data, Work) {
  return false;
}
template <class O>
bool ran_with_table_in_work(const Plan* plan, Split data, Split work) {
  if (!plan->table_in_work) return false;
  run_with_table_in_work<O>(plan, data, work);
  return true;
}

// The residue-blocked passes first, if any; then the passes before
// plan->blocked_from sweep all blocks of their depth, one pass after
// another; the rest run range by range (run_blocked_passes).
template <class O, class Data, class Work>
void run_plan(const Plan* plan, Data data, Work work) {
  static_assert(spectra::kMaxGroup == 3, "run_radix2_pass runs groups of 2 and 3 depths");
  if (ran_with_table_in_work<O>(plan, data, work)) return;
  const int32_t blocked_from = plan->blocked_from;
  if (plan->residue_passes > 0) run_residue_passes<O>(plan, data, work);
  for (int32_t p = plan->residue_passes; p < blocked_from && p < plan->passes; ++p) {
    const int32_t m = plan->depth[plan->pass[p].first].m;
    run_pass_of_plan<O>(plan, p, data, work, all_blocks(m));
  }
  if (blocked_from < plan->passes) {
    if (blocked_from % 2 == 0)
      run_blocked_passes<O>(plan, data, data, work);
    else
      run_blocked_passes<O>(plan, work, data, work);
  } else if (plan->passes % 2 == 1 && !last_pass_in_place(plan)) {
    copy_values(work, data, size_t(plan->depth[0].n));
  }
}

}  // namespace

#endif
