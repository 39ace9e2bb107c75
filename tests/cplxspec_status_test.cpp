// Argument checks: the status values, their order, and data left untouched.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "cplxspec.h"
#include "test_support.h"

namespace {

struct StatusCase {
  int32_t n;
  int32_t isign;
  int32_t expected;
};

std::string signed_name(int32_t v) {
  return (v < 0 ? "minus" : "") + std::to_string(v < 0 ? -int64_t(v) : int64_t(v));
}

std::string case_name(const ::testing::TestParamInfo<StatusCase>& info) {
  return "N_" + signed_name(info.param.n) + "_ISIGN_" + signed_name(info.param.isign);
}

class CplxspecStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(CplxspecStatus, ReportsAndLeavesDataUntouched) {
  const StatusCase c = GetParam();
  // Eight values with special bit patterns, enough for every n > 1 used here.
  const auto re0 = testing_support::values_with_specials(8, 1);
  const auto im0 = testing_support::values_with_specials(8, 2);
  auto re = re0, im = im0;
  int32_t n = c.n, isign = c.isign, ierr = -777;
  CPLXSPEC(re.data(), im.data(), &n, &isign, &ierr);
  EXPECT_EQ(ierr, c.expected);
  EXPECT_TRUE(testing_support::identical(re, re0));
  EXPECT_TRUE(testing_support::identical(im, im0));
  EXPECT_EQ(n, c.n);
  EXPECT_EQ(isign, c.isign);
}

INSTANTIATE_TEST_SUITE_P(
    BadArguments, CplxspecStatus,
    ::testing::Values(StatusCase{1, 1, 1}, StatusCase{1, 0, 1},
                      StatusCase{0, -1, 1}, StatusCase{0, 7, 1},
                      StatusCase{-3, 1, 1}, StatusCase{-3, 2, 1},
                      StatusCase{INT32_MIN, 1, 1}, StatusCase{INT32_MIN, 5, 1},
                      StatusCase{4, 0, 2}, StatusCase{4, 2, 2},
                      StatusCase{4, -2, 2}, StatusCase{4, INT32_MAX, 2},
                      StatusCase{2, INT32_MIN, 2}),
    case_name);

TEST(CplxspecStatusSuccess, OverwritesAnyPriorStatusWithZero) {
  for (int32_t prior : {-1, 1, 2, 3, 12345}) {
    double re[4] = {1, 2, 3, 4}, im[4] = {0, 0, 0, 0};
    int32_t n = 4, isign = 1, ierr = prior;
    CPLXSPEC(re, im, &n, &isign, &ierr);
    EXPECT_EQ(ierr, 0);
  }
}

}  // namespace
