// Frequencies of transform bins.
#ifndef SPECTRUM_FREQUENCY_H
#define SPECTRUM_FREQUENCY_H

#include <cstddef>

namespace spectrum {

// Bin k of an N-point complex spectrum, in cycles per N samples: bins above
// N/2 are the negative frequencies k - N they alias.
inline double signed_bin(std::size_t k, std::size_t n) {
  return k > n / 2 ? -static_cast<double>(n - k) : static_cast<double>(k);
}

// Cycles per N samples to Hz at `rate` samples per second.
inline double bin_to_hz(double bin, std::size_t n, double rate) {
  return bin * rate / static_cast<double>(n);
}

}  // namespace spectrum

#endif  // SPECTRUM_FREQUENCY_H
