#ifndef SPECTRA_ENGINE_PLAN_H
#define SPECTRA_ENGINE_PLAN_H

#include <stddef.h>
#include <stdint.h>

#include <initializer_list>

namespace spectra {

// One complex factor cos(angle) + i*sin(angle), laid out as an interleaved
// complex value (re, im).
struct Factor {
  double re;
  double im;
};

// One depth of the recursion. Every block at a depth has the same length n
// and the same angle step s, so one pass over all m blocks can share each
// factor: the factors depend on (j, k) and (r, k) and the depth, never on
// the block.
struct Depth {
  int32_t n;  // block length at this depth
  int32_t d;  // radix: smallest prime factor of n
  int32_t t;  // sub-length n / d
  int32_t m;  // number of blocks, the product of the radices above
  double s;   // angle step: the caller's step times every radix above
};

// A length below 2^31 has at most 30 prime factors.
constexpr int kMaxDepths = 31;

// Radix-2 depths that one pass may carry through in registers.
constexpr int32_t kMaxGroup = 3;

// One pass over memory: `count` consecutive depths from `first`, more than
// one only for a group of radix-2 depths or the pair of radix-3 depths that
// starts a transform.
struct Pass {
  int32_t first, count;
};

struct Plan {
  int32_t depths;
  Depth depth[kMaxDepths];
  // The passes that run the depths, in order (see make_plan).
  int32_t passes;
  Pass pass[kMaxDepths + 1];
  // Optional (null when absent): the k = 1 twiddles of the first depth at
  // even r, radix2_table[r/2] = factor of (1 * s) * r for even r < n/2, and
  // its inner factor of (n/2) * (1 * s). While the leading radices are 2,
  // each step is the previous one doubled, exactly, so depth L's twiddle
  // angle at r is bit for bit the first depth's angle at r * 2^L and its
  // inner angle is the same; the table serves the first radix2_depths
  // depths. Every depth after the first reads only even entries, so the
  // first evaluates its odd ones itself: half the memory, the same angles.
  // Where N/2 is odd (a single radix-2 depth, which only the next depth's
  // power-of-two rows share with, see TableRows), the table stops short of
  // the last even r, which the first depth evaluates itself:
  // radix2_entries entries, as attached.
  const Factor* radix2_table;
  Factor radix2_inner;
  int32_t radix2_depths;
  int32_t radix2_entries;
  // The depth whose r indexes radix2_table: 0 as attached; the cache-blocked
  // schedule moves the entries its passes still need to the front of the
  // table and re-bases it (see run_plan.h). Depth L's twiddle at r is entry
  // r << (L - radix2_base - 1) for L > radix2_base.
  int32_t radix2_base;
  // The cache-blocked schedule (see run_plan.h): the passes before
  // blocked_from sweep all blocks of their depth; from blocked_from on, the
  // blocks of that pass's depth are taken block_range at a time (a divisor
  // of its m, at least 2: a single block would look to the kernels like the
  // first depth's), and every remaining pass runs on one range, in a compact
  // copy in blocked_space, before the next range is touched.
  // blocked_from == passes: no pass is blocked.
  int32_t blocked_from;
  int32_t block_range;
  // blocked_space_doubles(*this) doubles; the radix-2 table's memory, whose
  // entries the passes from blocked_from on no longer need.
  double* blocked_space;
  // The residue-blocked schedule (see run_plan.h), before the cache-blocked
  // one: the first residue_passes passes (0: none; else an odd count of
  // radix-2 groups within the leading radix-2 depths, all reading the
  // radix-2 table, ending before blocked_from or at it) run block of
  // residues by block of residues, residue_run residues at a time (a divisor
  // of the residue count n >> L, L the depths of those passes).
  int32_t residue_passes;
  int32_t residue_run;
  // Optional (null when absent): room for row_space_factors factors that a
  // depth of radix 3 to 13 fills and reads within its own pass (see
  // small_radix_pass.h); the table's memory, which the leading radix-2
  // depths are done with by then. Never used by blocked passes.
  Factor* row_space;
  int32_t row_space_factors;
  // Whether radix2_table lies in the split form's WORK (see
  // attach_table_in_work): then its first two passes move it as they go, and
  // the passes after them evaluate their own twiddles.
  bool table_in_work;
};

// Angle step of a whole transform: the double nearest 2*pi divided by N in one
// rounded division, with the sign of the exponent (negative for ISIGN = +1).
inline double angle_step(int32_t n, int32_t isign) {
  const double base = 6.283185307179586 / double(n);
  return isign == 1 ? -base : base;
}

// The depths of a transform of length n >= 2 with step s, formed as the
// recursion forms them (each sub-step is the step times the radix, rounded),
// and the passes that run them: radix-2 depths in groups of up to three where
// the step is finite, and the first two depths as a pair where both are of
// radix 3. The passes alternate between the two arrays, so the last must land
// in data: with an odd number of passes the last runs in place (its t is 1)
// when it is radix 2 or a single depth of radix 3 to 13, or else the result
// is copied back. (Splitting a group to even the count measured slower than
// the copy: the split-off depth runs on blocks too few for the widest
// vectors.)
Plan make_plan(int32_t n, double s);

// Factors row 1 of a depth of radix d (3 to 13) and sub-length t keeps in
// the row space (see SharedRows in small_radix_pass.h): its even r below t,
// and from radix 5 on also those below 2t, row 2's angles at r >= t/2,
// which row 4 reads at r < t/2 (the shorter row made row 4 evaluate them a
// second time).
inline size_t first_shared_row_factors(int32_t d, int32_t t) {
  return d >= 5 ? size_t(t) : size_t((t + 1) / 2);
}

// Factors a depth of radix d (3 to 13) and sub-length t keeps in the row
// space: row 1's (above), and the even r below t of each other odd row
// o < d/2; these are the rows an even row reads from.
inline size_t shared_row_factors(int32_t d, int32_t t) {
  return first_shared_row_factors(d, t) + size_t((d + 1) / 4 - 1) * size_t((t + 1) / 2);
}

// The same rows with row 1 kept only below t: what a depth shares in a row
// space too small for shared_row_factors.
inline size_t least_shared_row_factors(int32_t d, int32_t t) {
  return size_t((d + 1) / 4) * size_t((t + 1) / 2);
}

// Doubles of the twiddle table of length n with each depth of radix 3 to 13
// keeping `kept(d, t)` factors (see twiddle_table_doubles).
template <class Kept>
size_t table_doubles_keeping(int32_t n, Kept kept) {
  int32_t p = 0;
  for (int32_t d : {3, 5, 7, 11, 13})
    if (n % d == 0) {
      p = d;
      break;
    }
  if (n % 4 == 0 || (n % 2 == 0 && p != 0)) return size_t(n) / 2;
  if (n % 2 == 0 || p == 0) return 0;
  const int32_t t = n / p;
  size_t factors = kept(p, t);
  if (p == 3 && t % 3 == 0) factors += kept(3, t / 3);
  // Never more than n/2, as documented: for the shortest lengths (9, 27)
  // the second depth then evaluates its own rows.
  return 2 * factors < size_t(n) / 2 ? 2 * factors : size_t(n) / 2;
}

// Doubles of memory the twiddle table of length n takes: n/2 (n/4 factors)
// for an even n with the first two depths radix 2 (the radix-2 table; a
// single radix-2 depth has nothing to share) or a depth of radix 3 to 13
// (row_space, after a single radix-2 depth's table); for an odd n, what its
// first depth of radix 3 to 13 keeps in the row space, or the first two
// where both are radix 3 (they run as one pass), which every later depth's
// rows fit in, up to n/2; else none.
inline size_t twiddle_table_doubles(int32_t n) {
  return table_doubles_keeping(n, shared_row_factors);
}

// The least table that serves as the table (it differs only for an odd n
// whose first radix is 5 to 13: row 1 kept below t, as before it was kept
// to 2t), for where the full one would cost the call another page of
// mapped memory or its place on the stack.
inline size_t least_twiddle_table_doubles(int32_t n) {
  return table_doubles_keeping(n, least_shared_row_factors);
}

// Attaches table (`doubles` doubles, from least_twiddle_table_doubles(n) to
// twiddle_table_doubles(n)) to plan: where n is even
// and the table has room (a multiple of 4, or twice an odd number with a
// radix 3 to 13), evaluates the first depth's radix-2 twiddles at even r into
// it (written in increasing r), which needs a step whose doublings never
// overflow or underflow, as ±2*pi/n does, and, where the passes' arrays
// outgrow the cache, sets up the cache-blocked schedule in its memory; in any
// case offers it to the odd radices as row_space.
void attach_twiddle_table(Plan* plan, double* table, size_t doubles);

// Where no memory is left for the radix-2 table (CPLXSPEC at N = 4096, whose
// WORK alone fills the stack's share of the scratch), the split form's WORK
// holds it while the first two passes run (see run_with_table_in_work in
// run_plan.h): for n a power of two from 4096 on whose first two passes
// are groups of three radix-2 depths, evaluates the table into the second
// half of WORK's real parts and marks the plan; else leaves the plan as it
// is. Only for the split form, with WORK as it will be passed.
void attach_table_in_work(Plan* plan, double* work);

// Sets plan's residue-blocked schedule to its first `passes` passes in runs
// of `run` residues (passes == 0: none): only for a schedule the plan's shape
// allows (see Plan; the tests force small ones with it).
void set_residue_schedule(Plan* plan, int32_t passes, int32_t run);

// Doubles the cache-blocked schedule of plan takes in plan.blocked_space: the
// radix-2 entries its passes still need (when they start within the leading
// radix-2 depths), then two compact arrays of one range's values.
size_t blocked_space_doubles(const Plan& plan);

// Sets plan's schedule to blocks of `range` from pass `from` (from ==
// passes: none), in space of blocked_space_doubles doubles: only for a
// schedule the plan's shape allows (range a divisor of the first blocked
// depth's m, at least 2, and at least two passes from `from`; the tests force
// small ones with it).
void set_blocked_schedule(Plan* plan, int32_t from, int32_t range, double* space);

}  // namespace spectra

#endif
