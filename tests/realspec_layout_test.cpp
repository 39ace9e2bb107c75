// The packed real spectrum: its element map, its factor of two, and the
// round trip, against values that pin the layout and an independent DFT.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "realspec.h"
#include "reference_dft.h"
#include "test_support.h"

namespace {

std::vector<double> realspec(std::vector<double> x, int32_t isign) {
  int32_t n = int32_t(x.size()), ierr = -1;
  REALSPEC(x.data(), &n, &isign, &ierr);
  EXPECT_EQ(ierr, 0);
  return x;
}

struct WorkedCase {
  const char* what;
  int32_t isign;
  std::vector<double> input, expected;
  double tolerance;  // 0: exact
};

TEST(RealspecLayout, WorkedValues) {
  const double r3 = std::sqrt(3.0);
  const WorkedCase cases[] = {
      {"N=2 forward", 1, {1, 2}, {6, -2}, 0},
      {"N=2 inverse", -1, {6, -2}, {4, 8}, 0},
      {"N=3 forward", 1, {1, 2, 3}, {12, -3, -r3}, 1e-14},
      {"N=3 inverse", -1, {12, -3, -r3}, {6, 12, 18}, 1e-13},
      {"N=4 forward", 1, {1, 2, 0, 0}, {6, -2, 2, 4}, 1e-14},
      {"N=4 forward, sample 1", 1, {0, 1, 0, 0}, {2, -2, 0, 2}, 1e-15},
      {"N=4 inverse", -1, {6, -2, 2, 4}, {8, 16, 0, 0}, 1e-14},
      {"N=4 inverse a_0", -1, {1, 0, 0, 0}, {1, 1, 1, 1}, 1e-15},
      {"N=4 inverse a_2 (half rate)", -1, {0, 1, 0, 0}, {1, -1, 1, -1}, 1e-15},
      {"N=4 inverse a_1", -1, {0, 0, 1, 0}, {2, 0, -2, 0}, 1e-15},
      {"N=4 inverse b_1", -1, {0, 0, 0, 1}, {0, 2, 0, -2}, 1e-15},
      {"N=6 inverse a_3 (half rate)", -1, {0, 1, 0, 0, 0, 0}, {1, -1, 1, -1, 1, -1}, 1e-15},
      {"N=5 impulse", 1, {1, 0, 0, 0, 0}, {2, 2, 0, 2, 0}, 1e-15},
      {"N=6 impulse", 1, {1, 0, 0, 0, 0, 0}, {2, 2, 2, 0, 2, 0}, 1e-15},
  };
  for (const WorkedCase& c : cases) {
    const auto got = realspec(c.input, c.isign);
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      if (c.tolerance == 0)
        EXPECT_EQ(got[i], c.expected[i]) << c.what << " element " << i;
      else
        EXPECT_NEAR(got[i], c.expected[i], c.tolerance) << c.what << " element " << i;
    }
  }
}

// Forward output against 2 Re F and -2 Im F of the long-double direct DFT,
// placed by the element map. The error is that of the complex transform
// (about eps*log2 N relative for these smooth lengths, eps*p with a large prime
// factor p), doubled; the bound is relative to the spectrum's RMS magnitude,
// with the same margin as the complex accuracy tests.
TEST(RealspecLayout, ForwardMatchesTheDirectDftInTheElementMap) {
  double worst = 0;
  for (int32_t n : {2, 3, 4, 5, 6, 7, 8, 15, 16, 63, 64, 97, 100, 255, 256, 1000, 1001}) {
    const auto x = testing_support::random_values(n, 17 * n);
    const auto ref = reference::direct_dft(x, std::vector<double>(n, 0.0), 1);
    const auto packed = realspec(x, 1);

    std::vector<long double> expected(n);
    expected[0] = 2 * ref.re[0];
    const int32_t m = (n - 1) / 2;
    const int32_t first = (n % 2 == 1) ? 1 : 2;
    if (n % 2 == 0) expected[1] = 2 * ref.re[n / 2];
    for (int32_t k = 1; k <= m; ++k) {
      expected[first + 2 * (k - 1)] = 2 * ref.re[k];
      expected[first + 2 * (k - 1) + 1] = -2 * ref.im[k];
    }
    long double err = 0, norm = 0;
    for (int32_t i = 0; i < n; ++i) {
      err += (packed[i] - expected[i]) * (packed[i] - expected[i]);
      norm += expected[i] * expected[i];
    }
    const double scale = std::max(std::log2(double(n)),
                                  double(reference::largest_prime_factor(n)));
    const double ratio = double(std::sqrt(err / norm)) / (DBL_EPSILON / 2 * scale);
    worst = std::max(worst, ratio);
    EXPECT_LT(ratio, 3.0) << "n=" << n;
  }
  std::printf("largest error / (eps*max(log2 N, p)): %.3f\n", worst);
}

TEST(RealspecLayout, RoundTripsReturnTwoNTimesTheInput) {
  std::vector<int32_t> lengths;
  for (int32_t n = 2; n <= 200; ++n) lengths.push_back(n);
  for (int32_t n : {1024, 4096, 6561, 44100}) lengths.push_back(n);
  for (int32_t n : lengths) {
    const double scale = std::max(std::log2(double(n)),
                                  double(reference::largest_prime_factor(n)));
    const double tol = 20 * (DBL_EPSILON / 2) * scale;
    // Samples -> spectrum -> samples, and an arbitrary packed array ->
    // samples -> packed array.
    for (int32_t first : {1, -1}) {
      const auto x = testing_support::random_values(n, 23 * n + first);
      const auto back = realspec(realspec(x, first), -first);
      for (int32_t i = 0; i < n; ++i)
        ASSERT_NEAR(back[i] / (2.0 * n), x[i], tol)
            << "n=" << n << " first direction " << first << " i=" << i;
    }
  }
}

}  // namespace
