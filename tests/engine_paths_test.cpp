// Every instruction-set path of the engine against the literal procedure, bit
// for bit. The paths are called directly, not through the dispatcher, so a
// path that the dispatcher would not pick on this CPU is still checked when
// the CPU can run it; the ones it cannot run are reported as skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "cpu_paths.h"
#include "literal_procedure.h"
#include "plan.h"
#include "test_support.h"
#include "transform_paths.h"

namespace {

using spectra::Path;

const char* path_name(Path path) {
  switch (path) {
    case spectra::kPathSse2: return "SSE2";
    case spectra::kPathAvx2: return "AVX2";
    case spectra::kPathAvx512: return "AVX-512";
    default: return "?";
  }
}

constexpr size_t kTableGuard = 8;

class EnginePath : public testing::TestWithParam<Path> {
 protected:
  void SetUp() override {
    if (!spectra::cpu_supports(GetParam()))
      GTEST_SKIP() << "this CPU cannot run the " << path_name(GetParam())
                   << " path; it is not checked here";
  }

  // Transforms with the path under test and with the oracle; fails at the
  // first double that differs. The path runs twice: on interleaved data, and
  // on the same data split into real and imaginary arrays, which the passes
  // then read and write where they are.
  //
  // With a table, the leading radix-2 depths read their twiddles from a
  // table of the first depth's, evaluated into memory that starts as NaNs
  // (an entry read before it is written, or from the wrong place, shows),
  // followed by a guard that must stay untouched.
  //
  // A forced schedule replaces the one the plan chose: the passes from
  // `from` on run range by range, in the table's memory as the entries do
  // when it has room, else in memory of their own (NaNs and a guard too);
  // the first residue_passes passes run block of residues by block of
  // residues, residue_run at a time.
  struct Schedule {
    int32_t from, range;
    int32_t residue_passes = 0, residue_run = 0;
  };
  // The twiddle table handed to the plan: none, the full one, the least
  // the entries fall back to where the full one would cost memory, or none
  // but the one the split form keeps in its arrays where nothing else has
  // room (the interleaved form runs without).
  enum class Table { kNone, kFull, kLeast, kInWork };
  static size_t table_doubles_of(int32_t n, Table table) {
    if (table == Table::kFull) return spectra::twiddle_table_doubles(n);
    return table == Table::kLeast ? spectra::least_twiddle_table_doubles(n) : 0;
  }
  void expect_same_as_oracle(int32_t n, double step,
                             const std::vector<double>& input,
                             Table with_table = Table::kNone, const Schedule* forced = nullptr) {
    std::vector<double> expected = input, scratch(2 * size_t(n));
    oracle::literal_mixradix(n, step, expected.data(), scratch.data());
    for (bool split : {false, true}) {
      const size_t table_doubles = table_doubles_of(n, with_table);
      std::vector<double> table(table_doubles + kTableGuard,
                                std::numeric_limits<double>::quiet_NaN());
      spectra::Plan plan = spectra::make_plan(n, step);
      if (table_doubles > 0) spectra::attach_twiddle_table(&plan, table.data(), table_doubles);
      std::vector<double> space;
      if (forced != nullptr) {
        spectra::set_residue_schedule(&plan, forced->residue_passes, forced->residue_run);
        spectra::set_blocked_schedule(&plan, forced->from, forced->range, nullptr);
        const size_t need = spectra::blocked_space_doubles(plan);
        if (need <= table_doubles) {
          spectra::set_blocked_schedule(&plan, forced->from, forced->range, table.data());
        } else {
          space.assign(need + kTableGuard, std::numeric_limits<double>::quiet_NaN());
          spectra::set_blocked_schedule(&plan, forced->from, forced->range, space.data());
        }
      }
      // NaNs: a pass that reads WORK before writing it (or a table entry
      // from where it has moved on) shows.
      std::vector<double> data = input,
                          work(2 * size_t(n), std::numeric_limits<double>::quiet_NaN());
      if (with_table == Table::kInWork && split) {
        spectra::attach_table_in_work(&plan, work.data());
        ASSERT_TRUE(plan.table_in_work) << "n=" << n << " keeps no table in its arrays";
      }
      if (split) {
        std::vector<double> re(n), im(n);
        for (size_t p = 0; p < size_t(n); ++p) re[p] = input[2 * p], im[p] = input[2 * p + 1];
        spectra::split_path_function(GetParam())(&plan, re.data(), im.data(), work.data());
        for (size_t p = 0; p < size_t(n); ++p) data[2 * p] = re[p], data[2 * p + 1] = im[p];
      } else {
        spectra::path_function(GetParam())(&plan, data.data(), work.data());
      }
      for (size_t i = table_doubles; i < table.size(); ++i)
        ASSERT_TRUE(std::isnan(table[i])) << "n=" << n << " table overrun at " << i;
      for (size_t i = space.size() - std::min(space.size(), kTableGuard); i < space.size(); ++i)
        ASSERT_TRUE(std::isnan(space[i])) << "n=" << n << " blocked space overrun at " << i;
      const long bad = testing_support::first_difference(data, expected);
      ASSERT_EQ(bad, -1) << path_name(GetParam()) << " n=" << n << " step=" << step
                         << (with_table == Table::kFull     ? " with table"
                             : with_table == Table::kLeast  ? " with the least table"
                             : with_table == Table::kInWork ? " with the table in WORK"
                                                            : "")
                         << (split ? " split" : "")
                         << (forced ? " blocked from pass " + std::to_string(forced->from) +
                                          " in ranges of " + std::to_string(forced->range) +
                                          ", residues through pass " +
                                          std::to_string(forced->residue_passes) + " in runs of " +
                                          std::to_string(forced->residue_run)
                                    : std::string())
                         << " double " << bad << ": path " << data[bad] << ", procedure "
                         << expected[bad];
    }
  }
};

// Every length to 600 covers every mix of small radices with the block
// counts that do and do not fill a vector (m = 1, 2, 3, 6, ...), an odd number
// of depths ending in radix 2 (in place) or in another radix (copied back),
// and primes. To 300 in an EXACT_SINCOS build (sweep_limit).
TEST_P(EnginePath, EveryLengthToTheSweepLimitBothDirections) {
  for (int32_t n = 2; n <= testing_support::sweep_limit(600); ++n) {
    const auto input = testing_support::random_values(2 * size_t(n), n);
    for (double sign : {-1.0, 1.0})
      expect_same_as_oracle(n, sign * 6.283185307179586 / n, input);
  }
}

// Shapes the sweep above does not reach: rows of more than one chunk of
// twiddles (t > 128), radices with more than one chunk of terms (d > 129),
// a large power of two, and long chains of odd radices.
TEST_P(EnginePath, LongRowsAndLargeRadices) {
  for (int32_t n : {1 << 14, 2 * 3 * 5 * 7 * 11 * 13, 3 * 257, 2 * 263, 263,
                    4 * 1031, 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3, 5 * 5 * 5 * 5 * 5,
                    7 * 7 * 7 * 7, 44100, 48000}) {
    const auto input = testing_support::random_values(2 * size_t(n), n + 7);
    expect_same_as_oracle(n, -6.283185307179586 / n, input);
  }
}

// The entries' route: one table of the first depth's radix-2 twiddles serves
// every leading radix-2 depth, whether it runs alone or in a group, in place
// or not, before other radices or not; after them, the same memory holds the
// twiddles a depth of radix 3 to 13 shares between its rows (rows k and k/2
// at 2r), for odd lengths too, at every offset and row length.
TEST_P(EnginePath, SharedTwiddleTable) {
  for (int32_t n : {2, 4, 6, 8, 10, 12, 16, 24, 32, 40, 64, 96, 100, 128, 192,
                    256, 512, 1000, 1024, 2 * 1009, 4096, 3 << 10, 1 << 14,
                    1 << 15, 44100, 48000, 3, 9, 15, 21, 27, 45, 63, 99, 169, 243,
                    2 * 3 * 5 * 7, 3 * 3 * 3 * 3 * 3 * 3 * 3, 5 * 5 * 5 * 5 * 5,
                    7 * 7 * 7 * 3, 11 * 11 * 13, 30030, 25, 35, 343, 875}) {
    const auto input = testing_support::random_values(2 * size_t(n), 5 * n);
    for (double sign : {-1.0, 1.0}) {
      expect_same_as_oracle(n, sign * 6.283185307179586 / n, input, Table::kFull);
      if (spectra::least_twiddle_table_doubles(n) < spectra::twiddle_table_doubles(n))
        expect_same_as_oracle(n, sign * 6.283185307179586 / n, input, Table::kLeast);
    }
  }
  for (int32_t n : {2, 8, 16, 64, 96}) {
    const auto input = testing_support::values_with_specials(2 * size_t(n), n);
    expect_same_as_oracle(n, -6.283185307179586 / n, input, Table::kFull);
  }
}

// The table kept in the split form's own arrays (where no memory is left
// for it): the first two passes read it in the second half of WORK, then of
// DATA, and in the pieces each moves it to halfway through its rows; the
// passes after them evaluate their own. Every length it serves up to 2^16,
// both directions, values with NaNs and infinities too; below 4096 the plan
// must leave it out (the runs of entries would cross its pieces).
TEST_P(EnginePath, TableInWork) {
  for (int32_t n : {4096, 8192, 1 << 14, 1 << 15, 1 << 16}) {
    const auto input = testing_support::random_values(2 * size_t(n), 3 * n);
    for (double sign : {-1.0, 1.0})
      expect_same_as_oracle(n, sign * 6.283185307179586 / n, input, Table::kInWork);
    const auto specials = testing_support::values_with_specials(2 * size_t(n), n);
    expect_same_as_oracle(n, -6.283185307179586 / n, specials, Table::kInWork);
  }
  for (int32_t n : {2048, 3 << 10, 4000, 5 * 1024, 3 << 12}) {
    spectra::Plan plan = spectra::make_plan(n, -6.283185307179586 / n);
    std::vector<double> work(2 * size_t(n));
    spectra::attach_table_in_work(&plan, work.data());
    EXPECT_FALSE(plan.table_in_work) << "n=" << n;
  }
}

// The cache-blocked schedule at lengths short enough to try every split
// point and many range sizes (the libraries choose it only for long arrays):
// ranges smaller than a vector and of odd sizes, a first blocked pass that
// reads DATA or WORK, blocked passes within the leading radix-2 depths (their
// table entries moved to the front of its memory) and after them, radix-2
// groups and single depths, the general radix, and a last radix-2 pass that
// otherwise runs in place.
TEST_P(EnginePath, BlockedScheduleAtEverySplit) {
  for (int32_t n : {32, 48, 96, 120, 256, 360, 1024, 2 * 2 * 2 * 3 * 3 * 5 * 7, 4 * 3 * 3 * 17,
                    729, 625, 4 * 11 * 13, 8 * 23 * 3}) {
    const auto input = testing_support::random_values(2 * size_t(n), 11 * n);
    const spectra::Plan plan = spectra::make_plan(n, -6.283185307179586 / n);
    for (int32_t from = 1; from + 1 < plan.passes; ++from) {
      const int32_t m = plan.depth[plan.pass[from].first].m;
      for (int32_t range = 2; range < m; ++range) {
        if (m % range != 0) continue;
        const Schedule schedule = {from, range};
        for (Table with_table : {Table::kNone, Table::kFull}) {
          if (with_table == Table::kFull && n % 4 != 0) continue;
          expect_same_as_oracle(n, -6.283185307179586 / n, input, with_table, &schedule);
        }
      }
    }
  }
}

// The residue-blocked schedule at lengths short enough to try every odd
// count of leading radix-2 groups and every run of residues (the libraries
// choose it only for long arrays): runs of one residue, runs that do not fill
// a vector or end mid-vector, one block of all residues, groups of two and
// three, before passes over all blocks, before cache-blocked ones and before
// other radices.
TEST_P(EnginePath, ResidueScheduleAtEveryRun) {
  for (int32_t n : {64, 512, 1024, 4096, 3 << 9, 5 * 7 << 7, 1 << 13}) {
    const auto input = testing_support::random_values(2 * size_t(n), 17 * n);
    const spectra::Plan plan = spectra::make_plan(n, -6.283185307179586 / n);
    int32_t depths = 0;
    for (int32_t passes = 1; passes < plan.passes; ++passes) {
      const spectra::Pass last = plan.pass[passes - 1];
      if (last.count < 2 || plan.depth[last.first + last.count - 1].d != 2) break;
      depths += last.count;
      if (passes % 2 == 0) continue;
      const int32_t residues = n >> depths;
      for (int32_t run = 1; run <= residues; ++run) {
        if (residues % run != 0) continue;
        for (int32_t from : {plan.passes, passes}) {
          Schedule schedule = {from, 0, passes, run};
          if (from < plan.passes) {
            const int32_t m = plan.depth[plan.pass[from].first].m;
            if (from + 1 >= plan.passes || m < 4) continue;
            schedule.range = m / 2;
          }
          expect_same_as_oracle(n, -6.283185307179586 / n, input, Table::kFull, &schedule);
        }
      }
    }
  }
}

// The schedules the plan chooses for itself where the arrays outgrow the
// cache (lengths the sweeps above do not reach: blocks of residues, then
// ranges of blocks in the table's memory), bit for bit against the same plan
// with every pass over all blocks.
TEST_P(EnginePath, BlockedScheduleAsChosenForLongArrays) {
  for (int32_t n : {1 << 17, 107520, 3 << 16}) {
    const auto input = testing_support::random_values(2 * size_t(n), 13 * n);
    std::vector<double> results[2];
    for (bool blocked : {true, false}) {
      std::vector<double> table(spectra::twiddle_table_doubles(n));
      spectra::Plan plan = spectra::make_plan(n, 6.283185307179586 / n);
      spectra::attach_twiddle_table(&plan, table.data(), table.size());
      if (blocked) {
        ASSERT_LT(plan.blocked_from, plan.passes) << "n=" << n << " is not blocked";
        ASSERT_GT(plan.residue_passes, 0) << "n=" << n << " has no residue blocks";
      } else {
        spectra::set_blocked_schedule(&plan, plan.passes, 0, nullptr);
        spectra::set_residue_schedule(&plan, 0, 0);
      }
      std::vector<double> re(n), im(n), work(2 * size_t(n));
      for (size_t p = 0; p < size_t(n); ++p) re[p] = input[2 * p], im[p] = input[2 * p + 1];
      spectra::split_path_function(GetParam())(&plan, re.data(), im.data(), work.data());
      results[blocked].assign(re.begin(), re.end());
      results[blocked].insert(results[blocked].end(), im.begin(), im.end());
    }
    const long bad = testing_support::first_difference(results[1], results[0]);
    ASSERT_EQ(bad, -1) << path_name(GetParam()) << " n=" << n << " double " << bad
                       << ": blocked " << results[1][bad] << ", over all blocks "
                       << results[0][bad];
  }
}

// Steps that are not 2*pi/n still define a result, including zero steps
// (every factor without a library call) and non-finite ones.
TEST_P(EnginePath, AnyStep) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int32_t n : {2, 3, 8, 12, 30, 45, 64, 97, 210, 243, 1024}) {
    const auto input = testing_support::random_values(2 * size_t(n), 3 * n);
    for (double step : {0.0, -0.0, 1.0, -0.37, 123.456, 3.0e5, inf, -inf, nan})
      expect_same_as_oracle(n, step, input);
  }
}

