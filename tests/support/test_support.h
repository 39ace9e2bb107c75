#ifndef SPECTRA_TESTS_TEST_SUPPORT_H
#define SPECTRA_TESTS_TEST_SUPPORT_H

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace testing_support {

// Equal bit for bit, except that any NaN matches any NaN: the payload of a NaN
// produced inside the arithmetic is not part of the contract.
inline bool same_bits(double a, double b) {
  if (std::isnan(a) && std::isnan(b)) return true;
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Index of the first element that differs, or -1 when all match.
inline long first_difference(const std::vector<double>& a,
                             const std::vector<double>& b) {
  if (a.size() != b.size()) return 0;
  for (size_t i = 0; i < a.size(); ++i)
    if (!same_bits(a[i], b[i])) return long(i);
  return -1;
}

// Byte-for-byte identity, NaN payloads included: for data that must not
// have been touched at all.
inline bool identical(const std::vector<double>& a,
                      const std::vector<double>& b) {
  return a.size() == b.size() &&
         std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

inline std::vector<double> random_values(size_t count, uint64_t seed) {
  std::mt19937_64 gen(seed);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  std::vector<double> v(count);
  for (auto& x : v) x = dist(gen);
  return v;
}

// Random values with special ones mixed in: NaNs with payloads, infinities,
// signed zeros, subnormals and values near the overflow threshold.
inline std::vector<double> values_with_specials(size_t count, uint64_t seed) {
  std::vector<double> v = random_values(count, seed);
  const double nan_with_payload = [] {
    uint64_t bits = 0x7ff8000000012345ull;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }();
  const double specials[] = {
      std::numeric_limits<double>::quiet_NaN(),
      -nan_with_payload,
      std::numeric_limits<double>::infinity(),
      -std::numeric_limits<double>::infinity(),
      0.0,
      -0.0,
      std::numeric_limits<double>::denorm_min(),
      -4.9e-320,
      2.2e-308,
      1e300,
      -std::numeric_limits<double>::max(),
  };
  std::mt19937_64 gen(seed ^ 0x9e3779b97f4a7c15ull);
  const size_t n_special = sizeof specials / sizeof specials[0];
  for (size_t i = 0; i < v.size(); ++i)
    if (gen() % 3 == 0) v[i] = specials[gen() % n_special];
  return v;
}

// Lengths of different shapes beyond the exhaustive sweep: powers of single
// primes, many distinct small primes, a large prime factor, and primes.
inline std::vector<int32_t> larger_lengths() {
#if defined(SPECTRA_TESTS_EXACT_SINCOS)
  // The prime factor 4099 (in 4099 and 16396 = 4 * 4099) replaced by 1009
  // (4036 = 4 * 1009): the MPFR oracle would take minutes over 4099^2 angles.
  return {16384, 65536, 19683, 15625, 16807, 30030,
          202,   4036,  1009,  44100, 48000};
#else
  return {16384, 65536, 19683,  15625, 16807, 30030,
          202,   16396, 1009,   4099,  44100, 48000};
#endif
}

// The end of an exhaustive sweep of lengths: `usual`, or at most 300 when the
// oracle takes its sine and cosine from MPFR (EXACT_SINCOS builds), which is
// slow for the N^2 angles of a prime length.
inline int32_t sweep_limit(int32_t usual) {
#if defined(SPECTRA_TESTS_EXACT_SINCOS)
  return usual < 300 ? usual : 300;
#else
  return usual;
#endif
}

// A value the compiler cannot see, so that sin and cos of it are computed by
// the run-time math library rather than folded at compile time.
inline double opaque(double x) {
  volatile double v = x;
  return v;
}

}  // namespace testing_support

#endif
