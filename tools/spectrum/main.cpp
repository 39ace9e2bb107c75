// spectrum: the discrete Fourier transform of a signal in a text file, as CSV
// and optionally as an SVG plot, computed by cplxspec and realspec.
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "input_table.h"
#include "library_calls.h"
#include "options.h"
#include "output_file.h"
#include "real_spectrum_rows.h"
#include "spectrum_csv.h"
#include "spectrum_plots.h"
#include "transform_cost.h"
#include "transform_input.h"

namespace spectrum {
namespace {

void warn_if_slow(std::size_t n) {
  const std::string warning = slow_length_warning(static_cast<std::int64_t>(n));
  if (!warning.empty()) std::fprintf(stderr, "spectrum: %s\n", warning.c_str());
}

// Writes the plot (when asked for) and the CSV. Every check has passed by
// now; named files appear only once both are complete.
template <typename WriteCsv>
void write_outputs(const Options& options, const std::string& svg, WriteCsv write_csv) {
  std::unique_ptr<OutputFile> plot_file;
  if (!options.svg_path.empty()) {
    plot_file = std::make_unique<OutputFile>(options.svg_path);
    plot_file->write(svg);
  }
  OutputFile csv(options.output_path);
  write_csv(csv);
  if (plot_file) plot_file->commit();
  csv.commit();
}

void run_complex(InputTable& table, const Options& options) {
  ComplexValues values = complex_values(table);
  warn_if_slow(values.re.size());
  run_complex_transform(values.re, values.im,
                        options.inverse ? Direction::kInverse : Direction::kForward);
  if (options.inverse) {
    write_outputs(options, "", [&](OutputFile& out) {
      write_complex_signal(out, values.re, values.im, options.rate);
    });
    return;
  }
  const std::string svg =
      options.svg_path.empty() ? "" : complex_spectrum_svg(values, table.source, options.rate);
  write_outputs(options, svg, [&](OutputFile& out) {
    write_complex_spectrum(out, values.re, values.im, options.rate);
  });
}

void run_real(InputTable& table, const Options& options) {
  if (options.inverse) {
    std::vector<double> x = packed_spectrum(table, options.length);
    warn_if_slow(x.size());
    run_real_transform(x, Direction::kInverse);
    write_outputs(options, "", [&](OutputFile& out) { write_real_signal(out, x, options.rate); });
    return;
  }
  std::vector<double> x = real_samples(table);
  const std::size_t n = x.size();
  warn_if_slow(n);
  run_real_transform(x, Direction::kForward);
  const RealSpectrumRows rows = unpack_rows(x);
  const std::string svg =
      options.svg_path.empty() ? "" : real_spectrum_svg(rows, n, table.source, options.rate);
  write_outputs(options, svg, [&](OutputFile& out) {
    write_real_spectrum(out, rows, n, options.rate);
  });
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
    const std::string source = options.input_path == "-" ? "<stdin>" : options.input_path;
    InputTable table = parse_input_table(read_all_text(options.input_path), source);
    if (options.real)
      run_real(table, options);
    else
      run_complex(table, options);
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
