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
  std::uint64_t sum = 0;
  for (const auto p : prime_factors(n)) sum += static_cast<std::uint64_t>(p);
  return static_cast<std::uint64_t>(n) * sum;
}

std::string slow_length_warning(std::int64_t n) {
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
         ", so the transform takes N*(sum of prime factors) = " + std::to_string(evaluations) +
         " sine-cosine evaluations, " + std::to_string(evaluations / power_evaluations) +
         " times as many as N = " + std::to_string(power) +
         " would. Lengths with small prime factors are much faster.";
}

}  // namespace spectrum
