// A magnitude spectrum drawn as a self-contained SVG image: stems on a linear
// or decibel level axis and a linear or logarithmic frequency axis, labelled
// ticks, and the strongest peaks marked and labelled with their frequency.
#ifndef SPECTRUM_SVG_PLOT_H
#define SPECTRUM_SVG_PLOT_H

#include <optional>
#include <string>
#include <vector>

namespace spectrum {

struct PlotData {
  std::vector<double> frequency;  // ascending
  std::vector<double> magnitude;  // same length; non-finite values are not drawn
  std::string title;
  std::string x_label;
  std::string y_label;
  std::string frequency_unit;     // appended to peak labels, e.g. " Hz"
  // Level axis in dB: 20 log10(magnitude / reference).
  std::optional<double> db_reference;
  std::optional<double> x_min, x_max;  // frequency range; the data's own by default
  bool log_x = false;             // logarithmic frequency axis; frequencies <= 0 left out
  bool x_counts_bins = false;     // frequencies are bin numbers: whole-number ticks
};

std::string render_svg(const PlotData& data);

// One format for all of an axis's tick labels: the fewest decimals that show
// every tick exactly, in exponent form from a million on.
std::vector<std::string> tick_labels(const std::vector<double>& ticks);

}  // namespace spectrum

#endif  // SPECTRUM_SVG_PLOT_H