// NaNs, infinities, signed zeros and subnormals go through the same
// operations as in the procedure: a skipped multiplication by a unit factor
// would change signed zeros or miss an infinity times zero.
TEST_P(EnginePath, SpecialValues) {
  for (int32_t n : {2, 3, 4, 5, 8, 12, 16, 27, 32, 49, 64, 210, 256, 1000}) {
    for (uint64_t seed : {1, 2, 3}) {
      const auto input =
          testing_support::values_with_specials(2 * size_t(n), seed * n);
      expect_same_as_oracle(n, -6.283185307179586 / n, input);
      expect_same_as_oracle(n, 6.283185307179586 / n, input);
    }
  }
  // All-zero data: the signs of the results come only from the signs of the
  // zeros in the data and in the factors (an angle of -0 gives sine -0). The
  // longer lengths reach the widest vectors, across rows and across blocks
  // (81, 243 and 405 the first two radix-3 depths in one pass). Seed 4 makes
  // every real part +0 and every imaginary part -0: the one pattern whose
  // results show the sign of the zero in a unit factor (1, +-0) through the
  // next depth's sums.
  for (int32_t n : {2, 4, 6, 8, 9, 16, 30, 64, 81, 96, 243, 256, 405, 1000}) {
    for (uint64_t seed : {0, 1, 2, 3, 4}) {
      std::vector<double> zeros(2 * size_t(n), -0.0);
      for (size_t i = 0; i < zeros.size(); ++i)
        if (seed == 4 ? i % 2 == 0 : seed != 0 && (i * 7 + seed) % 5 < seed) zeros[i] = 0.0;
      for (double sign : {-1.0, 1.0})
        expect_same_as_oracle(n, sign * 6.283185307179586 / n, zeros);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, EnginePath,
    testing::Values(spectra::kPathSse2, spectra::kPathAvx2, spectra::kPathAvx512),
    [](const testing::TestParamInfo<Path>& info) {
      std::string name = path_name(info.param);
      if (name == "AVX-512") name = "AVX512";
      return name;
    });

// The dispatcher picks a path this CPU can run, and the baseline always.
TEST(EngineDispatch, BestPathIsRunnable) {
  EXPECT_TRUE(spectra::cpu_supports(spectra::kPathSse2));
  EXPECT_TRUE(spectra::cpu_supports(spectra::best_path()));
  for (int p = spectra::best_path() + 1; p < spectra::kPathCount; ++p)
    EXPECT_FALSE(spectra::cpu_supports(Path(p)));
}

}  // namespace
