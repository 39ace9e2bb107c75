// CPLXSPEC against the literal procedure, bit for bit, computed at run time on
// this machine (stored bit patterns would tie the test to one math library).
#include <gtest/gtest.h>

#include <cstdio>

#include "cplxspec.h"
#include "literal_procedure.h"
#include "test_support.h"

namespace {

using testing_support::first_difference;

// Real and imaginary parts of one transform's output, each n doubles long.
struct Outcome {
  std::vector<double> re, im;
};

// Takes both arrays by value: CPLXSPEC overwrites its arguments, so only these copies change and
// the caller can hand the same input to the oracle afterwards.
Outcome library_transform(std::vector<double> re, std::vector<double> im,
                          int32_t n, int32_t isign) {
  // Starting from -1 means a call that never stored a status would fail the check below.
  int32_t ierr = -1;
  CPLXSPEC(re.data(), im.data(), &n, &isign, &ierr);
  EXPECT_EQ(ierr, 0) << "n=" << n;
  return {re, im};
}

// Same shape as library_transform, so that the two results can be compared array by array. The
// procedure reports no status, so there is none to check.
Outcome oracle_transform(std::vector<double> re, std::vector<double> im,
                         int32_t n, int32_t isign) {
  oracle::literal_cplxspec(re.data(), im.data(), n, isign);
  return {re, im};
}

// Compares one transform; returns the number of doubles compared.
long expect_same_as_oracle(const std::vector<double>& re,
                           const std::vector<double>& im, int32_t n,
                           int32_t isign) {
  const Outcome lib = library_transform(re, im, n, isign);
  const Outcome ref = oracle_transform(re, im, n, isign);
  // An index of -1 means no difference. The messages below therefore read an element only when the
  // index is not negative.
  const long bad_re = first_difference(lib.re, ref.re);
  const long bad_im = first_difference(lib.im, ref.im);
  // EXPECT rather than ASSERT: a mismatch in the real parts still lets the imaginary parts be
  // compared, and gtest's fatal assertions cannot be used in a function that returns a value.
  EXPECT_EQ(bad_re, -1) << "n=" << n << " isign=" << isign << " XR[" << bad_re
                        << "] library " << (bad_re >= 0 ? lib.re[bad_re] : 0)
                        << " oracle " << (bad_re >= 0 ? ref.re[bad_re] : 0);
  EXPECT_EQ(bad_im, -1) << "n=" << n << " isign=" << isign << " XI[" << bad_im
                        << "]";
  // n real parts plus n imaginary parts, counted whether or not they matched.
  return 2L * n;
}

// Every length to 1024, or to 300 in an EXACT_SINCOS build, whose MPFR oracle
// is slower (sweep_limit).
TEST(CplxspecBitExact, EveryLengthToTheSweepLimitBothDirections) {
  long compared = 0;
  int transforms = 0;
  for (int32_t n = 2; n <= testing_support::sweep_limit(1024); ++n) {
    for (int32_t isign : {1, -1}) {
      // The seeds depend on n alone, so both directions transform the same input. The two ranges
      // (1002 to 2024 and 5002 to 6024 for a limit of 1024) do not overlap, so no real array
      // shares a seed with an imaginary one.
      const auto re = testing_support::random_values(n, 1000 + n);
      const auto im = testing_support::random_values(n, 5000 + n);
      compared += expect_same_as_oracle(re, im, n, isign);
      ++transforms;
    }
  }
  // With a limit of 1024 this is 1023 lengths in two directions, 2046 transforms, and 2099196
  // doubles.
  std::printf("compared %ld doubles in %d transforms\n", compared, transforms);
}

TEST(CplxspecBitExact, LargerLengthsOfEveryShape) {
  long compared = 0;
  for (int32_t n : testing_support::larger_lengths()) {
    for (int32_t isign : {1, -1}) {
      const auto re = testing_support::random_values(n, 77 + n);
      const auto im = testing_support::random_values(n, 99 + n);
      compared += expect_same_as_oracle(re, im, n, isign);
    }
  }
  std::printf("compared %ld doubles\n", compared);
}

TEST(CplxspecBitExact, SpecialValuesPropagateIdentically) {
  long compared = 0;
  for (int32_t n : {2, 3, 4, 5, 6, 7, 8, 12, 16, 30, 49, 64, 97, 210, 1024,
                    2310, 4096}) {
    for (int32_t isign : {1, -1}) {
      const auto re = testing_support::values_with_specials(n, 3 * n);
      const auto im = testing_support::values_with_specials(n, 7 * n);
      compared += expect_same_as_oracle(re, im, n, isign);
    }
  }
  std::printf("compared %ld doubles\n", compared);
}

// Signed zeros and subnormals alone, without NaNs to swamp them.
TEST(CplxspecBitExact, SignedZerosAndSubnormals) {
  for (int32_t n : {2, 3, 4, 6, 9, 16, 25}) {
    std::vector<double> re(n), im(n);
    for (int32_t p = 0; p < n; ++p) {
      // The real parts repeat every three elements and the imaginary parts every two, so six
      // consecutive elements hold each pairing of -0, smallest subnormal or +0 with -0 or a
      // negative subnormal. Lengths 2, 3 and 4 see only the first of these pairs.
      re[p] = (p % 3 == 0) ? -0.0 : (p % 3 == 1 ? 4.9e-324 : 0.0);
      im[p] = (p % 2 == 0) ? -0.0 : -1e-310;
    }
    for (int32_t isign : {1, -1}) expect_same_as_oracle(re, im, n, isign);
  }
}

}  // namespace
