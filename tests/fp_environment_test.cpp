// The caller's floating-point mode must not change the bits, and must be
// handed back unchanged. A host that loaded any object built with -ffast-math
// runs with flush-to-zero and denormals-are-zero set; others use directed
// rounding or unmask exceptions.
#include <gtest/gtest.h>

#include <cfenv>
#include <pmmintrin.h>
#include <xmmintrin.h>

#include <string>
#include <vector>

#include "cplxspec.h"
#include "realspec.h"
#include "test_support.h"

namespace {

using testing_support::first_difference;

constexpr unsigned kDefaultControl = _MM_MASK_MASK;  // nearest, all masked
constexpr unsigned kFlagBits = _MM_EXCEPT_MASK;

struct Mode {
  const char* name;
  unsigned control;  // MXCSR without flags
};

const Mode kModes[] = {
    {"FlushToZero", kDefaultControl | _MM_FLUSH_ZERO_ON},
    {"DenormalsAreZero", kDefaultControl | _MM_DENORMALS_ZERO_ON},
    {"FastMathHost", kDefaultControl | _MM_FLUSH_ZERO_ON | _MM_DENORMALS_ZERO_ON},
    {"RoundDown", kDefaultControl | _MM_ROUND_DOWN},
    {"RoundUp", kDefaultControl | _MM_ROUND_UP},
    {"RoundTowardZero", kDefaultControl | _MM_ROUND_TOWARD_ZERO},
    {"FastMathHostRoundingUp",
     kDefaultControl | _MM_FLUSH_ZERO_ON | _MM_DENORMALS_ZERO_ON | _MM_ROUND_UP},
    // Every exception unmasked: the overflows and invalid operations of the
    // data below, and the inexact results of every sine, would trap.
    {"AllExceptionsTrap", 0},
};

// Inputs whose transforms pass through subnormals (flushed under FTZ, read as
// zero under DAZ), overflow, or simply round differently in another mode.
std::vector<std::vector<double>> inputs(int32_t n) {
  std::vector<double> subnormal(n), tiny(n);
  for (int32_t p = 0; p < n; ++p) {
    subnormal[p] = (p % 2 ? -1.0 : 1.0) * 4.9e-324 * double(1 + p % 1000);
    tiny[p] = 2.5e-308 * (1.0 + 0.001 * p);  // products with sine go subnormal
  }
  return {subnormal, tiny, testing_support::random_values(n, 11 * n),
          testing_support::values_with_specials(n, 13 * n)};
}

const int32_t kLengths[] = {2, 3, 8, 12, 97, 1000, 3000};

// Calls under `control`, returns the MXCSR the call handed back.
template <class Call>
unsigned call_in_mode(unsigned control, Call call) {
  const unsigned saved = _mm_getcsr();
  _mm_setcsr(control);
  call();
  const unsigned after = _mm_getcsr();
  _mm_setcsr(saved);
  return after;
}

class CallerFpMode : public ::testing::TestWithParam<Mode> {};

TEST_P(CallerFpMode, CplxspecBitsAndModeUnchanged) {
  const Mode mode = GetParam();
  for (int32_t n : kLengths) {
    const auto data = inputs(n);
    for (size_t v = 0; v + 1 < data.size(); ++v) {
      for (int32_t isign : {1, -1}) {
        std::vector<double> ref_re = data[v], ref_im = data[v + 1];
        int32_t ierr = -1;
        CPLXSPEC(ref_re.data(), ref_im.data(), &n, &isign, &ierr);
        ASSERT_EQ(ierr, 0);

        std::vector<double> re = data[v], im = data[v + 1];
        ierr = -1;
        const unsigned after = call_in_mode(mode.control, [&] {
          CPLXSPEC(re.data(), im.data(), &n, &isign, &ierr);
        });
        ASSERT_EQ(ierr, 0);
        EXPECT_EQ(after & ~kFlagBits, mode.control) << "n=" << n;
        EXPECT_EQ(first_difference(re, ref_re), -1)
            << "n=" << n << " isign=" << isign << " input " << v;
        EXPECT_EQ(first_difference(im, ref_im), -1)
            << "n=" << n << " isign=" << isign << " input " << v;
      }
    }
  }
}

TEST_P(CallerFpMode, RealspecBitsAndModeUnchanged) {
  const Mode mode = GetParam();
  for (int32_t n : kLengths) {
    for (const auto& input : inputs(n)) {
      for (int32_t isign : {1, -1}) {
        std::vector<double> ref = input;
        int32_t ierr = -1;
        REALSPEC(ref.data(), &n, &isign, &ierr);
        ASSERT_EQ(ierr, 0);

        std::vector<double> x = input;
        ierr = -1;
        const unsigned after = call_in_mode(
            mode.control, [&] { REALSPEC(x.data(), &n, &isign, &ierr); });
        ASSERT_EQ(ierr, 0);
        EXPECT_EQ(after & ~kFlagBits, mode.control) << "n=" << n;
        EXPECT_EQ(first_difference(x, ref), -1) << "n=" << n << " isign=" << isign;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, CallerFpMode, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<Mode>& info) {
                           return std::string(info.param.name);
                         });

// The status flags behave as if the arithmetic were the caller's own: flags
// the caller had stay set, and those raised inside the call are added.
TEST(CallerFpFlags, KeptAndAccumulated) {
  std::feclearexcept(FE_ALL_EXCEPT);
  std::feraiseexcept(FE_DIVBYZERO);
  double re[4] = {1.7e308, 1.7e308, 1.7e308, 1.7e308}, im[4] = {0, 0, 0, 0};
  int32_t n = 4, isign = 1, ierr = -1;
  CPLXSPEC(re, im, &n, &isign, &ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_TRUE(std::fetestexcept(FE_DIVBYZERO)) << "caller's flag lost";
  EXPECT_TRUE(std::fetestexcept(FE_OVERFLOW)) << "overflow of the sum not reported";

  std::feclearexcept(FE_ALL_EXCEPT);
  std::feraiseexcept(FE_UNDERFLOW);
  double x[4] = {1, 2, 3, 4};
  REALSPEC(x, &n, &isign, &ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_TRUE(std::fetestexcept(FE_UNDERFLOW)) << "caller's flag lost";
  std::feclearexcept(FE_ALL_EXCEPT);
}

// Failed calls do no arithmetic and leave the mode alone entirely.
TEST(CallerFpMode, FailedCallsLeaveTheRegisterAsItWas) {
  const unsigned odd_mode = kDefaultControl | _MM_FLUSH_ZERO_ON | _MM_ROUND_UP |
                            _MM_EXCEPT_INEXACT;
  double re[2] = {1, 2}, im[2] = {3, 4};
  for (int32_t n : {0, 2}) {
    int32_t isign = 5, ierr = -1;
    const unsigned after = call_in_mode(
        odd_mode, [&] { CPLXSPEC(re, im, &n, &isign, &ierr); });
    EXPECT_EQ(ierr, n < 2 ? 1 : 2);
    EXPECT_EQ(after, odd_mode);
  }
}

}  // namespace
