// The documented cost: how many sine-cosine evaluations one call makes,
// counted by interposing the math library's sine-cosine in this executable.
#include <gtest/gtest.h>

#include <vector>

#include "cplxspec.h"
#include "realspec.h"
#include "sincos_interposer.h"

namespace {

#if defined(SPECTRA_TESTS_EXACT_SINCOS)
// Built with EXACT_SINCOS, the libraries take every factor from their own
// sine-cosine: the platform's is never called.
TEST(SineCosineCount, NoPlatformCallsInTheExactBuild) {
  for (int32_t n : {2, 12, 97, 1000, 1024, 1 << 16, 2187, 44100, 2 * 1009, 30030}) {
    std::vector<double> re(n, 0.5), im(n, -0.25), x(n, 0.75);
    int32_t size = n, ierr = -1;
    for (int32_t isign : {1, -1}) {
      sincos_interposer::reset();
      CPLXSPEC(re.data(), im.data(), &size, &isign, &ierr);
      ASSERT_EQ(ierr, 0);
      REALSPEC(x.data(), &size, &isign, &ierr);
      ASSERT_EQ(ierr, 0);
      EXPECT_EQ(sincos_interposer::evaluations(), 0) << "n=" << n << " isign=" << isign;
    }
  }
}
#else
// The figures the headers give, worked out by hand for each row: a depth of
// length n with radix d and sub-length t = n/d evaluates its distinct nonzero
// angles once, (d-1)^2 inner ones and (d-1)*(t-1) twiddles, (d-1)*(d+t-2) in
// all; the leading radix-2 depths share the first one's N/2 angles.
struct CountCase {
  int32_t n;
  long long evaluations;
};

const CountCase kCounts[] = {
    {2, 1},                 // N/2
    {12, 10},               // 6 + (3-1)(3+1-2)
    {97, 96 * 96},          // a prime: (N-1)^2
    {1000, 660},            // 500 + 4*(5+25-2) + 4*(5+5-2) + 4*(5+1-2)
    {1024, 512},            // N/2
    {1 << 16, 1 << 15},     // N/2
    {2187, 2200},           // 3^7: 2*(3+729-2) + 2*(3+243-2) + ... + 2*(3+1-2)
    {44100, 33162},         // 22050 + 7352 + 2452 (radix 3) + 992 + 208 (5)
                            // + 72 + 36 (7)
    {2 * 1009, 1017073},    // 1009 + 1008^2
    {30030, 30295},         // 15015 + 10012 (3) + 4016 (5) + 888 (7) + 220 (11) + 144 (13)
};

TEST(SineCosineCount, EachDistinctAngleOfADepthOnce) {
  for (const CountCase& c : kCounts) {
    const int32_t n = c.n;
    std::vector<double> re(n, 0.5), im(n, -0.25), x(n, 0.75);
    int32_t size = n, ierr = -1;
    for (int32_t isign : {1, -1}) {
      sincos_interposer::reset();
      CPLXSPEC(re.data(), im.data(), &size, &isign, &ierr);
      ASSERT_EQ(ierr, CPLXSPEC_OK);
      EXPECT_EQ(sincos_interposer::evaluations(), c.evaluations)
          << "CPLXSPEC n=" << n << " isign=" << isign;
      sincos_interposer::reset();
      REALSPEC(x.data(), &size, &isign, &ierr);
      ASSERT_EQ(ierr, REALSPEC_OK);
      EXPECT_EQ(sincos_interposer::evaluations(), c.evaluations)
          << "REALSPEC n=" << n << " isign=" << isign;
    }
  }
}
#endif

}  // namespace
