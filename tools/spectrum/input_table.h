// Reading a signal or a saved spectrum from text.
//
// Accepted text: one row of values a line, separated by commas or else by
// spaces and tabs; '#' starts a comment; blank lines are skipped. The first
// row may be a header naming the columns (the tool's own CSV output is read
// this way). Anything else is an error naming the line.
#ifndef SPECTRUM_INPUT_TABLE_H
#define SPECTRUM_INPUT_TABLE_H

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace spectrum {

// A malformed input; the message already names the source and line.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the columns hold, as told by the header or by their count.
enum class Columns {
  kOneValue,       // no header, one value a row
  kTwoValues,      // no header, two values a row (real, imaginary)
  kSamples,        // header with an "x" column
  kComplex,        // header with "re" and "im" columns
  kRealSpectrum,   // header with "a" and "b" columns, rows k = 0, 1, ...
};

struct InputTable {
  Columns columns = Columns::kOneValue;
  std::vector<double> first;   // the one value, x, re or a
  std::vector<double> second;  // im or b; empty for one-value inputs
  // Length of the signal a real spectrum came from, from a "# samples: N"
  // comment line; 0 when there is none.
  std::int64_t declared_samples = 0;
  std::size_t first_row_line = 0;  // line of the first row of values
  std::string source;          // file name, or "<stdin>", for messages
};

// Parses `text` (the whole input). `source` names it in error messages.
InputTable parse_input_table(std::string_view text, const std::string& source);

// Reads a whole file, or standard input for "-". Throws InputError when the
// file cannot be read.
std::string read_all_text(const std::string& path);

}  // namespace spectrum

#endif  // SPECTRUM_INPUT_TABLE_H
