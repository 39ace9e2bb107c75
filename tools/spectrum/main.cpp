// spectrum: the discrete Fourier transform of a signal in a text file, as CSV
// and optionally as an SVG plot, computed by cplxspec and realspec.
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "frequency.h"
#include "input_table.h"
#include "library_calls.h"
#include "options.h"
#include "output_file.h"
#include "real_spectrum_rows.h"
#include "spectrum_csv.h"
#include "svg_plot.h"
#include "transform_cost.h"

namespace spectrum {
namespace {

struct ComplexValues {
  std::vector<double> re, im;
};

[[noreturn]] void refuse(const InputTable& table, const std::string& message) {
  throw InputError(table.source + ": " + message);
}

std::string at_first_row(const InputTable& table) {
  return "line " + std::to_string(table.first_row_line) + ": ";
}

void require_transformable(const InputTable& table, std::size_t n) {
  if (n < 2)
    refuse(table, std::to_string(n) + (n == 1 ? " value" : " values") +
                      "; a transform needs at least 2");
}

void warn_if_slow(std::size_t n) {
  const std::string warning = slow_length_warning(static_cast<std::int64_t>(n));
  if (!warning.empty()) std::fprintf(stderr, "spectrum: %s\n", warning.c_str());
}

ComplexValues complex_input(InputTable& table) {
  if (table.columns == Columns::kRealSpectrum)
    refuse(table, "the columns a and b hold a real spectrum; read it with --real --inverse");
  ComplexValues values{std::move(table.first), std::move(table.second)};
  if (values.im.empty()) values.im.assign(values.re.size(), 0.0);
  require_transformable(table, values.re.size());
  return values;
}

std::vector<double> real_samples(InputTable& table) {
  switch (table.columns) {
    case Columns::kTwoValues:
      refuse(table, at_first_row(table) +
                        "two values a line, but --real transforms real samples, one value a line");
    case Columns::kComplex:
      refuse(table, "the columns re and im hold complex values, but --real transforms real "
                    "samples (one value a line, or a column x)");
    case Columns::kRealSpectrum:
      refuse(table, "the columns a and b hold a real spectrum; add --inverse to rebuild the signal");
    default:
      break;
  }
  require_transformable(table, table.first.size());
  return std::move(table.first);
}

// The packed array the inverse real transform reads: given directly (one
// value a line, in the library's layout) or as the a, b rows the tool writes.
std::vector<double> packed_spectrum(InputTable& table, const Options& options) {
  switch (table.columns) {
    case Columns::kTwoValues:
      refuse(table, at_first_row(table) +
                        "two values a line; --real --inverse reads the packed spectrum, one "
                        "value a line, or the columns a and b");
    case Columns::kComplex:
      refuse(table, "the columns re and im hold a complex spectrum; read it without --real");
    case Columns::kRealSpectrum:
      break;
    default:
      require_transformable(table, table.first.size());
      return std::move(table.first);
  }

  std::int64_t n = table.declared_samples;
  if (options.length) {
    if (n != 0 && n != *options.length)
      refuse(table, "--length " + std::to_string(*options.length) + " contradicts the \"# samples: " +
                        std::to_string(n) + "\" line");
    n = *options.length;
  }
  const std::size_t rows = table.first.size();
  if (n == 0)
    refuse(table, "cannot tell whether " + std::to_string(rows) + " rows of a and b come from " +
                      std::to_string(2 * rows - 2) + " or " + std::to_string(2 * rows - 1) +
                      " samples; give --length (the tool's own CSV has a \"# samples: N\" line)");
  require_transformable(table, static_cast<std::size_t>(n));
  if (static_cast<std::int64_t>(rows) != n / 2 + 1)
    refuse(table, std::to_string(rows) + " rows of a and b, but a spectrum of " + std::to_string(n) +
                      " samples has " + std::to_string(n / 2 + 1) + " (k = 0 to " +
                      std::to_string(n / 2) + ")");
  return pack_rows(RealSpectrumRows{std::move(table.first), std::move(table.second)},
                   static_cast<std::size_t>(n));
}

PlotData plot_labels(const Options& options, const InputTable& table, std::size_t n) {
  PlotData plot;
  const std::string name = table.source;
  plot.title = "Magnitude spectrum of " + name + " (N = " + std::to_string(n) +
               (options.real ? ", real transform)" : ", complex transform)");
  plot.x_label = options.rate ? "frequency (Hz)" : "frequency (cycles per N samples)";
  plot.frequency_unit = options.rate ? " Hz" : "";
  plot.y_label = options.real ? "magnitude \u221A(a\u00B2 + b\u00B2) = 2|X[k]|"
                              : "magnitude |X[k]|";
  return plot;
}

double plot_frequency(double bin, std::size_t n, const Options& options) {
  return options.rate ? bin_to_hz(bin, n, *options.rate) : bin;
}

std::string complex_plot(const ComplexValues& spectrum, const Options& options,
                         const InputTable& table) {
  const std::size_t n = spectrum.re.size();
  PlotData plot = plot_labels(options, table, n);
  // Negative frequencies first, so that the axis runs from -rate/2 to rate/2.
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t k = (i + n / 2 + 1) % n;
    plot.frequency.push_back(plot_frequency(signed_bin(k, n), n, options));
    plot.magnitude.push_back(std::hypot(spectrum.re[k], spectrum.im[k]));
  }
  return render_svg(plot);
}

std::string real_plot(const RealSpectrumRows& rows, std::size_t n, const Options& options,
                      const InputTable& table) {
  PlotData plot = plot_labels(options, table, n);
  for (std::size_t k = 0; k < rows.a.size(); ++k) {
    plot.frequency.push_back(plot_frequency(static_cast<double>(k), n, options));
    plot.magnitude.push_back(std::hypot(rows.a[k], rows.b[k]));
  }
  return render_svg(plot);
}

void run(const Options& options) {
  InputTable table = parse_input_table(read_all_text(options.input_path),
                                       options.input_path == "-" ? "<stdin>" : options.input_path);
  std::string svg;
  auto write_outputs = [&](auto write_csv) {
    // Both files are complete before either takes its name.
    std::unique_ptr<OutputFile> plot_file;
    if (!options.svg_path.empty()) {
      plot_file = std::make_unique<OutputFile>(options.svg_path);
      plot_file->write(svg);
    }
    OutputFile csv(options.output_path);
    write_csv(csv);
    if (plot_file) plot_file->commit();
    csv.commit();
  };

  if (!options.real) {
    ComplexValues values = complex_input(table);
    warn_if_slow(values.re.size());
    const auto direction = options.inverse ? Direction::kInverse : Direction::kForward;
    run_complex_transform(values.re, values.im, direction);
    if (options.inverse) {
      write_outputs([&](OutputFile& out) { write_complex_signal(out, values.re, values.im, options.rate); });
      return;
    }
    if (!options.svg_path.empty()) svg = complex_plot(values, options, table);
    write_outputs([&](OutputFile& out) { write_complex_spectrum(out, values.re, values.im, options.rate); });
    return;
  }

  if (options.inverse) {
    std::vector<double> x = packed_spectrum(table, options);
    warn_if_slow(x.size());
    run_real_transform(x, Direction::kInverse);
    write_outputs([&](OutputFile& out) { write_real_signal(out, x, options.rate); });
    return;
  }
  std::vector<double> x = real_samples(table);
  const std::size_t n = x.size();
  warn_if_slow(n);
  run_real_transform(x, Direction::kForward);
  const RealSpectrumRows rows = unpack_rows(x);
  if (!options.svg_path.empty()) svg = real_plot(rows, n, options, table);
  write_outputs([&](OutputFile& out) { write_real_spectrum(out, rows, n, options.rate); });
}

}  // namespace
}  // namespace spectrum

int main(int argc, char** argv) {
  using namespace spectrum;
  try {
    const Options options = parse_options(argc, argv);
    if (options.help) {
      std::fputs(usage_text(), stdout);
      return 0;
    }
    run(options);
    return 0;
  } catch (const UsageError& e) {
    std::fprintf(stderr, "spectrum: %s\nTry 'spectrum --help' for more information.\n", e.what());
    return 2;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "spectrum: out of memory\n");
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "spectrum: %s\n", e.what());
    return 1;
  }
}
