// Argument checks of REALSPEC: the status values, their order, and X left
// untouched.
#include <gtest/gtest.h>

#include "bad_arguments.h"
#include "realspec.h"
#include "test_support.h"

namespace {

// Each bad-argument case calls REALSPEC on a copy of eight values and compares status, data, N and
// ISIGN afterwards; a separate test makes valid calls.
class RealspecStatus : public ::testing::TestWithParam<bad_arguments::Case> {};

TEST_P(RealspecStatus, ReportsAndLeavesDataUntouched) {
  const bad_arguments::Case c = GetParam();
  const auto x0 = testing_support::values_with_specials(8, 3);
  auto x = x0;
  // If the call stored no status, -777 would remain and fail the comparison below.
  int32_t n = c.n, isign = c.isign, ierr = -777;
  REALSPEC(x.data(), &n, &isign, &ierr);
  EXPECT_EQ(ierr, c.status);
  EXPECT_TRUE(testing_support::identical(x, x0));
  EXPECT_EQ(n, c.n);
  EXPECT_EQ(isign, c.isign);
}

INSTANTIATE_TEST_SUITE_P(BadArguments, RealspecStatus,
                         ::testing::ValuesIn(bad_arguments::kCases), bad_arguments::case_name);

TEST(RealspecStatusSuccess, OverwritesAnyPriorStatusWithOk) {
  // No prior value is the success status, so a call that left IERR alone would fail.
  for (int32_t prior : {-1, 1, 2, 3, 12345}) {
    for (int32_t isign : {1, -1}) {
      double x[5] = {1, 2, 3, 4, 5};
      int32_t n = 5, ierr = prior;
      REALSPEC(x, &n, &isign, &ierr);
      EXPECT_EQ(ierr, REALSPEC_OK);
    }
  }
}

}  // namespace
