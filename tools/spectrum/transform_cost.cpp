#include "transform_cost.h"

namespace spectrum {
namespace {

// Below this many evaluations (a few hundredths of a second) no length is
// worth a warning, however poor its factors.
constexpr std::uint64_t kNoticeableEvaluations = 1000000;
// Warn when the length costs this many times a power of two at least as long.
constexpr std::uint64_t kSlowRatio = 8;

}  // namespace

std::vector<std::int64_t> prime_factors(std::int64_t n) {
  std::vector<std::int64_t> factors;
  for (std::int64_t p = 2; p * p <= n; ++p) {
    while (n % p == 0) {
      factors.push_back(p);
      n /= p;
    }
  }
  if (n > 1) factors.push_back(n);
  return factors;
}

std::uint64_t sine_cosine_evaluations(std::int64_t n) {
  std::uint64_t count = 0;
  if (n % 2 == 0) {
    // The leading radix-2 depths share the first depth's angles: N/2 - 1
    // nonzero twiddles and the one inner angle.
    count += static_cast<std::uint64_t>(n / 2);
    while (n % 2 == 0) n /= 2;
  }
  for (const auto d : prime_factors(n)) {
    // A depth of length n, radix d, sub-length t: (d - 1) nonzero k, each with
    // d - 1 inner angles and t - 1 nonzero twiddle angles.
    const std::int64_t t = n / d;
    count += static_cast<std::uint64_t>(d - 1) * static_cast<std::uint64_t>(d + t - 2);
    n = t;
  }
  return count;
}

namespace {

bool smooth(std::int64_t n) {
  for (const std::int64_t p : {2, 3, 5, 7})
    while (n % p == 0) n /= p;
  return n == 1;
}

}  // namespace

// Lengths with factors of at most 7 lie within a few percent of each other
// at every size, so a walk to the next one is short.
std::int64_t smooth_length_at_least(std::int64_t n) {
  while (!smooth(n)) ++n;
  return n;
}

std::int64_t smooth_length_at_most(std::int64_t n) {
  while (n > 1 && !smooth(n)) --n;
  return n;
}

std::string trim_or_pad_fix(std::int64_t n) {
  const std::int64_t below = smooth_length_at_most(n), above = smooth_length_at_least(n);
  std::string fix = "--trim-to " + std::to_string(below) + " (drops the last " +
                    std::to_string(n - below) + " samples) or --pad-to " + std::to_string(above) +
                    " (adds " + std::to_string(above - n) +
                    " zeros) makes it a length whose prime factors are at most 7; "
                    "--trim-to smooth or --pad-to smooth does the same.";
  return fix;
}

std::string slow_length_warning(std::int64_t n, const std::string& fix) {
  const std::uint64_t evaluations = sine_cosine_evaluations(n);
  std::int64_t power = 2;
  while (power < n) power *= 2;
  const std::uint64_t power_evaluations = sine_cosine_evaluations(power);
  if (evaluations < kNoticeableEvaluations || evaluations < kSlowRatio * power_evaluations)
    return {};

  const auto factors = prime_factors(n);
  std::string shape;
  if (factors.size() == 1) {
    shape = "is prime";
  } else {
    shape = "=";
    for (std::size_t i = 0; i < factors.size(); ++i)
      shape += (i ? " * " : " ") + std::to_string(factors[i]);
  }
  return "warning: slow length: N = " + std::to_string(n) + " " + shape +
         ", so the transform takes " + std::to_string(evaluations) +
         " sine-cosine evaluations, " + std::to_string(evaluations / power_evaluations) +
         " times as many as N = " + std::to_string(power) +
         " would. " + fix;
}

}  // namespace spectrum
