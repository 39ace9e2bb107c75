// Accuracy against the long-double direct DFT with exactly reduced angles.
//
// The procedure's error has two sources. The butterflies add about eps per
// depth, so for lengths whose prime factors are all small the relative RMS
// error grows like eps*log2(N). The factors are sines and cosines of
// unreduced angles double(j*t) * (k*s), whose rounding error is about
// eps * (the angle's size), up to 2*pi*p for a radix p; so a large prime
// factor p makes the error grow like eps*p instead.
//
// The bounds below were set after measuring: each test prints the largest
// ratio it saw. On the development machine these were 3.6 (at N = 3125, where
// every radix-5 butterfly sums four products of angles up to 8*pi/5) and 1.9
// (at N = 202); the bounds leave a margin of about 2x.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "cplxspec.h"
#include "reference_dft.h"
#include "test_support.h"

namespace {

constexpr double kEps = DBL_EPSILON / 2;  // 2^-53, the unit roundoff
constexpr double kSmoothBound = 8.0;       // times eps*log2(N)
constexpr double kLargePrimeBound = 4.0;  // times eps*p

double measured_error(int32_t n, int32_t isign, uint64_t seed) {
  auto re = testing_support::random_values(n, seed);
  auto im = testing_support::random_values(n, seed + 1);
  const auto ref = reference::direct_dft(re, im, isign);
  int32_t ierr = -1;
  CPLXSPEC(re.data(), im.data(), &n, &isign, &ierr);
  EXPECT_EQ(ierr, 0);
  return reference::relative_rms_error(re, im, ref);
}

TEST(CplxspecAccuracy, SmallPrimeFactorsGrowLikeLogN) {
  double worst = 0;
  for (int32_t n : {2, 3, 4, 8, 12, 16, 60, 64, 100, 128, 210, 243, 256, 360,
                    512, 1000, 1024, 2048, 2310, 3125, 4096}) {
    for (int32_t isign : {1, -1}) {
      const double ratio = measured_error(n, isign, n) / (kEps * std::log2(double(n)));
      worst = std::max(worst, ratio);
      EXPECT_LT(ratio, kSmoothBound) << "n=" << n << " isign=" << isign;
    }
  }
  std::printf("largest error / (eps*log2 N): %.3f\n", worst);
}

TEST(CplxspecAccuracy, LargePrimeFactorGrowsLikeP) {
  double worst = 0;
  for (int32_t n : {17, 97, 202, 211, 1009, 2 * 1009, 3 * 401, 4099}) {
    const int32_t p = reference::largest_prime_factor(n);
    for (int32_t isign : {1, -1}) {
      const double ratio = measured_error(n, isign, n) / (kEps * p);
      worst = std::max(worst, ratio);
      EXPECT_LT(ratio, kLargePrimeBound) << "n=" << n << " isign=" << isign;
    }
  }
  std::printf("largest error / (eps*p): %.3f\n", worst);
}

TEST(CplxspecAccuracy, RoundTripReturnsNTimesTheInput) {
  for (int32_t n : {2, 3, 5, 16, 30, 97, 128, 1000, 4096, 6561}) {
    const auto re0 = testing_support::random_values(n, 11 * n);
    const auto im0 = testing_support::random_values(n, 13 * n);
    auto re = re0, im = im0;
    int32_t forward = 1, inverse = -1, ierr = -1;
    CPLXSPEC(re.data(), im.data(), &n, &forward, &ierr);
    ASSERT_EQ(ierr, 0);
    CPLXSPEC(re.data(), im.data(), &n, &inverse, &ierr);
    ASSERT_EQ(ierr, 0);
    const int32_t p = reference::largest_prime_factor(n);
    const double tol = 20 * kEps * std::max(std::log2(double(n)), double(p));
    for (int32_t i = 0; i < n; ++i) {
      ASSERT_NEAR(re[i] / n, re0[i], tol) << "n=" << n << " i=" << i;
      ASSERT_NEAR(im[i] / n, im0[i], tol) << "n=" << n << " i=" << i;
    }
  }
}

}  // namespace
