/*
 * Translates a spectrum and the plot options into a PlotData, with wording that follows the kind
 * of spectrum, the averaging and the rate, and leaves the scaling and drawing to render_svg.
 */
#include "spectrum_plots.h"

#include "frequency.h"
#include "quoted_text.h"
#include "svg_plot.h"
#include "window.h"

namespace spectrum {

std::string spectrum_svg(const Spectrum& s, const std::string& source,
                         std::optional<double> rate, const PlotOptions& options) {
  const std::size_t n = s.n;
  PlotData plot;
  std::string what = s.real ? "real transform" : "complex transform";
  if (s.segments > 0) what += ", average of " + std::to_string(s.segments) + " segments";
  plot.title = (options.db ? "Level spectrum of " : "Magnitude spectrum of ") +
               escaped_text(source) + " (N = " + std::to_string(n) + ", " + what + ")";
  plot.x_label = rate ? "frequency (Hz)" : "frequency (cycles per N samples)";
  plot.frequency_unit = rate ? " Hz" : "";
  plot.x_counts_bins = !rate;
  plot.y_label = s.real ? "magnitude \u221A(a\u00B2 + b\u00B2) = 2|X[k]|" : "magnitude |X[k]|";
  if (s.segments > 0) plot.y_label = "RMS " + plot.y_label + " over the segments";
  if (options.db) {
    // Setting the reference is what switches render_svg to decibels; the magnitudes are still
    // passed on unconverted.
    plot.db_reference = s.reference();
    plot.y_label = "level (dB relative to an amplitude of 1)";
  }
  // The limits are already in the unit of the axis, so they are not converted as the bins are.
  plot.x_min = options.fmin;
  plot.x_max = options.fmax;
  plot.log_x = options.log_frequency;
  const auto axis_value = [&](double bin) { return rate ? bin_to_hz(bin, n, *rate) : bin; };
  const std::size_t rows = s.magnitude.size();
  // A complex spectrum's negative frequencies first, so the axis ascends.
  for (std::size_t i = 0; i < rows; ++i) {
    // For a complex spectrum of n = 8 this visits k = 5, 6, 7, 0, 1, 2, 3, 4.
    const std::size_t k = s.real ? i : (i + n / 2 + 1) % n;
    plot.frequency.push_back(axis_value(s.real ? static_cast<double>(k) : signed_bin(k, n)));
    plot.magnitude.push_back(s.magnitude[k]);
  }
  return render_svg(plot);
}

}  // namespace spectrum
