// The magnitude plot of a forward spectrum.
#ifndef SPECTRUM_SPECTRUM_PLOTS_H
#define SPECTRUM_SPECTRUM_PLOTS_H

#include <optional>
#include <string>

#include "forward_spectrum.h"

namespace spectrum {

struct PlotOptions {
  bool db = false;                 // level in dB (see Spectrum::reference) instead of magnitude
  std::optional<double> fmin, fmax;  // in the frequency axis's unit
  bool log_frequency = false;      // positive frequencies on a logarithmic axis
};

// Frequencies in Hz with a rate, else in cycles per N samples (bins); a
// complex spectrum from -rate/2 to rate/2, a real one from 0 to rate/2.
std::string spectrum_svg(const Spectrum& spectrum, const std::string& source,
                         std::optional<double> rate, const PlotOptions& options);

}  // namespace spectrum

#endif  // SPECTRUM_SPECTRUM_PLOTS_H
