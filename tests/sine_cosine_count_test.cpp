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
// A depth of length n with radix d and sub-length t = n/d evaluates its
// distinct nonzero angles once: (d-1)^2 inner ones and (d-1)*(t-1) twiddles.
// The leading radix-2 depths share the first one's N/2 angles instead
// ((N/2 - 1) twiddles and one inner angle).
long long documented_count(int32_t n) {
  long long count = 0;
  if (n % 2 == 0) {
    count += n / 2;
    while (n % 2 == 0) n /= 2;
  }
  while (n > 1) {
    int32_t d = 3;
    while (n % d != 0 && d * d <= n) d += 2;
    if (n % d != 0) d = n;
    const long long t = n / d;
    count += (long long)(d - 1) * (d + t - 2);
    n /= d;
  }
  return count;
}

TEST(SineCosineCount, EachDistinctAngleOfADepthOnce) {
  const std::pair<int32_t, long long> cases[] = {
      {2, 1},       {12, 10},       {97, 96 * 96},   {1000, 660},
      {1024, 512},  {1 << 16, 1 << 15}, {2187, -1},  {44100, -1},
      {2 * 1009, -1}, {30030, -1}};
  for (const auto& c : cases) {
    const int32_t n = c.first;
    const long long expected = c.second >= 0 ? c.second : documented_count(n);
    ASSERT_EQ(documented_count(n), expected) << "n=" << n;
    std::vector<double> re(n, 0.5), im(n, -0.25), x(n, 0.75);
    int32_t size = n, ierr = -1;
    for (int32_t isign : {1, -1}) {
      sincos_interposer::reset();
      CPLXSPEC(re.data(), im.data(), &size, &isign, &ierr);
      ASSERT_EQ(ierr, 0);
      EXPECT_EQ(sincos_interposer::evaluations(), expected) << "CPLXSPEC n=" << n << " isign=" << isign;
      sincos_interposer::reset();
      REALSPEC(x.data(), &size, &isign, &ierr);
      ASSERT_EQ(ierr, 0);
      EXPECT_EQ(sincos_interposer::evaluations(), expected) << "REALSPEC n=" << n << " isign=" << isign;
    }
  }
}
#endif

}  // namespace
