// The engine called directly, through its own contract.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "literal_procedure.h"
#include "mixradix.h"
#include "radix.h"
#include "test_support.h"

namespace {

using testing_support::identical;

// Arrays with a guard tail after the n values the engine may use.
struct Arrays {
  // Both hold interleaved pairs, real part at 2p and imaginary part at 2p + 1, so a length n uses
  // 2n doubles of each.
  std::vector<double> data, work;
};

// Counted in complex values: the tail is 2 * 16 = 32 doubles.
constexpr int kGuard = 16;

// The two arrays get different seeds, so a stray copy from one into the other's tail would show. A
// negative n counts as zero and leaves just the tail; widening to size_t comes before the
// doubling, which therefore cannot overflow 32 bits.
Arrays arrays_for(int32_t n, uint64_t seed) {
  const size_t used = 2 * size_t(std::max(n, 0));
  return {testing_support::values_with_specials(used + 2 * kGuard, seed),
          testing_support::values_with_specials(used + 2 * kGuard, seed + 1)};
}

TEST(EngineContract, LengthsBelowTwoTouchNothing) {
  // INT32_MIN is the length whose negation and doubling both overflow 32 bits.
  for (int32_t n : {1, 0, -1, -5, INT32_MIN}) {
    // Sized for one value whatever n is: 2 + 32 = 34 doubles, all of which must survive, WORK
    // included.
    const Arrays before = arrays_for(1, 42);
    Arrays after = before;
    const double step = -1.0;
    MIXRADIX(&n, &step, after.data.data(), after.work.data());
    EXPECT_TRUE(identical(after.data, before.data)) << n;
    EXPECT_TRUE(identical(after.work, before.work)) << n;
  }
}

TEST(EngineContract, ValuesBeyondTheLengthAreUntouched) {
  for (int32_t n : {2, 3, 7, 12, 64, 97, 360}) {
    const Arrays before = arrays_for(n, n);
    Arrays after = before;
    const double step = -6.283185307179586 / n;
    MIXRADIX(&n, &step, after.data.data(), after.work.data());
    // Starts at the first double past the n values: for n = 7 it covers doubles 14 to 45. Both
    // arrays have the same size, so one bound serves both.
    for (size_t i = 2 * size_t(n); i < before.data.size(); ++i) {
      // Compared by bits because the fill may hold NaNs, which differ from themselves under ==,
      // and signed zeros, which == cannot tell apart.
      ASSERT_TRUE(testing_support::same_bits(after.data[i], before.data[i]))
          << "n=" << n << " DATA double " << i;
      ASSERT_TRUE(testing_support::same_bits(after.work[i], before.work[i]))
          << "n=" << n << " WORK double " << i;
    }
  }
}

TEST(EngineContract, ScalarsAreOnlyRead) {
  int32_t n = 12;
  double step = 0.5;
  auto a = arrays_for(n, 5);
  MIXRADIX(&n, &step, a.data.data(), a.work.data());
  EXPECT_EQ(n, 12);
  EXPECT_EQ(step, 0.5);
}

// Any step defines a result: the engine must match the literal procedure for
// steps that are not 2*pi/n too, infinite and NaN ones included (no depth
// can then take its k = 0 factors for exactly one, nor form groups).
TEST(EngineContract, MatchesTheProcedureForAnyStep) {
  for (int32_t n : {2, 3, 4, 6, 9, 12, 35, 64, 101, 128, 210, 1000}) {
    // Zero times infinity is NaN, so with an infinite step even the angle of a zero index is NaN.
    // The two zeros differ in the sign they give the sines.
    for (double step : {0.0, -0.0, 1.0, -0.37, 123.456, -6.283185307179586 / n,
                        3.0e5, std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::quiet_NaN()}) {
      auto data = testing_support::random_values(2 * n, n);
      auto expected = data;
      std::vector<double> work(2 * n), scratch(2 * n);
      MIXRADIX(&n, &step, data.data(), work.data());
      oracle::literal_mixradix(n, step, expected.data(), scratch.data());
      ASSERT_EQ(testing_support::first_difference(data, expected), -1)
          << "n=" << n << " step=" << step;
    }
  }
}

// With a zero step every angle is zero and every factor is (1, +-0), so each output is the plain
// sum: 1 + 3 + 5 = 9 and 2 + 4 + 6 = 12 for the first case.
TEST(EngineContract, ZeroStepGivesNCopiesOfTheSum) {
  {
    int32_t n = 3;
    const double step = 0.0;
    std::vector<double> data = {1, 2, 3, 4, 5, 6}, work(6);
    MIXRADIX(&n, &step, data.data(), work.data());
    for (int q = 0; q < 3; ++q) {
      EXPECT_EQ(data[2 * q], 9.0);
      EXPECT_EQ(data[2 * q + 1], 12.0);
    }
  }
  for (int32_t n : {2, 4, 6, 12, 49, 100}) {
    std::vector<double> data(2 * n), work(2 * n);
    double sum_re = 0, sum_im = 0;
    for (int32_t p = 0; p < n; ++p) {
      // For n = 4 the sums are 10 and -12. Being exact, they do not depend on the order of the
      // additions, which differs between the radices and this loop.
      data[2 * p] = p + 1;  // small integers: every sum is exact
      data[2 * p + 1] = -2 * p;
      sum_re += data[2 * p];
      sum_im += data[2 * p + 1];
    }
    const double step = 0.0;
    MIXRADIX(&n, &step, data.data(), work.data());
    for (int32_t q = 0; q < n; ++q) {
      ASSERT_EQ(data[2 * q], sum_re) << "n=" << n << " q=" << q;
      ASSERT_EQ(data[2 * q + 1], sum_im) << "n=" << n << " q=" << q;
    }
  }
}

// With input (0, 1) the second output is the factor itself, (cos(step), sin(step)). The double
// nearest pi falls short of it, so the sine is about 1.2e-16, and an engine that took the factor
// for exactly -1 would fail.
TEST(EngineContract, LengthTwoWithStepMinusPiKeepsTheResidue) {
  const double pi = testing_support::opaque(3.141592653589793);
  double sigma, cosine;
  oracle::reference_sin_cos(pi, &sigma, &cosine);
  for (double sign : {-1.0, 1.0}) {
    int32_t n = 2;
    const double step = sign * pi;
    double data[4] = {0, 0, 1, 0}, work[4];
    MIXRADIX(&n, &step, data, work);
    EXPECT_EQ(data[0], 1.0);
    EXPECT_EQ(data[1], 0.0);
    EXPECT_EQ(data[2], -1.0);
    // Sine is odd, so one reference value serves both signs.
    EXPECT_EQ(data[3], sign * sigma);
  }
}

TEST(EngineContract, StepThenItsNegationReturnsNTimesTheInput) {
  for (int32_t n : {2, 5, 8, 27, 30, 128, 343}) {
    const auto input = testing_support::random_values(2 * n, 3 * n);
    auto data = input;
    std::vector<double> work(2 * n);
    // Negation is exact, so the second call's angles mirror the first's. Neither call scales,
    // hence the division by n below.
    const double step = 6.283185307179586 / n, back = -step;
    MIXRADIX(&n, &step, data.data(), work.data());
    // WORK still holds what the first call left, so the result must not depend on its initial
    // contents.
    MIXRADIX(&n, &back, data.data(), work.data());
    for (int32_t i = 0; i < 2 * n; ++i)
      ASSERT_NEAR(data[i] / n, input[i], 1e-13) << "n=" << n << " i=" << i;
  }
}

TEST(EngineContract, RadixIsTheSmallestPrimeFactor) {
  // A prime must return itself. 46337 squared is 2147117569, just within the range, while 46341
  // squared is 2147488281, already past 2147483647.
  const std::pair<int32_t, int32_t> cases[] = {
      {2, 2},     {3, 3},   {4, 2},   {7, 7},   {9, 3},     {12, 2},
      {25, 5},    {35, 5},  {49, 7},  {121, 11}, {202, 2},  {1009, 1009},
      // A prime square near the top of the range, and the largest primes:
      // the trial square would overflow 32 bits before the search ends.
      {46337 * 46337, 46337}, {2147483647, 2147483647}, {2147483629, 2147483629}};
  for (const auto& c : cases)
    EXPECT_EQ(spectra::smallest_factor(c.first), c.second) << c.first;
}

}  // namespace
