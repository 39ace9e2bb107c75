/*
 * Builds cosine-sum windows from one static table that maps each kind to its name and
 * coefficients. Lookups by name and by kind both scan that table, and the window values and the
 * gain come from the same coefficients, so they cannot drift apart.
 */
#include "window.h"

#include <cmath>

namespace spectrum {
namespace {

struct Definition {
  WindowKind kind;
  const char* name;
  std::vector<double> coefficients;  // c_0, c_1, ...
};

// Flat top: the coefficients of Matlab's and SciPy's "flattop" (D'Antona and
// Ferrero), whose passband is flat to about 0.01 dB, for reading amplitudes.
const Definition kDefinitions[] = {
    {WindowKind::kNone, "none", {1.0}},
    {WindowKind::kHann, "hann", {0.5, 0.5}},
    {WindowKind::kHamming, "hamming", {0.54, 0.46}},
    {WindowKind::kBlackman, "blackman", {0.42, 0.5, 0.08}},
    {WindowKind::kFlattop, "flattop",
     {0.21557895, 0.41663158, 0.277263158, 0.083578947, 0.006947368}},
};

const Definition& definition(WindowKind kind) {
  for (const auto& d : kDefinitions)
    if (d.kind == kind) return d;
  // A kind without an entry gets the first one, so "none" has to stay first.
  return kDefinitions[0];
}

}  // namespace

std::optional<WindowKind> window_by_name(std::string_view name) {
  for (const auto& d : kDefinitions)
    if (name == d.name) return d.kind;
  return std::nullopt;
}

const char* window_name(WindowKind kind) { return definition(kind).name; }

std::vector<double> window_values(WindowKind kind, std::size_t n) {
  const auto& c = definition(kind).coefficients;
  std::vector<double> w(n);
  const double step = 2 * M_PI / static_cast<double>(n);
  for (std::size_t i = 0; i < n; ++i) {
    // Signs alternate from minus at k = 1: Hann with n = 4 gives 0, 0.5, 1, 0.5.
    double sum = c[0], sign = -1;
    // Taking k * i modulo n drops whole turns and keeps the angle below 2 pi, where the cosine
    // loses less precision.
    for (std::size_t k = 1; k < c.size(); ++k, sign = -sign)
      sum += sign * c[k] * std::cos(step * static_cast<double>(k * i % n));
    w[i] = sum;
  }
  return w;
}

double coherent_gain(WindowKind kind) { return definition(kind).coefficients[0]; }

}  // namespace spectrum
