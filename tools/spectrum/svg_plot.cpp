/*
 * Draws a magnitude spectrum by appending SVG elements to one string. render_svg first decides
 * which values are in range, converts them to levels if asked and derives both axis ranges; a
 * Canvas built from these then maps values to pixels for everything that follows. Grid, stems,
 * peak markers and frame are appended in that order, and since SVG paints in document order, later
 * parts cover earlier ones. Tick positions and the choice of peaks come from helpers that know
 * nothing of the SVG text.
 */
#include "svg_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace spectrum {
namespace {

constexpr double kWidth = 960, kHeight = 480;
constexpr double kLeft = 90, kRight = kWidth - 30, kTop = 60, kBottom = kHeight - 70;
constexpr std::size_t kMaxPeakLabels = 8;
constexpr double kPeakFloor = 0.05;        // of the largest magnitude (linear axis)
constexpr double kPeakFloorDb = 1e-3;      // -60 dB (decibel axis)
constexpr double kPeakOverMedian = 10;     // the largest of a million noise bins is ~4.4 medians
constexpr double kDbRange = 120;           // the decibel axis shows at most this much

// Works byte by byte: bytes from 0x80 up pass unchanged, so UTF-8 text survives. The cast to
// unsigned char matters for them, as a signed char would make them negative and drop them as
// control characters.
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
  // The range must be above 0 for the logarithm. A range of 2300 with target 10 gives raw 230,
  // power 100 and mantissa 2.3, hence a step of 200.
  const double raw = range / target;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  const double mantissa = raw / power;
  const double nice = mantissa < 1.5 ? 1 : mantissa < 3.5 ? 2 : mantissa < 7.5 ? 5 : 10;
  return nice * power;
}

std::vector<double> linear_ticks(double low, double high, int target, double smallest_step) {
  // With a smallest step of 1, bin axes get no fractional ticks: a range of 5 with target 10 would
  // give 0.5 and is raised to 1.
  const double step = std::max(nice_step(high - low, target), smallest_step);
  std::vector<double> out;
  // Each tick is i * step rather than a running sum, so rounding errors do not build up, and the
  // 1e-9 slack keeps a tick that falls on either end. A product of -0.0 is stored as plain 0.
  for (double i = std::ceil(low / step - 1e-9); i * step <= high + step * 1e-9; i += 1)
    out.push_back(i * step == 0 ? 0.0 : i * step);
  return out;
}

// Every whole multiple in each decade over a range of about one decade; 1,
// 2 and 5 over a few; the decades alone over more (values are log10 of the
// frequency).
std::vector<double> log_ticks(double low, double high) {
  const double decades = high - low;
  std::vector<double> multiples = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  if (decades > 1.2) multiples = {1, 2, 5};
  if (decades > 3.5) multiples = {1};
  std::vector<double> out;
  // Starts at the decade at or below the low end and filters afterwards. From 20 to 20000 (three
  // decades, so 1, 2 and 5) the candidate 10 is dropped and 20, 50, 100 and so on up to 20000
  // remain.
  for (double e = std::floor(low); e <= std::ceil(high); e += 1)
    for (const double m : multiples) {
      const double v = std::log10(m) + e;
      if (v >= low - 1e-9 && v <= high + 1e-9) out.push_back(v);
    }
  return out;
}

// Used both to measure a label and to draw it, so the space reserved fits the text. %g keeps six
// significant digits: 1234.567 becomes 1234.57.
std::string peak_label(const PlotData& data, std::size_t i) {
  return fmt("%g", data.frequency[i]) + data.frequency_unit;
}

struct Range {
  double low, high;
};

// Maps data to pixels. Both ranges need high above low, because the mapping divides by their
// difference, and on a logarithmic axis the x range is already in log10 units. Use x() for a
// frequency and x_at() for a value already on the axis, such as a tick.
class Canvas {
 public:
  Canvas(Range x, Range y, bool log_x) : x_(x), y_(y), log_x_(log_x) {}
  // Frequencies map through log10 on a logarithmic axis.
  double axis(double f) const { return log_x_ ? std::log10(f) : f; }
  double x(double f) const { return x_at(axis(f)); }
  double x_at(double axis_value) const {
    return kLeft + (axis_value - x_.low) / (x_.high - x_.low) * (kRight - kLeft);
  }
  // SVG y grows downwards, so the low end sits at kBottom. On a range of 0 to 1, the value 1 maps
  // to 60 and 0 to 410; values outside are held at the edge.
  double y(double value) const {
    const double clamped = std::clamp(value, y_.low, y_.high);
    return kBottom - (clamped - y_.low) / (y_.high - y_.low) * (kBottom - kTop);
  }
  bool shows(double f) const {
    if (log_x_ && !(f > 0)) return false;
    const double a = axis(f);
    return a >= x_.low - 1e-9 * std::fabs(x_.low) && a <= x_.high + 1e-9 * std::fabs(x_.high);
  }

