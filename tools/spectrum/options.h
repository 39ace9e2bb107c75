// The command line of the spectrum tool.
#ifndef SPECTRUM_OPTIONS_H
#define SPECTRUM_OPTIONS_H

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace spectrum {

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Options {
  bool help = false;
  bool real = false;                  // REALSPEC and its packed spectrum
  bool inverse = false;
  std::optional<double> rate;         // sampling rate in Hz
  std::optional<std::int64_t> length; // signal length behind a saved real spectrum
  std::string svg_path;               // empty: no plot
  std::string output_path = "-";      // "-": standard output
  std::string input_path = "-";       // "-": standard input
};

// Throws UsageError for unknown options, missing or bad option values and
// combinations that make no sense.
Options parse_options(int argc, const char* const* argv);

const char* usage_text();

}  // namespace spectrum

#endif  // SPECTRUM_OPTIONS_H
