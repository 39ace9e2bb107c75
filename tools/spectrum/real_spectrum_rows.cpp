#include "real_spectrum_rows.h"

namespace spectrum {
namespace {

// Element of a_k and b_k for 1 <= k <= M: odd N stores the pair from element
// 1, even N from element 2 (element 1 holds a_{N/2}).
std::size_t pair_start(std::size_t n, std::size_t k) {
  return (n % 2 == 1) ? 2 * k - 1 : 2 * k;
}

}  // namespace

RealSpectrumRows unpack_rows(const std::vector<double>& packed) {
  const std::size_t n = packed.size();
  const std::size_t half = n / 2;
  const std::size_t m = (n - 1) / 2;
  RealSpectrumRows rows;
  rows.a.assign(half + 1, 0.0);
  rows.b.assign(half + 1, 0.0);
  rows.a[0] = packed[0];
  if (n % 2 == 0) rows.a[half] = packed[1];
  for (std::size_t k = 1; k <= m; ++k) {
    rows.a[k] = packed[pair_start(n, k)];
    rows.b[k] = packed[pair_start(n, k) + 1];
  }
  return rows;
}

std::vector<double> pack_rows(const RealSpectrumRows& rows, std::size_t n) {
  const std::size_t m = (n - 1) / 2;
  std::vector<double> packed(n);
  packed[0] = rows.a[0];
  if (n % 2 == 0) packed[1] = rows.a[n / 2];
  for (std::size_t k = 1; k <= m; ++k) {
    packed[pair_start(n, k)] = rows.a[k];
    packed[pair_start(n, k) + 1] = rows.b[k];
  }
  return packed;
}

}  // namespace spectrum
