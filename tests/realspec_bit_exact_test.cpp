// REALSPEC against the literal procedure (with literal packing and
// unpacking), bit for bit, in both directions.
#include <gtest/gtest.h>

#include <cstdio>

#include "literal_procedure.h"
#include "realspec.h"
#include "test_support.h"

namespace {

// Compares one transform; returns the number of doubles compared.
long expect_same_as_oracle(const std::vector<double>& input, int32_t isign) {
  int32_t n = int32_t(input.size()), ierr = -1;
  auto lib = input;
  REALSPEC(lib.data(), &n, &isign, &ierr);
  EXPECT_EQ(ierr, 0);
  auto ref = input;
  oracle::literal_realspec(ref.data(), n, isign);
  const long bad = testing_support::first_difference(lib, ref);
  EXPECT_EQ(bad, -1) << "n=" << n << " isign=" << isign << " X[" << bad << "]";
  return n;
}

// Every length to 1024, or to 300 in an EXACT_SINCOS build, whose MPFR oracle
// is slower (sweep_limit).
TEST(RealspecBitExact, EveryLengthToTheSweepLimitBothDirections) {
  long compared = 0;
  int transforms = 0;
  for (int32_t n = 2; n <= testing_support::sweep_limit(1024); ++n) {
    // Forward from random samples; inverse from a random packed array that
    // no forward call produced.
    compared += expect_same_as_oracle(testing_support::random_values(n, n), 1);
    compared += expect_same_as_oracle(testing_support::random_values(n, 3 * n), -1);
    transforms += 2;
  }
  std::printf("compared %ld doubles in %d transforms\n", compared, transforms);
}

TEST(RealspecBitExact, LargerLengthsOfEveryShape) {
  long compared = 0;
  for (int32_t n : testing_support::larger_lengths())
    for (int32_t isign : {1, -1})
      compared += expect_same_as_oracle(testing_support::random_values(n, n + isign), isign);
  std::printf("compared %ld doubles\n", compared);
}

TEST(RealspecBitExact, SpecialValuesPropagateIdentically) {
  for (int32_t n : {2, 3, 4, 5, 6, 7, 8, 9, 16, 30, 97, 210, 1024, 2310, 4096})
    for (int32_t isign : {1, -1})
      expect_same_as_oracle(testing_support::values_with_specials(n, 5 * n), isign);
}

}  // namespace
