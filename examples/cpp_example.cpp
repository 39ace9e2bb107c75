// Calling the libraries from C++: small value-semantic wrappers that turn a
// status into an exception, then a circular convolution through the complex
// transform and a one-sided spectrum from the packed real spectrum.
//
//   c++ -std=c++17 cpp_example.cpp $(pkg-config --cflags --libs cplxspec realspec)

#include <cplxspec.h>
#include <realspec.h>

#include <complex>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Complex = std::complex<double>;

void throw_on_status(const char* what, std::int32_t ierr) {
  if (ierr != 0)
    throw std::runtime_error(std::string(what) + ": status " + std::to_string(ierr));
}

// isign = +1: sum x[n] exp(-2 pi i nk/N); isign = -1: the positive exponent.
std::vector<Complex> dft(const std::vector<Complex>& x, std::int32_t isign) {
  const auto n = static_cast<std::int32_t>(x.size());
  std::vector<double> re(x.size()), im(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    re[i] = x[i].real();
    im[i] = x[i].imag();
  }
  std::int32_t ierr = -1;
  CPLXSPEC(re.data(), im.data(), &n, &isign, &ierr);
  throw_on_status("CPLXSPEC", ierr);
  std::vector<Complex> out(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) out[i] = {re[i], im[i]};
  return out;
}

// F[0..N/2] of real samples, from the packed layout (a_k = 2 Re F[k],
// b_k = -2 Im F[k]; for even N, a_{N/2} sits in element 1).
std::vector<Complex> one_sided_spectrum(std::vector<double> x) {
  const auto n = static_cast<std::int32_t>(x.size());
  const std::int32_t forward = 1;
  std::int32_t ierr = -1;
  REALSPEC(x.data(), &n, &forward, &ierr);
  throw_on_status("REALSPEC", ierr);
  std::vector<Complex> f(n / 2 + 1);
  f[0] = x[0] / 2;
  const bool even = n % 2 == 0;
  for (std::int32_t k = 1; k <= (n - 1) / 2; ++k) {
    const std::int32_t at = even ? 2 * k : 2 * k - 1;
    f[k] = Complex(x[at], -x[at + 1]) / 2.0;
  }
  if (even) f[n / 2] = x[1] / 2;
  return f;
}

}  // namespace

int main() {
  // Circular convolution of two length-6 sequences: multiply the spectra,
  // transform back, divide by N (the library never scales).
  const std::vector<Complex> a = {1, 2, 3, 0, 0, 0}, b = {0, 1, 0.5, 0, 0, 0};
  const auto fa = dft(a, +1), fb = dft(b, +1);
  std::vector<Complex> product(a.size());
  for (std::size_t k = 0; k < a.size(); ++k) product[k] = fa[k] * fb[k];
  const auto conv = dft(product, -1);
  std::printf("circular convolution:");
  for (const Complex& c : conv) std::printf(" %.3f", c.real() / double(a.size()));
  std::printf("\n");

  // One-sided spectrum of 5 real samples.
  const auto f = one_sided_spectrum({1, 0, -1, 0, 1});
  for (std::size_t k = 0; k < f.size(); ++k)
    std::printf("F[%zu] = %+.4f %+.4fi\n", k, f[k].real(), f[k].imag());

  // A status becomes an exception.
  try {
    dft({Complex(1)}, +1);
  } catch (const std::runtime_error& e) {
    std::printf("length 1 rejected: %s\n", e.what());
  }
  return 0;
}
