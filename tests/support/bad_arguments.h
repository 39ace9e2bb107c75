#ifndef SPECTRA_TESTS_BAD_ARGUMENTS_H
#define SPECTRA_TESTS_BAD_ARGUMENTS_H

// Bad arguments and the status each must give, shared by the status tests of
// both routines: N is checked first (whatever ISIGN holds), then ISIGN.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "cplxspec.h"
#include "realspec.h"

namespace bad_arguments {

static_assert(CPLXSPEC_BAD_LENGTH == REALSPEC_BAD_LENGTH &&
                  CPLXSPEC_BAD_DIRECTION == REALSPEC_BAD_DIRECTION,
              "both routines report bad arguments with the same values");
constexpr int32_t kBadLength = CPLXSPEC_BAD_LENGTH;
constexpr int32_t kBadDirection = CPLXSPEC_BAD_DIRECTION;

struct Case {
  int32_t n;
  int32_t isign;
  int32_t status;
};

inline const Case kCases[] = {
    // A bad N wins over any ISIGN, good or bad.
    {1, 1, kBadLength},          {1, 0, kBadLength},         {1, 3, kBadLength},
    {0, -1, kBadLength},         {0, 7, kBadLength},         {-3, 1, kBadLength},
    {-3, 2, kBadLength},         {INT32_MIN, 1, kBadLength}, {INT32_MIN, 5, kBadLength},
    {INT32_MIN, -1, kBadLength},
    // A good N with an ISIGN other than +1 or -1.
    {4, 0, kBadDirection},       {4, 2, kBadDirection},      {4, -2, kBadDirection},
    {4, INT32_MAX, kBadDirection}, {4, INT32_MIN, kBadDirection},
    {2, INT32_MIN, kBadDirection},
};

inline std::string signed_name(int32_t v) {
  return (v < 0 ? "minus" : "") + std::to_string(v < 0 ? -int64_t(v) : int64_t(v));
}

// gtest's name for a case, e.g. N_minus3_ISIGN_1.
inline std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  return "N_" + signed_name(info.param.n) + "_ISIGN_" + signed_name(info.param.isign);
}

}  // namespace bad_arguments

#endif
