// Prints the bits of sine and cosine for the kind of angles the transforms
// use (k times the angle step of many lengths, unreduced), one angle a line:
// the output of two runs under different math-library settings tells whether
// the setting selected another implementation.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "test_support.h"

namespace {

uint64_t bits(double x) {
  uint64_t u;
  std::memcpy(&u, &x, sizeof u);
  return u;
}

}  // namespace

int main() {
  const double two_pi = testing_support::opaque(6.283185307179586);
  for (int32_t n = 2; n <= 400; ++n) {
    const double step = -two_pi / double(n);
    for (int32_t k = 0; k < n * n && k < 600; ++k) {
      const double angle = double(k) * step;
      std::printf("%016" PRIx64 " %016" PRIx64 " %016" PRIx64 "\n", bits(angle),
                  bits(std::sin(angle)), bits(std::cos(angle)));
    }
  }
  return 0;
}
