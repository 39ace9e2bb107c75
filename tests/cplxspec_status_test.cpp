// Argument checks of CPLXSPEC: the status values, their order, and data left
// untouched.
#include <gtest/gtest.h>

#include "bad_arguments.h"
#include "cplxspec.h"
#include "test_support.h"

namespace {

class CplxspecStatus : public ::testing::TestWithParam<bad_arguments::Case> {};

TEST_P(CplxspecStatus, ReportsAndLeavesDataUntouched) {
  const bad_arguments::Case c = GetParam();
  // Eight values with special bit patterns, enough for every n > 1 used here.
  const auto re0 = testing_support::values_with_specials(8, 1);
  const auto im0 = testing_support::values_with_specials(8, 2);
  auto re = re0, im = im0;
  int32_t n = c.n, isign = c.isign, ierr = -777;
  CPLXSPEC(re.data(), im.data(), &n, &isign, &ierr);
  EXPECT_EQ(ierr, c.status);
  EXPECT_TRUE(testing_support::identical(re, re0));
  EXPECT_TRUE(testing_support::identical(im, im0));
  EXPECT_EQ(n, c.n);
  EXPECT_EQ(isign, c.isign);
}

INSTANTIATE_TEST_SUITE_P(BadArguments, CplxspecStatus,
                         ::testing::ValuesIn(bad_arguments::kCases), bad_arguments::case_name);

TEST(CplxspecStatusSuccess, OverwritesAnyPriorStatusWithOk) {
  for (int32_t prior : {-1, 1, 2, 3, 12345}) {
    for (int32_t isign : {1, -1}) {
      double re[4] = {1, 2, 3, 4}, im[4] = {0, 0, 0, 0};
      int32_t n = 4, ierr = prior;
      CPLXSPEC(re, im, &n, &isign, &ierr);
      EXPECT_EQ(ierr, CPLXSPEC_OK);
    }
  }
}

}  // namespace
