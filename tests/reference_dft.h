#ifndef SPECTRA_TESTS_REFERENCE_DFT_H
#define SPECTRA_TESTS_REFERENCE_DFT_H

#include <cmath>
#include <cstdint>
#include <vector>

// An independent reference: the direct DFT in long double, with every angle
// reduced exactly in integers (n*k mod N) before its sine and cosine are
// taken. Its error is far below that of any double-precision result.
namespace reference {

struct ComplexLD {
  std::vector<long double> re, im;
};

inline ComplexLD direct_dft(const std::vector<double>& re,
                            const std::vector<double>& im, int32_t isign) {
  const int64_t n = int64_t(re.size());
  const long double two_pi = 6.283185307179586476925286766559L;
  std::vector<long double> c(n), s(n);
  for (int64_t m = 0; m < n; ++m) {
    const long double angle = -isign * two_pi * (long double)m / (long double)n;
    c[m] = std::cos(angle);
    s[m] = std::sin(angle);
  }
  ComplexLD out{std::vector<long double>(n), std::vector<long double>(n)};
  for (int64_t k = 0; k < n; ++k) {
    long double sr = 0, si = 0;
    for (int64_t p = 0; p < n; ++p) {
      const int64_t m = (p * k) % n;
      sr += re[p] * c[m] - im[p] * s[m];
      si += re[p] * s[m] + im[p] * c[m];
    }
    out.re[k] = sr;
    out.im[k] = si;
  }
  return out;
}

// sqrt(sum |x - ref|^2 / sum |ref|^2)
inline double relative_rms_error(const std::vector<double>& re,
                                 const std::vector<double>& im,
                                 const ComplexLD& ref) {
  long double err = 0, norm = 0;
  for (size_t k = 0; k < re.size(); ++k) {
    const long double dr = re[k] - ref.re[k], di = im[k] - ref.im[k];
    err += dr * dr + di * di;
    norm += ref.re[k] * ref.re[k] + ref.im[k] * ref.im[k];
  }
  return double(std::sqrt(err / norm));
}

inline int32_t largest_prime_factor(int32_t n) {
  int32_t largest = 1;
  for (int32_t p = 2; int64_t(p) * p <= n; ++p)
    while (n % p == 0) {
      largest = p;
      n /= p;
    }
  return n > 1 ? n : largest;
}

}  // namespace reference

#endif
