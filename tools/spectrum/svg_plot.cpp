#include "svg_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace spectrum {
namespace {

constexpr double kWidth = 960, kHeight = 480;
constexpr double kLeft = 90, kRight = kWidth - 30, kTop = 60, kBottom = kHeight - 70;
constexpr std::size_t kMaxPeakLabels = 8;
constexpr double kPeakFloor = 0.05;         // of the largest magnitude
constexpr double kPeakOverMedian = 10;  // the largest of a million noise bins is ~4.4 medians

std::string escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        // Control characters other than tab are not allowed in XML 1.0.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
    }
  }
  return out;
}

std::string fmt(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

std::string px(double value) { return fmt("%.2f", value); }

// A step of 1, 2 or 5 times a power of ten giving about `target` intervals.
double nice_step(double range, int target) {
  const double raw = range / target;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  const double mantissa = raw / power;
  const double nice = mantissa < 1.5 ? 1 : mantissa < 3.5 ? 2 : mantissa < 7.5 ? 5 : 10;
  return nice * power;
}

std::vector<double> ticks(double low, double high, int target) {
  const double step = nice_step(high - low, target);
  std::vector<double> out;
  for (double i = std::ceil(low / step - 1e-9); i * step <= high + step * 1e-9; i += 1)
    out.push_back(i * step == 0 ? 0.0 : i * step);
  return out;
}

std::string tick_label(double value) { return fmt("%g", value); }

std::string peak_label(const PlotData& data, std::size_t i) {
  return tick_label(data.frequency[i]) + data.frequency_unit;
}

class Canvas {
 public:
  Canvas(double x_low, double x_high, double y_high)
      : x_low_(x_low), x_high_(x_high), y_high_(y_high) {}
  double x(double value) const {
    return kLeft + (value - x_low_) / (x_high_ - x_low_) * (kRight - kLeft);
  }
  double y(double value) const { return kBottom - value / y_high_ * (kBottom - kTop); }

 private:
  double x_low_, x_high_, y_high_;
};

// Width of a label in pixels, near enough for 13-pixel sans-serif digits.
double label_width(const std::string& label) { return 7.5 * static_cast<double>(label.size()); }

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// Local maxima that stand out: above a fraction of the largest value and
// several times the typical (median) value, so that noise gets no labels;
// the strongest first, skipping any whose label would overlap one taken.
std::vector<std::size_t> peaks_to_label(const PlotData& data, double largest,
                                        const Canvas& canvas) {
  const auto& m = data.magnitude;
  std::vector<double> finite;
  for (const double v : m)
    if (std::isfinite(v)) finite.push_back(v);
  const double floor = std::max(kPeakFloor * largest, kPeakOverMedian * median(finite));

  std::vector<std::size_t> candidates;
  for (std::size_t i = 0; i < m.size(); ++i) {
    if (!std::isfinite(m[i]) || m[i] < floor || m[i] <= 0) continue;
    const double before = i > 0 ? m[i - 1] : 0.0;
    const double after = i + 1 < m.size() ? m[i + 1] : 0.0;
    if (!(m[i] >= before) || !(m[i] > after || !std::isfinite(after))) continue;
    candidates.push_back(i);
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [&](std::size_t p, std::size_t q) { return m[p] > m[q]; });
  std::vector<std::size_t> chosen;
  for (const auto i : candidates) {
    if (chosen.size() == kMaxPeakLabels) break;
    const bool crowded = std::any_of(chosen.begin(), chosen.end(), [&](std::size_t j) {
      const double gap = std::fabs(canvas.x(data.frequency[i]) - canvas.x(data.frequency[j]));
      const double room = (label_width(peak_label(data, i)) + label_width(peak_label(data, j))) / 2;
      return gap < room + 4;
    });
    if (!crowded) chosen.push_back(i);
  }
  return chosen;
}

}  // namespace

