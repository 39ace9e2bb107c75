// The a, b rows the tool shows for a packed real spectrum: each row must be
// twice the conjugate of the complex transform's term, and the rows must pack
// back to the very array the library wrote.
#include <gtest/gtest.h>

#include <cmath>

#include "cplxspec.h"
#include "real_spectrum_rows.h"
#include "realspec.h"
#include "test_support.h"

namespace {

TEST(RealSpectrumRows, RowsAreTwiceTheConjugateOfTheComplexTransform) {
  for (int32_t n = 2; n <= 17; ++n) {
    SCOPED_TRACE(n);
    const auto x = testing_support::random_values(n, 100 + n);
    std::vector<double> packed = x, re = x, im(n, 0.0);
    int32_t forward = 1, status = -1;
    REALSPEC(packed.data(), &n, &forward, &status);
    ASSERT_EQ(status, 0);
    CPLXSPEC(re.data(), im.data(), &n, &forward, &status);
    ASSERT_EQ(status, 0);

    const auto rows = spectrum::unpack_rows(packed);
    ASSERT_EQ(rows.a.size(), size_t(n / 2 + 1));
    ASSERT_EQ(rows.b.size(), size_t(n / 2 + 1));
    for (int32_t k = 0; k <= n / 2; ++k) {
      EXPECT_NEAR(rows.a[k], 2 * re[k], 1e-13) << "a_" << k;
      const bool stored = k != 0 && !(n % 2 == 0 && k == n / 2);
      if (stored)
        EXPECT_NEAR(rows.b[k], -2 * im[k], 1e-13) << "b_" << k;
      else
        EXPECT_EQ(rows.b[k], 0.0) << "b_" << k << " is not stored and shown as 0";
    }
    EXPECT_EQ(testing_support::first_difference(spectrum::pack_rows(rows, n), packed), -1);
  }
}

TEST(RealSpectrumRows, UnstoredSineCoefficientsAreNotPacked) {
  spectrum::RealSpectrumRows rows{{6, 2, -2}, {99, 4, 99}};  // N = 4: b_0, b_2 not stored
  EXPECT_EQ(spectrum::pack_rows(rows, 4), (std::vector<double>{6, -2, 2, 4}));
  rows = {{6, 2, -2}, {99, 4, 5}};  // N = 5: b_2 is stored
  EXPECT_EQ(spectrum::pack_rows(rows, 5), (std::vector<double>{6, 2, 4, -2, 5}));
}

}  // namespace
