// Linked through find_package and the imported targets: a round trip through
// each library, a status, and the check that the libraries running are the
// installed copies under the prefix given as argv[1].
#include <cplxspec.h>
#include <realspec.h>

#include <dlfcn.h>

#if defined(EXPECTED_EXACT_SINCOS)
#include <spectra_sincos_mode.h>
// Runs a forward and an inverse transform through each library on the same ten points, then one
// rejected call, and finally asks the dynamic linker where both entry points live. Each check goes
// through expect, which prints a line and counts failures, so one failed check does not hide the
// later ones. The count decides the exit code.
static_assert(SPECTRA_EXACT_SINCOS == EXPECTED_EXACT_SINCOS,
              "the installed header reports another sine-cosine mode");
#endif

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

int failures = 0;

void expect(bool ok, const char* what) {
  std::printf("%s: %s\n", ok ? "ok  " : "FAIL", what);
  if (!ok) ++failures;
}

// Both paths are made canonical so that symbolic links cannot cause a mismatch. The slash added to
// the root keeps /opt/a from matching a library under /opt/ab.
bool loaded_from(const void* symbol, const std::filesystem::path& prefix) {
  Dl_info info;
  if (!dladdr(symbol, &info)) return false;
  const auto library = std::filesystem::canonical(info.dli_fname).string();
  const auto root = std::filesystem::canonical(prefix).string() + "/";
  std::printf("     %s\n", library.c_str());
  return library.compare(0, root.size(), root) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s INSTALL_PREFIX\n", argv[0]);
    return 2;
  }
  const std::int32_t n = 10, forward = 1, inverse = -1;
  // Starts as neither success nor an error status, so a call that never writes it fails the check.
  std::int32_t ierr = -1;

  std::vector<double> re(n), im(n), x(n);
  for (int t = 0; t < n; ++t) {
    re[t] = std::cos(0.3 * t);
    // Runs from -4.5 to 4.5, so the ten values cancel and the forward im[0], their plain sum, must
    // be near zero.
    im[t] = t - 4.5;
    x[t] = 1.0 / (1 + t);
  }
  const auto re0 = re, im0 = im, x0 = x;

  CPLXSPEC(re.data(), im.data(), &n, &forward, &ierr);
  expect(ierr == 0 && std::fabs(im[0]) < 1e-13, "CPLXSPEC forward: imaginary parts sum to zero");
  CPLXSPEC(re.data(), im.data(), &n, &inverse, &ierr);
  double worst = 0;
  for (int t = 0; t < n; ++t)
    worst = std::fmax(worst, std::fmax(std::fabs(re[t] - n * re0[t]), std::fabs(im[t] - n * im0[t])));
  expect(ierr == 0 && worst < 1e-12, "CPLXSPEC round trip gives N times the input");

  REALSPEC(x.data(), &n, &forward, &ierr);
  double sum = 0;
  for (double v : x0) sum += v;
  expect(ierr == 0 && std::fabs(x[0] - 2 * sum) < 1e-14, "REALSPEC a_0 is twice the sum");
  REALSPEC(x.data(), &n, &inverse, &ierr);
  worst = 0;
  // Neither direction divides by N, and the real pair adds a factor of two: with n = 10 each value
  // returns 20 times larger.
  for (int t = 0; t < n; ++t) worst = std::fmax(worst, std::fabs(x[t] - 2 * n * x0[t]));
  expect(ierr == 0 && worst < 1e-13, "REALSPEC round trip gives 2N times the input");

  const std::int32_t bad = 3;
  REALSPEC(x.data(), &n, &bad, &ierr);
  expect(ierr == 2, "REALSPEC ISIGN=3 gives status 2");

  expect(loaded_from(reinterpret_cast<const void*>(&CPLXSPEC), argv[1]), "cplxspec loaded from the prefix");
  expect(loaded_from(reinterpret_cast<const void*>(&REALSPEC), argv[1]), "realspec loaded from the prefix");
  return failures == 0 ? 0 : 1;
}
