// Argument checks of REALSPEC: statuses, their order, X left untouched.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "realspec.h"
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

class RealspecStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(RealspecStatus, ReportsAndLeavesDataUntouched) {
  const StatusCase c = GetParam();
  const auto x0 = testing_support::values_with_specials(8, 3);
  auto x = x0;
  int32_t n = c.n, isign = c.isign, ierr = -777;
  REALSPEC(x.data(), &n, &isign, &ierr);
  EXPECT_EQ(ierr, c.expected);
  EXPECT_TRUE(testing_support::identical(x, x0));
  EXPECT_EQ(n, c.n);
  EXPECT_EQ(isign, c.isign);
}

INSTANTIATE_TEST_SUITE_P(
    BadArguments, RealspecStatus,
    ::testing::Values(StatusCase{1, 1, 1}, StatusCase{1, 3, 1},
                      StatusCase{0, -1, 1}, StatusCase{-5, 1, 1},
                      StatusCase{-5, 0, 1}, StatusCase{INT32_MIN, -1, 1},
                      StatusCase{4, 0, 2}, StatusCase{4, 2, 2},
                      StatusCase{4, -2, 2}, StatusCase{4, INT32_MIN, 2}),
    case_name);

TEST(RealspecStatusSuccess, OverwritesAnyPriorStatusWithZero) {
  for (int32_t isign : {1, -1}) {
    double x[5] = {1, 2, 3, 4, 5};
    int32_t n = 5, ierr = 99;
    REALSPEC(x, &n, &isign, &ierr);
    EXPECT_EQ(ierr, 0);
  }
}

}  // namespace
