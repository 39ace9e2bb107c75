// Both libraries against the literal procedure, bit for bit, on the machine
// they were built for (under qemu-user in CI), with the oracle compiled for
// that machine too, so both take their factors from its math library.
//
// Every length from 2 to 200 and a few larger composites, both directions,
// random values and, for the shorter lengths, special ones; NaNs match any
// NaN (their sign and payload follow the hardware).
#include <stdint.h>
#include <stdio.h>

#include <vector>

#include "cplxspec.h"
#include "literal_procedure.h"
#include "realspec.h"
#include "test_support.h"

namespace {

using testing_support::first_difference;

int failures = 0;

void expect_same(const char* library, int32_t n, int32_t isign, const char* inputs,
                 const std::vector<double>& got, const std::vector<double>& expected) {
  const long bad = first_difference(got, expected);
  if (bad < 0) return;
  if (++failures <= 20)
    printf("FAIL %s n=%d isign=%d %s: value %ld is %a, the procedure gives %a\n",
           library, int(n), int(isign), inputs, bad, got[bad], expected[bad]);
}

void check_complex(int32_t n, int32_t isign, const char* inputs,
                   const std::vector<double>& re, const std::vector<double>& im) {
  std::vector<double> xr = re, xi = im, er = re, ei = im;
  int32_t status = -1;
  CPLXSPEC(xr.data(), xi.data(), &n, &isign, &status);
  oracle::literal_cplxspec(er.data(), ei.data(), n, isign);
  if (status != 0) {
    ++failures;
    printf("FAIL cplxspec n=%d status %d\n", int(n), int(status));
  }
  xr.insert(xr.end(), xi.begin(), xi.end());
  er.insert(er.end(), ei.begin(), ei.end());
  expect_same("cplxspec", n, isign, inputs, xr, er);
}

void check_real(int32_t n, int32_t isign, const char* inputs, const std::vector<double>& x) {
  std::vector<double> got = x, expected = x;
  int32_t status = -1;
  REALSPEC(got.data(), &n, &isign, &status);
  oracle::literal_realspec(expected.data(), n, isign);
  if (status != 0) {
    ++failures;
    printf("FAIL realspec n=%d status %d\n", int(n), int(status));
  }
  expect_same("realspec", n, isign, inputs, got, expected);
}

}  // namespace

int main() {
  std::vector<int32_t> lengths;
  for (int32_t n = 2; n <= 200; ++n) lengths.push_back(n);
  for (int32_t n : {256, 360, 1000, 1024, 2310, 4096, 6561, 10000}) lengths.push_back(n);

  int transforms = 0;
  for (int32_t n : lengths) {
    for (int32_t isign : {1, -1}) {
      const uint64_t seed = uint64_t(n) * 8 + (isign == 1 ? 0 : 4);
      check_complex(n, isign, "random", testing_support::random_values(n, seed),
                    testing_support::random_values(n, seed + 1));
      check_real(n, isign, "random", testing_support::random_values(n, seed + 2));
      transforms += 2;
      if (n <= 64 || n == 1024) {
        check_complex(n, isign, "specials", testing_support::values_with_specials(n, seed),
                      testing_support::values_with_specials(n, seed + 1));
        check_real(n, isign, "specials", testing_support::values_with_specials(n, seed + 2));
        transforms += 2;
      }
    }
  }
  printf("%d transforms compared with the procedure, %d differ\n", transforms, failures);
  return failures == 0 ? 0 : 1;
}
