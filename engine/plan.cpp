#include "plan.h"

#include "radix.h"
#include "unit_factor.h"

namespace spectra {

namespace {

// Whether depth can be in a radix-2 group: radix 2 and a finite step, so that
// every factor with k = 0 is exactly (1, 0 * s).
bool groupable(const Depth& depth) { return depth.d == 2 && 0.0 * depth.s == 0.0; }

// Whether depths i and i + 1 run as a pair (small_radix_pair_pass.h): the
// first two depths of a transform whose two smallest prime factors are 3. On
// its own the second depth has m = 3 blocks, too few for the widest vectors,
// and runs on a narrow width at several times the cost of the depths after
// it (3^10: 158 us against 25-63); in the pair it runs across r with the
// first (3^10: 5 % faster in all). Later depths of radix 3 run at full width
// on their own, and pairing them measured no faster: their passes are not
// bound by the memory traffic a pair saves. Radix 5 is not paired (see
// kPairChunk).
bool pairable(const Plan& plan, int32_t i) {
  return i == 0 && plan.depths >= 2 && plan.depth[0].d == 3 && plan.depth[1].d == 3;
}

// Where a run of radix-2 depths reaches this many blocks, it goes on in
// groups of two. A group of three reads its 8 rows N/8 values apart and, from
// 512 blocks on, writes its 8 rows m values apart; at the powers of two all
// 16 (or 32) streams of a split pass are then a multiple of 4 KiB apart, the
// likely cause, as they compete for the same sets of the L1 cache, where a
// group of two has half as many. From 64 blocks on, groups of two measured
// faster though they take more passes (CPLXSPEC, EXACT_SINCOS build,
// alternating calls, arrays from malloc / 64-byte aligned: 4096 6 % / 0 %
// faster, 12288 9 % / 1 %, 2^15 14 % / 4 %, 2^16 10 % / 3.5 %, 2^17 9 % /
// 5 %, 3*2^16 8 % / 5 %, 2^18 17 % / 10 %); below 64 blocks a group of two
// runs on too few for the widest vectors. Where both arrays outgrow
// kPairsBytes the passes stream from memory and fewer of them win (2^20
// 0-1.5 % and 2^21 3-7 % slower in pairs), so there groups of three stay.
constexpr int32_t kPairsFromBlocks = 64;
constexpr int64_t kPairsBytes = int64_t(8) << 20;

bool pairs_from_here(const Plan& plan, int32_t i) {
  return plan.depth[i].m >= kPairsFromBlocks && 32 * int64_t(plan.depth[0].n) <= kPairsBytes;
}

int32_t split_into_passes(const Plan& plan, Pass* passes) {
  int32_t count = 0;
  for (int32_t i = 0; i < plan.depths;) {
    if (pairable(plan, i)) {
      passes[count++] = {i, 2};
      i += 2;
      continue;
    }
    int32_t run = 0;
    while (i + run < plan.depths && groupable(plan.depth[i + run])) ++run;
    // Groups of three, and a run of four left as two of two rather than a
    // group and a single depth; from 64 blocks on, groups of two, but for one
    // group of three where the run is odd (see kPairsFromBlocks).
    int32_t take = run < 2 ? 1 : run == 4 ? 2 : run < kMaxGroup ? run : kMaxGroup;
    if (pairs_from_here(plan, i) && run >= 2) take = run % 2 == 0 ? 2 : 3;
    passes[count++] = {i, take};
    i += take;
  }
  return count;
}

// Both arrays' size (16 bytes per value in each) from which the passes are
// cache-blocked: 2 MiB, twice this machine's L2 (1 MiB per core). Up to it
// the schedule was measured to cost more than it saves (2^16: 0.91-0.95 ms
// against 0.85; 44100 and 48000: 0-3 % slower), and with the threshold at the
// L2's own size no length measured differently; above it, at 107520 and
// 2^18 to 2^20, it saves 4-10 %.
constexpr int64_t kCacheBytes = int64_t(2) << 20;

// Bytes that one range may take in its compact arrays: the L2's 1 MiB, so
// that the range stays there while the passes between its first and its last
// run on it.
constexpr int64_t kRangeBytes = kCacheBytes / 2;

// Fewest blocks a range may hold: its first pass reads it from the full
// arrays, and its last pass writes it there, in runs of that many consecutive
// values, 1 KiB of each split part. Shorter runs defeat the prefetchers: at
// 2^20 with runs of 16 values the first blocked pass took 8.8 ms, against
// 2.6-2.9 with runs of 128 and 3-4 for a sweep over all blocks.
constexpr int32_t kMinRange = 128;

// Fewest depths the blocked passes must carry: at 44100*8 the last two
// depths (radix 7, two passes) blocked measured 5 % slower than unblocked,
// while three or more (107520: radices 3, 5, 7; 2^17: two radix-2 groups)
// measured 5-15 % faster.
constexpr int32_t kMinBlockedDepths = 3;

// The earliest pass from which the blocks of its depth can be taken in ranges
// of at least kMinRange blocks whose values fit kRangeBytes, with at least
// two passes and kMinBlockedDepths depths left to run on each range; the
// range is the product of the leading radices (a divisor of m) up to that
// size and to what the space holds. None where both arrays fit the cache.
void choose_blocked_schedule(Plan* plan, double* space, size_t space_doubles) {
  if (32 * int64_t(plan->depth[0].n) <= kCacheBytes) return;
  for (int32_t p = 1; p + 1 < plan->passes &&
                      plan->depths - plan->pass[p].first >= kMinBlockedDepths;
       ++p) {
    const int32_t first = plan->pass[p].first;
    const Depth& depth = plan->depth[first];
    const int64_t most = kRangeBytes / (32 * int64_t(depth.n));
    Plan trial = *plan;
    int64_t range = 1;
    for (int32_t i = 0; i < first; ++i) {
      const int64_t wider = range * plan->depth[i].d;
      if (wider > most) break;
      set_blocked_schedule(&trial, p, int32_t(wider), space);
      if (blocked_space_doubles(trial) > space_doubles) break;
      range = wider;
    }
    if (range < kMinRange || range >= depth.m) continue;
    set_blocked_schedule(plan, p, int32_t(range), space);
    return;
  }
}

// Fewest residues a block of the residue-blocked schedule may hold: its first
// pass reads each of its 2^L rows in a run of that many values.
constexpr int32_t kMinResidueRun = 64;

// The longest odd run of leading radix-2 groups, before the cache-blocked
// passes or at their start and short of the last pass, whose residue blocks
// of at least kMinResidueRun residues fit kRangeBytes in two compact arrays;
// the run is the largest divisor of the residue count that fits. At least
// three passes, or none: a single pass gains nothing by it.
void choose_residue_schedule(Plan* plan) {
  if (32 * int64_t(plan->depth[0].n) <= kCacheBytes || plan->radix2_table == nullptr) return;
  int32_t depths = 0;
  for (int32_t p = 0; p < plan->blocked_from && p + 1 < plan->passes; ++p) {
    const Pass pass = plan->pass[p];
    if (pass.count < 2 || pass.first + pass.count > plan->radix2_depths) return;
    depths += pass.count;
    if (p % 2 == 1 || p < 2) continue;
    const int32_t residues = plan->depth[0].n >> depths;
    const int64_t most = kRangeBytes / (int64_t(32) << depths);
    int32_t run = int32_t(most < residues / 2 ? most : residues / 2);
    while (run >= kMinResidueRun && residues % run != 0) --run;
    if (run < kMinResidueRun) return;
    set_residue_schedule(plan, p + 1, run);
  }
}

}  // namespace

Plan make_plan(int32_t n, double s) {
  Plan plan;
  plan.depths = 0;
  plan.radix2_table = nullptr;
  plan.row_space = nullptr;
  plan.row_space_factors = 0;
  plan.table_in_work = false;
  plan.radix2_inner = {0.0, 0.0};
  plan.radix2_depths = 0;
  plan.radix2_entries = 0;
  int32_t blocks = 1;
  while (n > 1) {
    Depth& depth = plan.depth[plan.depths++];
    depth.n = n;
    depth.d = smallest_factor(n);
    depth.t = n / depth.d;
    depth.m = blocks;
    depth.s = s;
    s = s * double(depth.d);
    blocks *= depth.d;
    n = depth.t;
  }
  plan.passes = plan.depths > 0 ? split_into_passes(plan, plan.pass) : 0;
  plan.radix2_base = 0;
  set_blocked_schedule(&plan, plan.passes, 0, nullptr);
  set_residue_schedule(&plan, 0, 0);
  return plan;
}

namespace {

// Evaluates the radix-2 table of plan into entries and attaches it: the
// first depth's twiddles at even r below t, or below t - 1 where t is odd.
void fill_radix2_table(Plan* plan, Factor* entries) {
  const Depth& first = plan->depth[0];
  const double q1 = 1.0 * first.s;
  const int32_t count = first.t / 2;
  // Entry i is the factor of q1 * 2i: only entry 0 has a zero angle where
  // the step is not zero.
  if (q1 != 0.0 && count > 1) {
    factors_of(1, [=](int32_t) { return q1 * 0.0; }, entries);
    factors_of_nonzero(count - 1, [=](int32_t i) { return q1 * double(2 * (i + 1)); }, entries + 1);
  } else {
    factors_of(count, [=](int32_t i) { return q1 * double(2 * i); }, entries);
  }
  plan->radix2_entries = count;
  plan->radix2_inner = unit_factor(double(first.t) * q1);
  int32_t depths = 0;
  while (depths < plan->depths && plan->depth[depths].d == 2) ++depths;
  plan->radix2_depths = depths;
  plan->radix2_table = entries;
}

}  // namespace

void attach_twiddle_table(Plan* plan, double* table, size_t doubles) {
  const Depth& first = plan->depth[0];
  plan->row_space = reinterpret_cast<Factor*>(table);
  plan->row_space_factors = int32_t(doubles / 2);
  // A single radix-2 depth shares its table only with the depth after it,
  // which needs a radix 3 to 13 for the memory to be there.
  if (first.d != 2 || plan->row_space_factors == 0) return;
  // The caller's n/2 doubles hold n/4 interleaved factors.
  fill_radix2_table(plan, reinterpret_cast<Factor*>(table));
  if (first.n % 4 == 0) {
    choose_blocked_schedule(plan, table, doubles);
    choose_residue_schedule(plan);
  }
}

void attach_table_in_work(Plan* plan, double* work) {
  const int32_t n = plan->depth[0].n;
  // A power of two: every run of entries a chunk of the first two passes
  // reads lies within one of the pieces the table moves to (see
  // run_with_table_in_work), and each of those passes has two halves.
  const bool fits = n >= 4096 && (n & (n - 1)) == 0 && plan->passes > 2 &&
                    plan->pass[0].count == 3 && plan->pass[1].count == 3 &&
                    plan->radix2_table == nullptr && plan->blocked_from == plan->passes &&
                    plan->residue_passes == 0;
  if (!fits) return;
  fill_radix2_table(plan, reinterpret_cast<Factor*>(work + n / 2));
  plan->table_in_work = true;
}

size_t blocked_space_doubles(const Plan& plan) {
  if (plan.blocked_from >= plan.passes) return 0;
  const int32_t first = plan.pass[plan.blocked_from].first;
  size_t table_factors = 0;
  if (plan.radix2_table != nullptr && first < plan.radix2_depths)
    table_factors = (size_t(plan.depth[0].n) / 4) >> (first - 1);
  const size_t range_values = size_t(plan.depth[first].n) * size_t(plan.block_range);
  // The first blocked pass writes one compact array and the last reads one;
  // only passes between them need the second.
  const size_t arrays = plan.passes - plan.blocked_from > 2 ? 2 : 1;
  return 2 * table_factors + arrays * (2 * range_values);
}

void set_blocked_schedule(Plan* plan, int32_t from, int32_t range, double* space) {
  plan->blocked_from = from;
  plan->block_range = range;
  plan->blocked_space = space;
}

void set_residue_schedule(Plan* plan, int32_t passes, int32_t run) {
  plan->residue_passes = passes;
  plan->residue_run = run;
}

}  // namespace spectra
