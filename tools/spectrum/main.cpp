// spectrum: the discrete Fourier transform of a signal in a text file, as CSV
// and optionally as an SVG plot, computed by cplxspec and realspec.
#include <cstdio>
#include <memory>
#include <optional>
#include <new>
#include <string>
#include <vector>

#include "input_table.h"
#include "library_calls.h"
#include "options.h"
#include "output_file.h"
#include "output_target.h"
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

struct OutputTargets {
  OutputTarget csv;
  std::optional<OutputTarget> svg;
};

// Settled before the input is read, so that an output that cannot be written
// is reported at once.
OutputTargets resolve_outputs(const Options& options) {
  OutputTargets targets{resolve_output(options.output_path), std::nullopt};
  if (!options.svg_path.empty()) {
    targets.svg = resolve_output(options.svg_path);
    if (same_file(*targets.svg, targets.csv))
      throw UsageError("--svg " + output_name(options.svg_path) + " and --output " +
                       output_name(options.output_path) + " name the same file");
  }
  return targets;
}

// Writes the plot (when asked for) and the CSV. Every check on the input has
// passed by now; no file is replaced until both are complete.
template <typename WriteCsv>
void write_outputs(const OutputTargets& targets, const std::string& svg, WriteCsv write_csv) {
  std::unique_ptr<OutputFile> plot_file;
  if (targets.svg) plot_file = std::make_unique<OutputFile>(*targets.svg);
  OutputFile csv(targets.csv);
  if (plot_file) plot_file->write(svg);
  write_csv(csv);
  if (plot_file) plot_file->finish();
  csv.finish();
  if (plot_file) plot_file->commit();
  csv.commit();
}

void run_complex(InputTable& table, const Options& options, const OutputTargets& targets) {
  ComplexValues values = complex_values(table);
  warn_if_slow(values.re.size());
  run_complex_transform(values.re, values.im,
                        options.inverse ? Direction::kInverse : Direction::kForward);
  if (options.inverse) {
    write_outputs(targets, "", [&](OutputFile& out) {
      write_complex_signal(out, values.re, values.im, options.rate);
    });
    return;
  }
  const std::string svg =
      options.svg_path.empty() ? "" : complex_spectrum_svg(values, table.source, options.rate);
  write_outputs(targets, svg, [&](OutputFile& out) {
    write_complex_spectrum(out, values.re, values.im, options.rate);
  });
}

void run_real(InputTable& table, const Options& options, const OutputTargets& targets) {
  if (options.inverse) {
    std::vector<double> x = packed_spectrum(table, options.length);
    warn_if_slow(x.size());
    run_real_transform(x, Direction::kInverse);
    write_outputs(targets, "", [&](OutputFile& out) { write_real_signal(out, x, options.rate); });
    return;
  }
  std::vector<double> x = real_samples(table);
  const std::size_t n = x.size();
  warn_if_slow(n);
  run_real_transform(x, Direction::kForward);
  const RealSpectrumRows rows = unpack_rows(x);
  const std::string svg =
      options.svg_path.empty() ? "" : real_spectrum_svg(rows, n, table.source, options.rate);
  write_outputs(targets, svg, [&](OutputFile& out) {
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
      finish_standard_output();
      return 0;
    }
    const OutputTargets targets = resolve_outputs(options);
    const std::string source = options.input_path == "-" ? "<stdin>" : options.input_path;
    InputTable table = parse_input_table(read_all_text(options.input_path), source);
    if (options.real)
      run_real(table, options, targets);
    else
      run_complex(table, options, targets);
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
