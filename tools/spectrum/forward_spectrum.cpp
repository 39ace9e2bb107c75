/*
 * Computes a forward spectrum either from the whole signal or as an average over segments. The
 * entry point settles the transform length and step, builds one window for that length, and hands
 * both to one of two helpers that fill the same Spectrum. Real input gives rows 0..N/2, complex
 * input all N bins.
 */
#include "forward_spectrum.h"

#include <cmath>

#include "input_table.h"
#include "library_calls.h"
#include "quoted_text.h"
#include "real_spectrum_rows.h"

namespace spectrum {
namespace {

// An empty window leaves the values as they are.
void apply(const std::vector<double>& window, double* values) {
  for (std::size_t i = 0; i < window.size(); ++i) values[i] *= window[i];
}

// One transform of the whole signal, rows as the library gives them.
void transform_once(Spectrum& s, std::vector<double>& re, std::vector<double>& im,
                    const std::vector<double>& window) {
  apply(window, re.data());
  if (s.real) {
    run_real_transform(re, Direction::kForward);
    RealSpectrumRows rows = unpack_rows(re);
    s.first = std::move(rows.a);
    s.second = std::move(rows.b);
  } else {
    // The complex transform works on two arrays of equal length, so a missing imaginary part is
    // filled with zeros.
    if (im.empty()) im.assign(re.size(), 0.0);
    apply(window, im.data());
    run_complex_transform(re, im, Direction::kForward);
    s.first = std::move(re);
    s.second = std::move(im);
  }
  s.magnitude.resize(s.first.size());
  // hypot avoids the overflow that squaring large values could cause.
  for (std::size_t k = 0; k < s.first.size(); ++k)
    s.magnitude[k] = std::hypot(s.first[k], s.second[k]);
}

// Welch: the powers (squared magnitudes) of the windowed segments are
// averaged, and the magnitude reported is the root of that mean, so a steady
// tone keeps the magnitude one segment would show.
void average_segments(Spectrum& s, const std::vector<double>& re, const std::vector<double>& im,
                      const std::vector<double>& window) {
  const std::size_t n = s.n;
  // For N = 8 this is 5 rows for real input and 8 bins for complex input.
  std::vector<double> power(s.real ? n / 2 + 1 : n, 0.0);
  std::vector<double> x(n), y(n);
  std::size_t start = 0;
  for (; start + n <= re.size(); start += s.step, ++s.segments) {
    // Each segment is copied, because windowing and transforming overwrite it while the next
    // segment may need the same samples.
    x.assign(re.begin() + static_cast<std::ptrdiff_t>(start),
             re.begin() + static_cast<std::ptrdiff_t>(start + n));
    apply(window, x.data());
    if (s.real) {
      run_real_transform(x, Direction::kForward);
      const RealSpectrumRows rows = unpack_rows(x);
      for (std::size_t k = 0; k < power.size(); ++k)
        power[k] += rows.a[k] * rows.a[k] + rows.b[k] * rows.b[k];
    } else {
      if (im.empty())
        y.assign(n, 0.0);
      else
        y.assign(im.begin() + static_cast<std::ptrdiff_t>(start),
                 im.begin() + static_cast<std::ptrdiff_t>(start + n));
      apply(window, y.data());
      run_complex_transform(x, y, Direction::kForward);
      for (std::size_t k = 0; k < n; ++k) power[k] += x[k] * x[k] + y[k] * y[k];
    }
  }
  // The loop leaves start one step past the last segment. With 11 samples, n = 4 and step = 2,
  // segments start at 0, 2, 4 and 6, start ends at 8, and 11 - (8 - 2 + 4) = 1 sample is unused.
  s.unused = re.size() - (start - s.step + n);
  s.magnitude.resize(power.size());
  for (std::size_t k = 0; k < power.size(); ++k)
    s.magnitude[k] = std::sqrt(power[k] / static_cast<double>(s.segments));
}

}  // namespace

Spectrum forward_spectrum(std::vector<double> re, std::vector<double> im,
                          const SpectrumRequest& request, const std::string& source) {
  Spectrum s;
  s.real = request.real;
  s.n = request.segment.value_or(re.size());
  if (request.segment) {
    // This also guarantees average_segments at least one segment, which its division and its
    // unused count depend on.
    if (*request.segment > re.size())
      throw InputError(escaped_text(source) + ": --segment " + std::to_string(*request.segment) +
                       " is longer than the signal's " + std::to_string(re.size()) + " samples");
    // The overlap must be smaller than the segment, or start would not advance.
    s.step = s.n - request.overlap;
  }
  const std::vector<double> window = window_values(request.window, s.n);
  s.gain = coherent_gain(request.window);
  if (request.segment)
    average_segments(s, re, im, window);
  else
    transform_once(s, re, im, window);
  return s;
}

}  // namespace spectrum
