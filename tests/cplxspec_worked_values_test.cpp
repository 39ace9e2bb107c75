// Small transforms whose values show that every factor comes from sine and
// cosine of the unreduced angle, with the rounding residue left in place.
#include <gtest/gtest.h>

#include <cmath>

#include "cplxspec.h"
#include "literal_procedure.h"
#include "test_support.h"

namespace {

using testing_support::opaque;

struct Spectrum {
  std::vector<double> re, im;
  int32_t ierr;
};

// The length comes from re alone, so im must hold as many values: CPLXSPEC receives a single n for
// both arrays.
Spectrum transform(std::vector<double> re, std::vector<double> im,
                   int32_t isign) {
  int32_t n = int32_t(re.size()), ierr = -1;
  CPLXSPEC(re.data(), im.data(), &n, &isign, &ierr);
  return {re, im, ierr};
}

TEST(CplxspecWorkedValues, LengthTwoKeepsTheSineOfPi) {
  double sine_of_pi, cosine_of_pi;
  oracle::reference_sin_cos(opaque(3.141592653589793), &sine_of_pi, &cosine_of_pi);
  // The double nearest pi is not pi, so its sine is about 1.2e-16. Were it zero here, the last
  // check below could not tell a computed sine from an exact zero.
  ASSERT_NE(sine_of_pi, 0.0);
  for (int32_t isign : {1, -1}) {
    const Spectrum s = transform({1, 1}, {0, 0}, isign);
    ASSERT_EQ(s.ierr, 0);
    EXPECT_EQ(s.re[0], 2.0);
    EXPECT_EQ(s.re[1], 0.0);
    EXPECT_EQ(s.im[0], 0.0);
    // Output 1 is 1 + cos(pi) - i*isign*sin(pi). The real part cancels to 0, while the tiny sine
    // survives with the sign of the direction.
    EXPECT_EQ(s.im[1], -isign * sine_of_pi) << "isign=" << isign;
  }
}

// With the only nonzero input at index 0, each output is that 1 plus products with zero, so no
// rounding residue can enter. The comparison with 0.0 accepts either sign of zero.
TEST(CplxspecWorkedValues, LengthFourImpulseGivesExactOnes) {
  for (int32_t isign : {1, -1}) {
    const Spectrum s = transform({1, 0, 0, 0}, {0, 0, 0, 0}, isign);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(s.re[k], 1.0) << k;
      EXPECT_EQ(s.im[k], 0.0) << k;
    }
  }
}

TEST(CplxspecWorkedValues, LengthThreeGivesTheLibraryCosineNotMinusHalf) {
  // The input is an impulse at index 1, so output k is simply the factor for the angle k*theta:
  // cosine in the real part, sine in the imaginary part.
  const double theta = -(opaque(6.283185307179586) / 3.0);
  const Spectrum s = transform({0, 1, 0}, {0, 0, 0}, 1);
  double s1, c1, s2, c2;
  oracle::reference_sin_cos(theta, &s1, &c1);
  oracle::reference_sin_cos(2.0 * theta, &s2, &c2);
  EXPECT_EQ(s.re[1], c1);
  EXPECT_EQ(s.im[1], s1);
  EXPECT_EQ(s.re[2], c2);
  EXPECT_EQ(s.im[2], s2);
  // A transform that used the exact constant -1/2 for this radix would fail here.
  EXPECT_NE(s.re[1], -0.5);
  EXPECT_NE(s.re[2], -0.5);
}

// For isign 1, output 1 is 1 - 2i - 3 + 4i = -2 + 2i; the other direction gives the conjugate. A
// tolerance is needed because the cosine of the rounded pi/2 is not exactly zero.
TEST(CplxspecWorkedValues, LengthFourRampBothDirections) {
  struct Case {
    int32_t isign;
    double re[4], im[4];
  } cases[] = {
      {1, {10, -2, -2, -2}, {0, 2, 0, -2}},
      {-1, {10, -2, -2, -2}, {0, -2, 0, 2}},
  };
  for (const Case& c : cases) {
    const Spectrum s = transform({1, 2, 3, 4}, {0, 0, 0, 0}, c.isign);
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(s.re[k], c.re[k], 1e-14) << "isign=" << c.isign << " k=" << k;
      EXPECT_NEAR(s.im[k], c.im[k], 1e-14) << "isign=" << c.isign << " k=" << k;
    }
  }
}

}  // namespace