std::string render_svg(const PlotData& data) {
  const auto& f = data.frequency;
  const auto& m = data.magnitude;
  double largest = 0;
  for (const double v : m)
    if (std::isfinite(v)) largest = std::max(largest, v);
  const double y_high = largest > 0 ? largest * 1.12 : 1.0;  // room for the peak labels
  double x_low = f.empty() ? 0 : f.front(), x_high = f.empty() ? 1 : f.back();
  if (!(x_high > x_low)) x_high = x_low + 1;
  // A little room at both ends keeps the end stems clear of the frame.
  const double padding = 0.015 * (x_high - x_low);
  x_low -= padding;
  x_high += padding;
  const Canvas canvas(x_low, x_high, y_high);

  std::string svg;
  svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + px(kWidth) + "\" height=\"" +
         px(kHeight) + "\" viewBox=\"0 0 " + px(kWidth) + " " + px(kHeight) +
         "\" font-family=\"sans-serif\" font-size=\"13\">\n";
  svg += "<title>" + escaped(data.title) + "</title>\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  svg += "<text x=\"" + px(kWidth / 2) + "\" y=\"30\" text-anchor=\"middle\" font-size=\"16\">" +
         escaped(data.title) + "</text>\n";

  // Grid, ticks and tick labels.
  svg += "<g stroke=\"#e4e4e4\" stroke-width=\"1\">\n";
  std::string labels;
  for (const double t : ticks(x_low, x_high, 10)) {
    const std::string x = px(canvas.x(t));
    svg += "<line x1=\"" + x + "\" y1=\"" + px(kTop) + "\" x2=\"" + x + "\" y2=\"" + px(kBottom) + "\"/>\n";
    labels += "<line x1=\"" + x + "\" y1=\"" + px(kBottom) + "\" x2=\"" + x + "\" y2=\"" +
              px(kBottom + 6) + "\" stroke=\"black\"/>\n";
    labels += "<text x=\"" + x + "\" y=\"" + px(kBottom + 22) + "\" text-anchor=\"middle\">" +
              tick_label(t) + "</text>\n";
  }
  for (const double t : ticks(0, y_high, 6)) {
    const std::string y = px(canvas.y(t));
    svg += "<line x1=\"" + px(kLeft) + "\" y1=\"" + y + "\" x2=\"" + px(kRight) + "\" y2=\"" + y + "\"/>\n";
    labels += "<line x1=\"" + px(kLeft - 6) + "\" y1=\"" + y + "\" x2=\"" + px(kLeft) + "\" y2=\"" + y +
              "\" stroke=\"black\"/>\n";
    labels += "<text x=\"" + px(kLeft - 10) + "\" y=\"" + px(canvas.y(t) + 4) +
              "\" text-anchor=\"end\">" + tick_label(t) + "</text>\n";
  }
  svg += "</g>\n" + labels;

  // Stems: one per value, or the largest value per pixel column when there
  // are more values than columns, so that no peak is lost.
  svg += "<path fill=\"none\" stroke=\"#1f5fa8\" stroke-width=\"1.5\" d=\"";
  const bool per_column = static_cast<double>(f.size()) > (kRight - kLeft) / 2;
  double column_x = NAN, column_top = -1;
  auto emit = [&](double x, double top) {
    svg += "M" + px(x) + " " + px(kBottom) + "V" + px(canvas.y(top));
  };
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (!std::isfinite(m[i]) || !std::isfinite(f[i])) continue;
    double x = canvas.x(f[i]);
    if (!per_column) {
      emit(x, m[i]);
      continue;
    }
    x = std::round(x);
    if (x != column_x) {
      if (column_top >= 0) emit(column_x, column_top);
      column_x = x;
      column_top = -1;
    }
    column_top = std::max(column_top, m[i]);
  }
  if (per_column && column_top >= 0) emit(column_x, column_top);
  svg += "\"/>\n";

  // Peaks, marked and labelled with their frequency.
  for (const auto i : peaks_to_label(data, largest, canvas)) {
    const double x = canvas.x(f[i]), y = canvas.y(m[i]);
    svg += "<circle cx=\"" + px(x) + "\" cy=\"" + px(y) + "\" r=\"4\" fill=\"#d62728\"/>\n";
    svg += "<text x=\"" + px(x) + "\" y=\"" + px(y - 9) + "\" text-anchor=\"middle\" fill=\"#d62728\">" +
           escaped(peak_label(data, i)) + "</text>\n";
  }

  // Frame and axis titles.
  svg += "<rect x=\"" + px(kLeft) + "\" y=\"" + px(kTop) + "\" width=\"" + px(kRight - kLeft) +
         "\" height=\"" + px(kBottom - kTop) + "\" fill=\"none\" stroke=\"black\"/>\n";
  svg += "<text x=\"" + px((kLeft + kRight) / 2) + "\" y=\"" + px(kHeight - 20) +
         "\" text-anchor=\"middle\">" + escaped(data.x_label) + "</text>\n";
  svg += "<text transform=\"translate(24 " + px((kTop + kBottom) / 2) +
         ") rotate(-90)\" text-anchor=\"middle\">" + escaped(data.y_label) + "</text>\n";
  svg += "</svg>\n";
  return svg;
}

}  // namespace spectrum
