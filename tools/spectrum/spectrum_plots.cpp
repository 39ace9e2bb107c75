#include "spectrum_plots.h"

#include <cmath>

#include "frequency.h"
#include "svg_plot.h"

namespace spectrum {
namespace {

PlotData labelled_plot(const std::string& source, std::size_t n, const char* kind,
                       std::optional<double> rate, const char* y_label) {
  PlotData plot;
  plot.title = "Magnitude spectrum of " + source + " (N = " + std::to_string(n) + ", " + kind + ")";
  plot.x_label = rate ? "frequency (Hz)" : "frequency (cycles per N samples)";
  plot.frequency_unit = rate ? " Hz" : "";
  plot.y_label = y_label;
  return plot;
}

double axis_value(double bin, std::size_t n, std::optional<double> rate) {
  return rate ? bin_to_hz(bin, n, *rate) : bin;
}

}  // namespace

std::string complex_spectrum_svg(const ComplexValues& spectrum, const std::string& source,
                                 std::optional<double> rate) {
  const std::size_t n = spectrum.re.size();
  PlotData plot = labelled_plot(source, n, "complex transform", rate, "magnitude |X[k]|");
  // Negative frequencies first, so that the axis runs from -rate/2 to rate/2.
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t k = (i + n / 2 + 1) % n;
    plot.frequency.push_back(axis_value(signed_bin(k, n), n, rate));
    plot.magnitude.push_back(std::hypot(spectrum.re[k], spectrum.im[k]));
  }
  return render_svg(plot);
}

std::string real_spectrum_svg(const RealSpectrumRows& rows, std::size_t n,
                              const std::string& source, std::optional<double> rate) {
  PlotData plot = labelled_plot(source, n, "real transform", rate,
                                "magnitude \u221A(a\u00B2 + b\u00B2) = 2|X[k]|");
  for (std::size_t k = 0; k < rows.a.size(); ++k) {
    plot.frequency.push_back(axis_value(static_cast<double>(k), n, rate));
    plot.magnitude.push_back(std::hypot(rows.a[k], rows.b[k]));
  }
  return render_svg(plot);
}

}  // namespace spectrum