 private:
  Range x_, y_;
  bool log_x_;
};

// Width of a label in pixels, near enough for 13-pixel sans-serif digits.
double label_width(const std::string& label) { return 7.5 * static_cast<double>(label.size()); }

// Takes a copy because nth_element reorders it. For an even count this is the upper of the two
// middle values: 3 for {1, 2, 3, 4}.
double median(std::vector<double> values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

struct Box {
  double left, right, top, bottom;
  bool overlaps(const Box& o) const {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
};

// Local maxima that stand out: above a fraction of the largest value and
// several times the typical (median) value, so that noise gets no labels;
// the strongest first, skipping any whose label would overlap one already
// taken, across or up and down.
std::vector<std::size_t> peaks_to_label(const PlotData& data, const std::vector<double>& drawn,
                                        const std::vector<bool>& shown, double largest,
                                        const Canvas& canvas) {
  const auto& m = data.magnitude;
  std::vector<double> finite;
  for (std::size_t i = 0; i < m.size(); ++i)
    if (shown[i] && std::isfinite(m[i])) finite.push_back(m[i]);
  // Both fractions apply to magnitudes, not to decibels. With a largest value of 10 and a median
  // of 0.02, the floor is max(0.5, 0.2) = 0.5 on a linear axis and max(0.01, 0.2) = 0.2 on a
  // decibel one.
  const double fraction = data.db_reference ? kPeakFloorDb : kPeakFloor;
  const double floor = std::max(fraction * largest, kPeakOverMedian * median(finite));

  std::vector<std::size_t> candidates;
  for (std::size_t i = 0; i < m.size(); ++i) {
    // The test against 0 matters when all values are 0, since the floor is then 0 too.
    if (!shown[i] || !std::isfinite(m[i]) || m[i] < floor || m[i] <= 0) continue;
    // Neighbours count even when they lie outside the range shown, so a slope cut off by the range
    // limit is not taken for a peak. In a run of equal values only the last can qualify: 3, 5, 5,
    // 2 yields the second 5.
    const double before = i > 0 ? m[i - 1] : 0.0;
    const double after = i + 1 < m.size() ? m[i + 1] : 0.0;
    if (!(m[i] >= before) || !(m[i] > after || !std::isfinite(after))) continue;
    candidates.push_back(i);
  }
  // Stable, so equal peaks keep their order of frequency.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [&](std::size_t p, std::size_t q) { return m[p] > m[q]; });
  std::vector<std::size_t> chosen;
  std::vector<Box> taken;
  for (const auto i : candidates) {
    if (chosen.size() == kMaxPeakLabels) break;
    const double x = canvas.x(data.frequency[i]), y = canvas.y(drawn[i]);
    // "440 Hz" has six characters, hence 45 pixels and a half width of 24.5 with the margin.
    const double half = label_width(peak_label(data, i)) / 2 + 2;
    const Box box{x - half, x + half, y - 24, y + 5};  // the label and the marker below it
    if (std::any_of(taken.begin(), taken.end(), [&](const Box& b) { return b.overlaps(box); }))
      continue;
    taken.push_back(box);
    chosen.push_back(i);
  }
  return chosen;
}

// Returns the limits in axis units, log10 on a logarithmic axis, ready for Canvas. Limits given by
// the caller replace those of the data.
Range frequency_range(const PlotData& data, const std::vector<bool>& shown) {
  double low = INFINITY, high = -INFINITY;
  for (std::size_t i = 0; i < data.frequency.size(); ++i)
    if (shown[i]) {
      low = std::min(low, data.frequency[i]);
      high = std::max(high, data.frequency[i]);
    }
  if (data.x_min) low = *data.x_min;
  if (data.x_max) high = *data.x_max;
  if (data.log_x) {
    low = low > 0 ? std::log10(low) : 0;
    high = high > 0 ? std::log10(high) : low + 1;
  }
  // With no value shown, low and high are still infinite and become 0 and 1. A single frequency
  // gets a span of 1, so that Canvas never divides by 0.
  if (!std::isfinite(low)) low = 0;
  if (!std::isfinite(high)) high = low + 1;
  if (!(high > low)) high = low + 1;
  // A little room at both ends keeps the end stems clear of the frame, when
  // the range is the data's own.
  const double padding = data.log_x ? 0 : 0.015 * (high - low);
  // Only an end the caller left open is padded: data from 0 to 1000 gives -15 to 1015.
  if (!data.x_min) low -= padding;
  if (!data.x_max) high += padding;
  return {low, high};
}

}  // namespace

// Tries 0, 1, 2, ... decimals until every label reads back as its tick, within 1e-9 of the
// largest. For 0, 0.25 and 0.5 that takes two: 0.00, 0.25, 0.50. The cap of nine ends the search
// for ticks such as thirds.
std::vector<std::string> tick_labels(const std::vector<double>& ticks) {
  double largest = 0;
  for (const double t : ticks) largest = std::max(largest, std::fabs(t));
  const bool exponent = largest >= 1e6;
  for (int digits = 0;; ++digits) {
    std::vector<std::string> labels;
    bool exact = true;
    for (const double t : ticks) {
      labels.push_back(fmt(exponent ? ("%." + std::to_string(digits) + "e").c_str()
                                    : ("%." + std::to_string(digits) + "f").c_str(),
                           t));
      if (std::fabs(std::strtod(labels.back().c_str(), nullptr) - t) > 1e-9 * largest)
        exact = false;
    }
    if (exact || digits == 9) {
      // A label made only of these characters is a zero, perhaps with a minus sign left by
      // rounding; it is printed again as a plain 0 in the same format.
      for (auto& label : labels)
        if (label == "-0" || label.find_first_not_of("-0.e+") == std::string::npos)
          label = exponent ? fmt(("%." + std::to_string(digits) + "e").c_str(), 0.0)
                           : fmt(("%." + std::to_string(digits) + "f").c_str(), 0.0);
      return labels;
    }
  }
}

// Expects frequency and magnitude to have the same length, since one index serves both, and
// frequencies in ascending order for the merging of stems.
std::string render_svg(const PlotData& data) {
  const auto& f = data.frequency;
  const auto& m = data.magnitude;
  std::vector<bool> shown(f.size());
  for (std::size_t i = 0; i < f.size(); ++i)
    shown[i] = std::isfinite(f[i]) && (!data.log_x || f[i] > 0) &&
               (!data.x_min || f[i] >= *data.x_min) && (!data.x_max || f[i] <= *data.x_max);

  // What is drawn: magnitudes, or levels in dB.
  std::vector<double> drawn(m.size());
  double largest = 0, top = -INFINITY, bottom = INFINITY;
  bool any_finite = false;
  for (std::size_t i = 0; i < m.size(); ++i) {
    drawn[i] = data.db_reference ? 20 * std::log10(m[i] / *data.db_reference) : m[i];
    if (!shown[i] || !std::isfinite(m[i])) continue;
    // Kept apart from top because the peak search compares magnitudes even when levels are drawn.
    // A magnitude of 0 is finite here, but its level of -inf must not reach the axis range.
    largest = std::max(largest, m[i]);
    if (std::isfinite(drawn[i])) {
      any_finite = true;
      top = std::max(top, drawn[i]);
      bottom = std::min(bottom, drawn[i]);
    }
  }
  Range y{0, largest > 0 ? largest * 1.12 : 1.0};  // room for the peak labels
  if (data.db_reference) {
    if (!any_finite) top = 0, bottom = -kDbRange;
    // Leaves at least 10 dB above the strongest level for peak labels. Levels from -87 to -3.2
    // give an axis from -90 to 10; a lowest level of -300 would stop at -110.
    y.high = std::ceil(top / 10) * 10 + 10;
    y.low = std::max(std::floor(bottom / 10) * 10, y.high - kDbRange);
    if (!(y.high > y.low)) y.low = y.high - 10;
  }
  const Range x = frequency_range(data, shown);
  const Canvas canvas(x, y, data.log_x);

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
  // Collected apart and appended after the grid group is closed, so that the text does not inherit
  // the group's pale stroke.
  std::string labels;
  const std::vector<double> x_ticks =
      data.log_x ? log_ticks(x.low, x.high)
                 : linear_ticks(x.low, x.high, 10, data.x_counts_bins ? 1.0 : 0.0);
  std::vector<double> x_tick_values;
  // Logarithmic ticks are exponents, while the labels show frequencies: 2 becomes 100.
  for (const double t : x_ticks) x_tick_values.push_back(data.log_x ? std::pow(10.0, t) : t);
  const auto x_tick_text = tick_labels(x_tick_values);
  for (std::size_t i = 0; i < x_ticks.size(); ++i) {
    // x_at, as ticks are already axis values; x would take the logarithm a second time.
    const std::string xs = px(canvas.x_at(x_ticks[i]));
    svg += "<line x1=\"" + xs + "\" y1=\"" + px(kTop) + "\" x2=\"" + xs + "\" y2=\"" + px(kBottom) + "\"/>\n";
    labels += "<line x1=\"" + xs + "\" y1=\"" + px(kBottom) + "\" x2=\"" + xs + "\" y2=\"" +
              px(kBottom + 6) + "\" stroke=\"black\"/>\n";
    labels += "<text x=\"" + xs + "\" y=\"" + px(kBottom + 22) + "\" text-anchor=\"middle\">" +
              x_tick_text[i] + "</text>\n";
  }
  const std::vector<double> y_ticks = linear_ticks(y.low, y.high, 6, 0.0);
  const auto y_tick_text = tick_labels(y_ticks);
  for (std::size_t i = 0; i < y_ticks.size(); ++i) {
    const std::string ys = px(canvas.y(y_ticks[i]));
    svg += "<line x1=\"" + px(kLeft) + "\" y1=\"" + ys + "\" x2=\"" + px(kRight) + "\" y2=\"" + ys + "\"/>\n";
    labels += "<line x1=\"" + px(kLeft - 6) + "\" y1=\"" + ys + "\" x2=\"" + px(kLeft) + "\" y2=\"" +
              ys + "\" stroke=\"black\"/>\n";
    labels += "<text x=\"" + px(kLeft - 10) + "\" y=\"" + px(canvas.y(y_ticks[i]) + 4) +
              "\" text-anchor=\"end\">" + y_tick_text[i] + "</text>\n";
  }
  svg += "</g>\n" + labels;

  // Stems from the bottom of the level axis: one per value, or the largest
  // value per pixel column when there are more values than columns, so that
  // no peak is lost.
  svg += "<path fill=\"none\" stroke=\"#1f5fa8\" stroke-width=\"1.5\" d=\"";
  std::size_t shown_count = 0;
  for (const bool s : shown) shown_count += s;
  // The plot is 840 pixels wide, so merging starts above 420 values, when stems would be less than
  // two pixels apart on average.
  const bool per_column = static_cast<double>(shown_count) > (kRight - kLeft) / 2;
  // NAN differs from every position, so the first value opens a column, and the top of -INFINITY
  // keeps that initial empty column from being drawn.
  double column_x = NAN, column_top = -INFINITY;
  auto emit = [&](double xs, double value) {
    // A value at or below the bottom of the axis, such as a magnitude of 0 on a linear one, gets
    // no stem.
    if (value > y.low) svg += "M" + px(xs) + " " + px(kBottom) + "V" + px(canvas.y(value));
  };
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (!shown[i] || !std::isfinite(drawn[i])) continue;
    double xs = canvas.x(f[i]);
    if (!per_column) {
      emit(xs, drawn[i]);
      continue;
    }
    xs = std::round(xs);
    // A column is drawn as soon as the position changes, which relies on ascending frequencies.
    if (xs != column_x) {
      if (column_top > -INFINITY) emit(column_x, column_top);
      column_x = xs;
      column_top = -INFINITY;
    }
    column_top = std::max(column_top, drawn[i]);
  }
  // The loop draws a column only when the next one begins, so the last is left for here.
  if (per_column && column_top > -INFINITY) emit(column_x, column_top);
  svg += "\"/>\n";

  // Peaks, marked and labelled with their frequency.
  for (const auto i : peaks_to_label(data, drawn, shown, largest, canvas)) {
    const double xs = canvas.x(f[i]), ys = canvas.y(drawn[i]);
    svg += "<circle cx=\"" + px(xs) + "\" cy=\"" + px(ys) + "\" r=\"4\" fill=\"#d62728\"/>\n";
    svg += "<text x=\"" + px(xs) + "\" y=\"" + px(ys - 9) + "\" text-anchor=\"middle\" fill=\"#d62728\">" +
           escaped(peak_label(data, i)) + "</text>\n";
  }
  // An empty plot says why: either no value lies in the range, or those that do have no finite
  // level.
  if (!any_finite)
    svg += "<text x=\"" + px((kLeft + kRight) / 2) + "\" y=\"" + px((kTop + kBottom) / 2) +
           "\" text-anchor=\"middle\" fill=\"#d62728\">" +
           (shown_count == 0 ? std::string("no values in the frequency range shown")
                             : "nothing to draw: none of the " + std::to_string(shown_count) +
                                   " values shown is finite" +
                                   (data.db_reference ? " (a level of 0 is -inf dB)" : "")) +
           "</text>\n";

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
