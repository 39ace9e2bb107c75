// Reading a signal or a saved spectrum from text.
//
// Accepted text: one row of values a line; a line whose first character
// (after blanks) is '#' is a comment, unless it starts with a spreadsheet's
// error value (#N/A, #VALUE!, ...), which is a cell; blank lines are
// skipped. The first row decides how fields are separated: by ';' if it has
// one (numbers may then use a decimal comma), else by ',', else by tabs (a
// spreadsheet's tab export: two tabs in a row leave an empty cell), else by
// runs of spaces. A field may be in double quotes ("" inside is a quote).
// The first row may be a header naming the columns (the tool's own CSV
// output, or a spreadsheet's "Time (s)","Voltage (V)"). Every cell the
// transform reads must be a number; anything else is an error naming the
// line and the column.
//
// A file from sox's .dat writer (a "; Sample Rate R" line first) is read as
// audio: the rate from that line, a time column, then one column a channel.
#ifndef SPECTRUM_INPUT_TABLE_H
#define SPECTRUM_INPUT_TABLE_H

#include <cstdint>
#include <optional>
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

// What the columns hold, as told by the header, by their count, or by the
// column the user picked.
enum class Columns {
  kOneValue,       // no header, one value a row
  kTwoValues,      // no header, two values a row (real, imaginary)
  kSamples,        // header with an "x" column, a picked column, or audio
  kComplex,        // header with "re" and "im" columns
  kRealSpectrum,   // header with "a" and "b" columns, rows k = 0, 1, ...
};

// Which values to take, from the command line.
struct ColumnChoice {
  std::optional<std::string> column;    // --column: a header name, or 1-based position
  std::optional<std::int64_t> channel;  // --channel: 1-based, audio and sox .dat only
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
  std::optional<double> rate;  // the sampling rate the file itself gives (audio)
  std::string description;     // what was read, for the CSV's header comment; may be empty
};

// Parses `text` (the whole input). `source` names it in error messages.
InputTable parse_input_table(std::string_view text, const std::string& source,
                             const ColumnChoice& choice = {});

// Reads a whole file, or standard input for "-". Throws InputError when the
// file cannot be read.
std::string read_all_text(const std::string& path);

}  // namespace spectrum

#endif  // SPECTRUM_INPUT_TABLE_H
