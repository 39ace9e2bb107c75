// The forward spectrum the tool reports: the samples windowed (outside the
// libraries, whose bits are untouched) and transformed once, or, with a
// segment length, Welch's average over overlapping windowed segments.
#ifndef SPECTRUM_FORWARD_SPECTRUM_H
#define SPECTRUM_FORWARD_SPECTRUM_H

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "window.h"

namespace spectrum {

struct SpectrumRequest {
  bool real = false;                    // REALSPEC: rows k = 0..N/2
  WindowKind window = WindowKind::kNone;
  std::optional<std::size_t> segment;   // Welch's method with segments of this length
  std::size_t overlap = 0;              // samples shared by neighbouring segments
};

struct Spectrum {
  bool real = false;
  std::size_t n = 0;             // transform length: the signal's, or the segment's
  // One transform: the values per row (a, b or re, im); empty when averaged.
  std::vector<double> first, second;
  // sqrt(a^2 + b^2) or |X[k]|; averaged: the root of the mean of their squares.
  std::vector<double> magnitude;
  double gain = 1;               // coherent gain of the window
  std::size_t segments = 0;      // 0: one transform of the whole signal
  std::size_t step = 0;          // segment start to segment start
  std::size_t unused = 0;        // samples after the last whole segment
  // What a sinusoid of amplitude 1 centred on a bin shows as its magnitude:
  // N * gain (in the complex transform: a complex exponential of amplitude 1).
  double reference() const { return static_cast<double>(n) * gain; }
};

// Complex samples (an empty `im` stands for zeros) or, with request.real,
// real samples in `re`. The transforms run through the libraries; throws TransformError or
// InputError (a segment longer than the signal).
Spectrum forward_spectrum(std::vector<double> re, std::vector<double> im,
                          const SpectrumRequest& request, const std::string& source);

}  // namespace spectrum

#endif  // SPECTRUM_FORWARD_SPECTRUM_H
