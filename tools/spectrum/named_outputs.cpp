/*
 * Resolves the CSV name first and the plot name second, opening neither, and rejects two names
 * that same_file matches; an empty svg_path leaves svg unset.
 */
#include "named_outputs.h"

#include "options.h"

namespace spectrum {

OutputTargets resolve_outputs(const std::string& csv_path, const std::string& svg_path) {
  OutputTargets targets{resolve_output(csv_path), std::nullopt};
  if (!svg_path.empty()) {
    targets.svg = resolve_output(svg_path);
    if (same_file(*targets.svg, targets.csv))
      throw UsageError("--svg " + output_name(svg_path) + " and --output " +
                       output_name(csv_path) + " name the same file");
  }
  return targets;
}

}  // namespace spectrum
