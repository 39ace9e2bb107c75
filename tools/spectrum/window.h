// Windows applied to the samples before the transform, in their periodic
// (DFT-even) form: w[i] = sum over k of (-1)^k c_k cos(2 pi k i / N), i =
// 0..N-1, the form whose spectrum the DFT samples at its zeros.
#ifndef SPECTRUM_WINDOW_H
#define SPECTRUM_WINDOW_H

#include <optional>
#include <string_view>
#include <vector>

namespace spectrum {

enum class WindowKind { kNone, kHann, kHamming, kBlackman, kFlattop };

std::optional<WindowKind> window_by_name(std::string_view name);
const char* window_name(WindowKind kind);

std::vector<double> window_values(WindowKind kind, std::size_t n);

// The mean of the window, which for the periodic form is exactly c_0: a
// sinusoid of amplitude A centred on a bin shows with magnitude A * N * gain,
// so dividing by the gain reads amplitudes back.
double coherent_gain(WindowKind kind);

}  // namespace spectrum

#endif  // SPECTRUM_WINDOW_H
