// The cost the tool announces for slow lengths.
#include <gtest/gtest.h>

#include <string>

#include "transform_cost.h"

namespace {

// Factors are expected in ascending order and repeated as often as they divide n.
TEST(TransformCost, PrimeFactorsAndEvaluations) {
  struct Case {
    std::int64_t n;
    std::vector<std::int64_t> factors;
    // The expected counts are N/2 for all factors 2 together, plus (d-1)*(d+t-2) for each odd
    // factor d, where t is what remains of the length after dividing by d. For 12 that is 6 +
    // 2*(3+1-2) = 10; for a prime, t is 1 and the count is (N-1)^2. The last case is about 4.6e18,
    // far beyond 32 bits.
    std::uint64_t evaluations;
  } const cases[] = {
      // Counts of the libraries' own evaluations, as counted per call by
      // interposing sincos (bench/count_sincos).
      {2, {2}, 1},
      {12, {2, 2, 3}, 10},
      {97, {97}, 9216},
      {1024, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, 512},
      {44100, {2, 2, 3, 3, 5, 5, 7, 7}, 33162},
      {48000, {2, 2, 2, 2, 2, 2, 2, 3, 5, 5, 5}, 24412},
      {59049, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, 59068},
      {1009, {1009}, 1008ull * 1008},
      {2147483647, {2147483647}, 2147483646ull * 2147483646},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(spectrum::prime_factors(c.n), c.factors) << c.n;
    EXPECT_EQ(spectrum::sine_cosine_evaluations(c.n), c.evaluations) << c.n;
  }
}

TEST(TransformCost, WarnsOnlyWhereLargePrimeFactorsMakeItSlow) {
  // 1009 is prime, so the count in the message is 1008^2 = 1016064.
  const std::string prime = spectrum::slow_length_warning(1009, "FIX");
  EXPECT_NE(prime.find("N = 1009 is prime"), std::string::npos) << prime;
  EXPECT_NE(prime.find("1016064 sine-cosine evaluations"), std::string::npos) << prime;

  // The caller's advice ends the warning, set off by a space.
  EXPECT_EQ(prime.substr(prime.size() - 4), " FIX");
  const std::string factored = spectrum::slow_length_warning(2 * 2 * 4099, "");
  EXPECT_NE(factored.find("N = 16396 = 2 * 2 * 4099"), std::string::npos) << factored;
  // The two factors 2 cost 16396 / 2 = 8198 together, and 4099 adds 4098^2.
  EXPECT_NE(factored.find(std::to_string(8198ull + 4098ull * 4098)), std::string::npos) << factored;

  // Small prime factors, or too little work to notice, whatever the factors.
  for (std::int64_t quiet : {1024, 1 << 20, 44100, 48000, 1000000, 101, 2 * 499})
    EXPECT_EQ(spectrum::slow_length_warning(quiet, "FIX"), "") << quiet;
}

// A length that already qualifies is returned unchanged in both directions, 1 included. Above
// 2147483647 the next such length is 2^31, which needs more than a signed 32-bit integer.
TEST(TransformCost, NearestLengthsWithFactorsOfAtMostSeven) {
  const struct {
    std::int64_t n, at_most, at_least;
  } cases[] = {
      {1, 1, 1}, {11, 10, 12}, {44089, 43904, 44100}, {44100, 44100, 44100},
      {1009, 1008, 1024}, {2147483647, 2144153025, 2147483648},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(spectrum::smooth_length_at_most(c.n), c.at_most) << c.n;
    EXPECT_EQ(spectrum::smooth_length_at_least(c.n), c.at_least) << c.n;
  }
  // The two figures are the distances to the neighbouring lengths: 44089 - 43904 = 185 samples
  // dropped, or 44100 - 44089 = 11 zeros added.
  EXPECT_EQ(spectrum::trim_or_pad_fix(44089),
            "--trim-to 43904 (drops the last 185 samples) or --pad-to 44100 (adds 11 zeros) "
            "makes it a length whose prime factors are at most 7; --trim-to smooth or --pad-to "
            "smooth does the same.");
}

}  // namespace
