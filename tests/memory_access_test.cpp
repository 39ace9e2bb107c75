// What each call may touch, enforced by the MMU: arrays and scalars are placed
// on or beside pages mapped without the access the call must not make, so a
// stray read or write ends the test with a fault instead of going unnoticed.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "cplxspec.h"
#include "guarded_memory.h"
#include "literal_procedure.h"
#include "realspec.h"
#include "test_support.h"

namespace {

using testing_support::FencedDoubles;
using testing_support::first_difference;
using testing_support::InaccessibleDoubles;
using testing_support::ProtectedInt32;

struct FailureCase {
  int32_t n;
  int32_t isign;
  int32_t expected;
};

// Lengths up to 2^27 cost nothing here: the arrays are only reserved address
// space, and a failed call must not get as far as its scratch.
const FailureCase kFailures[] = {
    {1, 1, 1},        {0, -1, 1},        {-3, 7, 1},      {INT32_MIN, 1, 1},
    {4, 0, 2},        {4, 2, 2},         {3000, -2, 2},   {1 << 27, INT32_MIN, 2},
    {2, INT32_MAX, 2},
};

// Status 1 and 2 with the data on pages that fault on any access, and the
// scalars on read-only pages.
TEST(FailedCall, NeverReadsOrWritesTheData) {
  for (const FailureCase& c : kFailures) {
    const size_t count = size_t(c.n > 0 ? c.n : 1);
    InaccessibleDoubles xr(count), xi(count), x(count);
    auto n = ProtectedInt32::read_only(c.n);
    auto isign = ProtectedInt32::read_only(c.isign);
    int32_t ierr = -1;
    CPLXSPEC(xr.data(), xi.data(), n.get(), isign.get(), &ierr);
    EXPECT_EQ(ierr, c.expected) << "CPLXSPEC n=" << c.n << " isign=" << c.isign;
    ierr = -1;
    REALSPEC(x.data(), n.get(), isign.get(), &ierr);
    EXPECT_EQ(ierr, c.expected) << "REALSPEC n=" << c.n << " isign=" << c.isign;
  }
}

// A bad length is reported without looking at the direction at all.
TEST(FailedCall, BadLengthDoesNotReadTheDirection) {
  for (int32_t bad_n : {1, 0, -1, INT32_MIN}) {
    auto isign = ProtectedInt32::inaccessible();
    auto n = ProtectedInt32::read_only(bad_n);
    InaccessibleDoubles xr(1), xi(1), x(1);
    int32_t ierr = -1;
    CPLXSPEC(xr.data(), xi.data(), n.get(), isign.get(), &ierr);
    EXPECT_EQ(ierr, 1) << bad_n;
    ierr = -1;
    REALSPEC(x.data(), n.get(), isign.get(), &ierr);
    EXPECT_EQ(ierr, 1) << bad_n;
  }
}

// Constants of the program itself live in a read-only segment.
const int32_t kConstLength = 12;
const int32_t kConstForward = 1;

TEST(SuccessfulCall, ReadsLengthAndDirectionFromReadOnlyMemory) {
  for (int32_t length : {2, 12, 97, 4096}) {
    for (int32_t direction : {1, -1}) {
      auto n = ProtectedInt32::read_only(length);
      auto isign = ProtectedInt32::read_only(direction);
      std::vector<double> xr = testing_support::random_values(length, 1);
      std::vector<double> xi = testing_support::random_values(length, 2);
      std::vector<double> x = xr;
      int32_t ierr = -1;
      CPLXSPEC(xr.data(), xi.data(), n.get(), isign.get(), &ierr);
      EXPECT_EQ(ierr, 0);
      ierr = -1;
      REALSPEC(x.data(), n.get(), isign.get(), &ierr);
      EXPECT_EQ(ierr, 0);
    }
  }
  double xr[kConstLength] = {1}, xi[kConstLength] = {0}, x[kConstLength] = {1};
  int32_t ierr = -1;
  CPLXSPEC(xr, xi, &kConstLength, &kConstForward, &ierr);
  EXPECT_EQ(ierr, 0);
  ierr = -1;
  REALSPEC(x, &kConstLength, &kConstForward, &ierr);
  EXPECT_EQ(ierr, 0);
}

// Every length up to 300 and the sizes around the stack-scratch limit, both
// directions, with each array flush against a guard page on one side or the
// other; the results must still be the procedure's.
std::vector<int32_t> fenced_lengths() {
  std::vector<int32_t> lengths;
  for (int32_t n = 2; n <= 300; ++n) lengths.push_back(n);
  for (int32_t n : {1024, 2047, 2048, 2049, 4096, 4100, 65536}) lengths.push_back(n);
  return lengths;
}

TEST(SuccessfulCall, StaysWithinTheArrays) {
  for (int32_t n : fenced_lengths()) {
    for (bool fence_after : {true, false}) {
      for (int32_t isign : {1, -1}) {
        std::vector<double> re = testing_support::random_values(n, n);
        std::vector<double> im = testing_support::random_values(n, n + 1);

        FencedDoubles xr(n, fence_after), xi(n, fence_after), x(n, fence_after);
        xr.assign(re.data());
        xi.assign(im.data());
        x.assign(re.data());
        int32_t ierr = -1;
        CPLXSPEC(xr.data(), xi.data(), &n, &isign, &ierr);
        ASSERT_EQ(ierr, 0);
        int32_t ierr_real = -1;
        REALSPEC(x.data(), &n, &isign, &ierr_real);
        ASSERT_EQ(ierr_real, 0);

        std::vector<double> real_input = re;
        oracle::literal_cplxspec(re.data(), im.data(), n, isign);
        oracle::literal_realspec(real_input.data(), n, isign);
        EXPECT_EQ(first_difference(std::vector<double>(xr.data(), xr.data() + n), re), -1)
            << "CPLXSPEC n=" << n;
        EXPECT_EQ(first_difference(std::vector<double>(xi.data(), xi.data() + n), im), -1)
            << "CPLXSPEC n=" << n;
        EXPECT_EQ(first_difference(std::vector<double>(x.data(), x.data() + n), real_input), -1)
            << "REALSPEC n=" << n;
      }
    }
  }
}

}  // namespace
