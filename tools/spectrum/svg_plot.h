// A magnitude spectrum drawn as a self-contained SVG image: stems on a
// linear scale with labelled axes, ticks, and the strongest peaks marked and
// labelled with their frequency.
#ifndef SPECTRUM_SVG_PLOT_H
#define SPECTRUM_SVG_PLOT_H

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
};

std::string render_svg(const PlotData& data);

}  // namespace spectrum

#endif  // SPECTRUM_SVG_PLOT_H
