// The command line of the spectrum tool.
#ifndef SPECTRUM_OPTIONS_H
#define SPECTRUM_OPTIONS_H

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "window.h"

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
  std::optional<std::string> column;  // a header name or a 1-based position
  std::optional<std::int64_t> channel;  // 1-based, of an audio file
  WindowKind window = WindowKind::kNone;
  bool db = false;                      // a level_db column, a dB plot
  std::optional<std::int64_t> segment;  // Welch's average over segments of this length
  std::optional<double> overlap;        // fraction of a segment, [0, 1)
  // --pad-to / --trim-to: a length, or 0 for the nearest one whose prime
  // factors are at most 7.
  std::optional<std::int64_t> pad_to, trim_to;
  std::optional<double> fmin, fmax;     // the plot's frequency range
  bool log_frequency = false;
};

// Throws UsageError for unknown options, missing or bad option values and
// combinations that make no sense.
Options parse_options(int argc, const char* const* argv);

const char* usage_text();

}  // namespace spectrum

#endif  // SPECTRUM_OPTIONS_H
