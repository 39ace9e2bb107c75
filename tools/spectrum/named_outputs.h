// The CSV and the plot: where they go, and writing them so that no file is
// replaced until both are complete.
#ifndef SPECTRUM_NAMED_OUTPUTS_H
#define SPECTRUM_NAMED_OUTPUTS_H

#include <memory>
#include <optional>
#include <string>

#include "output_file.h"
#include "output_target.h"

namespace spectrum {

struct OutputTargets {
  OutputTarget csv;
  std::optional<OutputTarget> svg;
};

// Settled before the input is read, so that an output that cannot be written
// is reported at once. Throws OutputError, or UsageError when both name one
// file.
OutputTargets resolve_outputs(const std::string& csv_path, const std::string& svg_path);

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

}  // namespace spectrum

#endif  // SPECTRUM_NAMED_OUTPUTS_H
