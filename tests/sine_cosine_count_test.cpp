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
// angles once: (d-1)^2 inner ones and, for each k from 1 to d-1, the
// twiddles of r from 1 to t-1, (d-1)*(d+t-2) in all, where no table is
// attached. The leading radix-2 depths share the first one's N/2 angles; and
// with the table's memory (N a multiple of 4, 3, 5, 7, 11 or 13), a depth of
// radix 3 to 13 takes row k = 2^a*o (o odd) at r from row o at 2^a*r while
// that is below t, so row k evaluates only r from ceil(t/2^a) to t-1:
// for d = 3, (d-1)^2 + (t-1) + (t - ceil(t/2)). From d = 5 on row 1 keeps
// its even r below 2t, so row 2 evaluates none and row 4 only r from
// ceil(t/2) on: for d = 5, 16 + (t-1) (row 1's even r below 2t, none zero
// but r = 0) + floor(t/2) (its odd r) + floor(t/2) (row 4) + (t-1) (row 3).
// The depth right after the
// leading radix-2 depths (L of them) takes its rows k = 2^a from the radix-2
// table instead, at entry r * 2^(L-1+a) while that is below N/4, and the
// other rows evaluate all their r. With a single radix-2 depth (N/2 odd)
// the table holds the even r below N/2 - 1 for that depth's sake.
//
// Where the radix-2 table is there, the depths after the leading radix-2
// depths then look up every twiddle whose angle is bit for bit a table
// entry's (found by comparing the two doubles), instead of sharing rows;
// and the odd rows above d/2 (radix 5: row 3) look theirs up in row 1:
// how many that finds follows the roundings, not a formula. For those
// lengths (`looked_up`) the hand-worked figure, what the rows alone would
// evaluate, is an upper bound, and the call's distinct nonzero angles
// (counted here by `floor`) a lower one.
struct CountCase {
  int32_t n;
  long long evaluations;
  bool looked_up = false;
  long long floor = 0;
  long long realspec = 0;  // REALSPEC's, where it differs
};

const CountCase kCounts[] = {
    {2, 1},                 // N/2
    {12, 10},               // 6 + (3-1)(3+1-2)
    {97, 96 * 96},          // a prime: (N-1)^2
    {1000, 594, true, 530}, // 500 + (16 + 24 + 9) + (16 + 2*4 + 2 + 3) + 16: the
                            // first radix-5 depth (t = 25) evaluates row 3 and
                            // row 4 at r * 16 >= 250
    {1024, 512},            // N/2
    {4096, 2108, false, 0, 2048},  // CPLXSPEC: N/2 for the first two passes (the
                            // table in its arrays), then (31 + 15 + 1) + (7 +
                            // 3 + 1) + (1 + 0 + 1) for the groups of two after
                            // them, each with its own inner factor; REALSPEC
                            // has room for the table: N/2
    {1 << 16, 1 << 15},     // N/2
    {2187, 1657},           // 3^7: (4 + 728 + 364) + (4 + 242 + 121) + (4 + 80 + 40)
                            // + (4 + 26 + 13) + (4 + 8 + 4) + (4 + 2 + 1) + 4
    {15625, 11796, true, 9274},  // 5^6: (16 + 3124 + 1562 + 1562 + 3124)
                            // + (16 + 624 + 312 + 312 + 624) + 388 + 88 + 28
                            // + 16; row 4 evaluating from ceil(t/4) on (as
                            // before row 1 grew) would come to 12,771
    {44100, 25894, true, 23197},  // 22050 + 922 + 1840 (radix 3: 4 + 918 (row 2 at
                            // r * 4 >= 11025), 4 + 1224 + 612) + 809 + 172 (5)
                            // + 65 + 36 (7)
    {2 * 1009, 1017073},    // 1009 + 1008^2 (no table: 2018 has no factor for it)
    {30030, 20589, true, 17155},  // 15015 (the radix-2 depth, its even r but the last
                            // in the table) + 1255 (3: 4 + row 2 at r * 2 >= 7507)
                            // + 3266 (5) + 711 (7)
                            // + 198 (11: 100 + 5*12 + 6 + 9 + 6 + 11 + 6)
                            // + 144 (13)
};

// The documented figure, or for a length whose later depths look their
// twiddles up, within its bounds (the lookups found 25, 2090 and 2867
// evaluations' worth at 1000, 44100 and 30030 when this was written, row 3
// 596 at 5^6).
void expect_count(long long evaluations, const CountCase& c, bool realspec, int32_t isign) {
  const char* entry = realspec ? "REALSPEC" : "CPLXSPEC";
  if (!c.looked_up) {
    EXPECT_EQ(evaluations, realspec && c.realspec != 0 ? c.realspec : c.evaluations)
        << entry << " n=" << c.n << " isign=" << isign;
    return;
  }
  EXPECT_LT(evaluations, c.evaluations) << entry << " n=" << c.n << " isign=" << isign;
  EXPECT_GE(evaluations, c.floor) << entry << " n=" << c.n << " isign=" << isign;
}

TEST(SineCosineCount, EachDistinctAngleOfADepthOnce) {
  for (const CountCase& c : kCounts) {
    const int32_t n = c.n;
    std::vector<double> re(n, 0.5), im(n, -0.25), x(n, 0.75);
    int32_t size = n, ierr = -1;
    for (int32_t isign : {1, -1}) {
      sincos_interposer::reset();
      CPLXSPEC(re.data(), im.data(), &size, &isign, &ierr);
      ASSERT_EQ(ierr, CPLXSPEC_OK);
      expect_count(sincos_interposer::evaluations(), c, false, isign);
      sincos_interposer::reset();
      REALSPEC(x.data(), &size, &isign, &ierr);
      ASSERT_EQ(ierr, REALSPEC_OK);
      expect_count(sincos_interposer::evaluations(), c, true, isign);
    }
  }
}
#endif

}  // namespace
