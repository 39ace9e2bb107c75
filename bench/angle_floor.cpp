/*
 * Splits a transform length into prime factors, smallest first, one depth per factor, and gathers
 * the angles whose sine and cosine each depth needs. Both public collectors share one walk and
 * differ only in when duplicates are dropped. The evaluator then makes as many sine-cosine calls
 * as the collected count says.
 */
#include "angle_floor.h"

#include <math.h>

#include <algorithm>

namespace {

int32_t smallest_factor(int32_t n) {
  if (n < 4) return (n % 2 == 0) ? 2 : n;
  for (int32_t d = 2;; ++d) {
    if (n % d == 0) return d;
    // With no divisor up to d, (d + 1)^2 > n proves n prime; 64 bits keep the square from
    // overflowing.
    if ((int64_t(d) + 1) * (int64_t(d) + 1) > n) return n;
  }
}

constexpr long long kMaxListed = 1 << 24;

}  // namespace

namespace {

void sort_unique_nonzero(std::vector<double>* angles) {
  std::sort(angles->begin(), angles->end());
  angles->erase(std::unique(angles->begin(), angles->end()), angles->end());
  // Equality with 0.0 removes -0.0 as well.
  angles->erase(std::remove(angles->begin(), angles->end(), 0.0), angles->end());
}

AngleFloor collect(int32_t n, double s, bool across_depths) {
  AngleFloor floor;
  while (n > 1) {
    const int32_t d = smallest_factor(n), t = n / d;
    const long long inner = (long long)(d - 1) * (d - 1);
    // Radix 4097 gives exactly 4096^2 = 2^24 and is still listed.
    if (inner > kMaxListed) {
      floor.unlisted.push_back({d, t, s});
      floor.count += inner + (long long)(d - 1) * (t - 1);
    } else {
      std::vector<double> depth;
      for (int32_t k = 1; k < d; ++k) {
        const double q = double(k) * s;
        // j * t stays below n, so it cannot overflow.
        for (int32_t j = 1; j < d; ++j) depth.push_back(double(j * t) * q);
        for (int32_t r = 1; r < t; ++r) depth.push_back(q * double(r));
      }
      if (!across_depths) sort_unique_nonzero(&depth);
      floor.angles.insert(floor.angles.end(), depth.begin(), depth.end());
    }
    // For n = 12, (d, t) runs (2, 6), (2, 3), (3, 1) with steps s, 2s, 4s.
    s = s * double(d);
    n = t;
  }
  if (across_depths) sort_unique_nonzero(&floor.angles);
  floor.count += (long long)floor.angles.size();
  return floor;
}

}  // namespace

AngleFloor angle_floor(int32_t n, double s) { return collect(n, s, false); }

AngleFloor global_angle_floor(int32_t n, double s) { return collect(n, s, true); }

double evaluate_floor(const AngleFloor& floor) {
  double sum = 0, si, co;
  for (double angle : floor.angles) {
    sincos(angle, &si, &co);
    sum += si + co;
  }
  // These loops must match the count collect added for unlisted depths.
  for (const UnlistedDepth& depth : floor.unlisted) {
    for (int32_t k = 1; k < depth.d; ++k) {
      const double q = double(k) * depth.s;
      for (int32_t j = 1; j < depth.d; ++j) {
        sincos(double(j * depth.t) * q, &si, &co);
        sum += si + co;
      }
      for (int32_t r = 1; r < depth.t; ++r) {
        sincos(q * double(r), &si, &co);
        sum += si + co;
      }
    }
  }
  return sum;
}
