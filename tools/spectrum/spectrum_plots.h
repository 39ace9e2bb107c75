// The magnitude plots of the two kinds of spectrum.
#ifndef SPECTRUM_SPECTRUM_PLOTS_H
#define SPECTRUM_SPECTRUM_PLOTS_H

#include <optional>
#include <string>

#include "real_spectrum_rows.h"
#include "transform_input.h"

namespace spectrum {

// |X[k]| over frequencies from -rate/2 to rate/2 (in Hz with a rate, else in
// cycles per N samples).
std::string complex_spectrum_svg(const ComplexValues& spectrum, const std::string& source,
                                 std::optional<double> rate);

// sqrt(a_k^2 + b_k^2) = 2|X[k]| for k = 0..N/2.
std::string real_spectrum_svg(const RealSpectrumRows& rows, std::size_t n,
                              const std::string& source, std::optional<double> rate);

}  // namespace spectrum

#endif  // SPECTRUM_SPECTRUM_PLOTS_H
