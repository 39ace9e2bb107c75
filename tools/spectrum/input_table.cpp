/*
 * Reads a file or standard input into memory and parses text into an InputTable in one pass over
 * its lines. The first row that is not blank or a comment fixes the separator and the Layout,
 * either from header names or from the number of fields; later rows are split the same way and
 * must have the same width. Cells are converted and appended to the table's one or two value
 * columns. Problems are thrown as InputError, with the line number where there is one. Fields are
 * views into the text, which must therefore stay alive during parsing.
 */
#include "input_table.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sys/stat.h>

#include "quoted_text.h"

namespace spectrum {
namespace {

// Includes the carriage return, so CRLF line ends disappear when a line is trimmed.
constexpr std::string_view kBlanks = " \t\r\f\v";

std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(kBlanks);
  return s.substr(first, last - first + 1);
}

bool starts_with(std::string_view s, std::string_view prefix) {
  // substr stops at the end of s, so a text shorter than the prefix compares unequal instead of
  // reading past it.
  return s.substr(0, prefix.size()) == prefix;
}

// Reports problems as "source:line: message".
class Reporter {
 public:
  explicit Reporter(const std::string& source) : source_(escaped_text(source)) {}
  // Being noreturn, it lets value-returning functions such as picked_column end in a call to it.
  [[noreturn]] void fail(std::size_t line, const std::string& message) const {
    throw InputError(source_ + ":" + std::to_string(line) + ": " + message);
  }
  [[noreturn]] void fail(const std::string& message) const {
    throw InputError(source_ + ": " + message);
  }

 private:
  std::string source_;
};

enum class Separator { kSemicolon, kComma, kTab, kBlanks };

struct Field {
  std::string_view text;  // without the quotes of a quoted field
  bool quoted = false;
};

// Position of the first `c` outside double quotes, or npos.
std::size_t find_unquoted(std::string_view s, char c) {
  bool in_quotes = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A doubled quote inside a quoted field flips the state twice, so the field stays open across
    // it.
    if (s[i] == '"') in_quotes = !in_quotes;
    else if (s[i] == c && !in_quotes) return i;
  }
  return std::string_view::npos;
}

Separator separator_of(std::string_view first_row) {
  // The semicolon is tried before the comma so that "1,5;2,5" is read as two numbers with decimal
  // commas, not as three comma-separated fields.
  if (find_unquoted(first_row, ';') != std::string_view::npos) return Separator::kSemicolon;
  if (find_unquoted(first_row, ',') != std::string_view::npos) return Separator::kComma;
  if (find_unquoted(first_row, '\t') != std::string_view::npos) return Separator::kTab;
  return Separator::kBlanks;
}

// Blanks outside the quotes are dropped and those inside are kept. Doubled quotes stay as written;
// header_name undoes them where a name is needed.
Field unquote(std::string_view field) {
  field = trim(field);
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
    return {field.substr(1, field.size() - 2), true};
  return {field, false};
}

std::vector<Field> split_fields(std::string_view content, Separator separator) {
  std::vector<Field> fields;
  // A run of blanks counts as one separator, so this branch gives no field for a gap. With the
  // other separators each one counts: "1,,2" has three fields, the middle one empty.
  if (separator == Separator::kBlanks) {
    std::size_t pos = 0;
    while ((pos = content.find_first_not_of(kBlanks, pos)) != std::string_view::npos) {
      std::size_t end = pos;
      bool in_quotes = false;
      // A blank inside quotes does not end the field, so a quoted name of several words stays
      // whole.
      while (end < content.size() &&
             (in_quotes || kBlanks.find(content[end]) == std::string_view::npos)) {
        if (content[end] == '"') in_quotes = !in_quotes;
        ++end;
      }
      fields.push_back(unquote(content.substr(pos, end - pos)));
      pos = end;
    }
    return fields;
  }
  const char c = separator == Separator::kSemicolon ? ';' : separator == Separator::kComma ? ',' : '\t';
  std::size_t start = 0;
  while (true) {
    const auto rest = content.substr(start);
    const auto at = find_unquoted(rest, c);
    // For the last field, at is npos and substr takes all that is left, so a trailing separator
    // yields a final empty field.
    fields.push_back(unquote(rest.substr(0, at)));
    if (at == std::string_view::npos) break;
    start += at + 1;
  }
  return fields;
}

// A header name with the doubled quotes of a quoted field undone.
std::string header_name(const Field& field) {
  std::string name(field.text);
  // The step past the kept quote stops it from pairing again: four quotes in a row become two, not
  // one.
  if (field.quoted)
    for (std::size_t at = 0; (at = name.find("\"\"", at)) != std::string::npos; ++at)
      name.erase(at, 1);
  return name;
}

// Out of range is kept apart from malformed so that 1e999 gets its own message and is not mistaken
// for a header name.
enum class Parsed { kNumber, kNotANumber, kOutOfRange };

// Decimal numbers as C's strtod reads them (with "inf" and "nan"), correctly
// rounded, so that every value the tool prints reads back to the same double.
Parsed parse_number(std::string_view token, double& value) {
  // from_chars does not accept a leading plus sign, so one is removed first.
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  if (token.empty() || token.front() == '+' || token.front() == ' ')
    return Parsed::kNotANumber;
  const auto result = std::from_chars(token.data(), token.data() + token.size(),
                                      value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) return Parsed::kOutOfRange;
  // The whole token must be used up; "12abc" stops after 12 and is refused.
  if (result.ec != std::errc() || result.ptr != token.data() + token.size())
    return Parsed::kNotANumber;
  return Parsed::kNumber;
}

// Where ',' does not separate fields, "1,5" is one and a half.
Parsed parse_cell(std::string_view token, Separator separator, double& value) {
  // Only a lone comma with no point beside it is taken as a decimal comma: "1,234" reads as 1.234,
  // while "1,234.5" and "1,2,3" go on unchanged and are refused as numbers.
  const auto comma = token.find(',');
  if (separator == Separator::kComma || comma == std::string_view::npos ||
      token.find(',', comma + 1) != std::string_view::npos ||
      token.find('.') != std::string_view::npos || token.size() > 64)
    return parse_number(token, value);
  // The token is a view of read-only text, so the comma is replaced in a copy; the length test
  // above keeps that copy within the buffer.
  char buffer[64];
  token.copy(buffer, token.size());
  buffer[comma] = '.';
  return parse_number(std::string_view(buffer, token.size()), value);
}

// The error values spreadsheets write into a cell they could not compute.
bool is_spreadsheet_error(std::string_view line) {
  // These values begin with '#', like comments. Without this test such a row would be skipped
  // silently and the series would come out shorter.
  for (const std::string_view e : {"#N/A", "#VALUE!", "#DIV/0!", "#REF!", "#NAME?", "#NUM!",
                                   "#NULL!", "#SPILL!", "#CALC!", "#GETTING_DATA"}) {
    if (!starts_with(line, e)) continue;
    const auto rest = trim(line.substr(e.size()));
    // The error must end where a cell could end: "#N/A,3" is a failed cell, but "#N/Also" is a
    // comment. The index into line is valid because rest is not empty here.
    if (rest.empty() || rest.front() == ',' || rest.front() == ';' || rest.front() == '"' ||
        kBlanks.find(line[e.size()]) != std::string_view::npos)
      return true;
  }
  return false;
}

bool looks_like_name(const Field& field) {
  // An empty first cell suggests a header only when it was written as a pair of quotes.
  if (field.text.empty()) return field.quoted;
  const unsigned char c = static_cast<unsigned char>(field.text.front());
  return field.quoted || std::isalpha(c) || c == '_';
}

std::string lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char matters because tolower is undefined for negative values other than
  // EOF, which bytes outside ASCII may be.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The columns a row's values come from.
struct Layout {
  Columns columns = Columns::kOneValue;
  std::size_t width = 0;                 // fields a row must have
  std::size_t first = 0;                 // column of the one value, x, re or a
  std::optional<std::size_t> second;     // column of im or b
  std::optional<std::size_t> index;      // column of index, checked per row
  std::vector<std::string> names;        // from the header; empty without one
  // Lines count from 1, so 0 means that there is no header.
  std::size_t header_line = 0;
};

std::string list_names(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + quoted(names[i]);
  return out;
}

// A column the user picked, by position or by header name.
std::size_t picked_column(const std::string& column, const Layout& layout, std::size_t line,
                          const Reporter& reporter) {
  // The layout's width and names must already be filled in. The result counts from 0, while the
  // user's position counts from 1.
  std::size_t position = 0;
  const auto result = std::from_chars(column.data(), column.data() + column.size(), position);
  // Text made up entirely of digits is a position, even if a header has a column of that name;
  // "2nd" goes on to the search by name.
  if (result.ec == std::errc() && result.ptr == column.data() + column.size()) {
    if (position < 1 || position > layout.width)
      reporter.fail(line, "--column " + column + ", but the " +
                              (layout.names.empty() ? "first row has " : "header names ") +
                              std::to_string(layout.width) +
                              (layout.width == 1 ? " column" : " columns"));
    return position - 1;
  }
  if (layout.names.empty())
    reporter.fail(line, "--column " + quoted(column) +
                            " names a column, but the input has no header line; give its "
                            "position (--column 1 is the first)");
  // An exact match anywhere wins over one that ignores case: with the names "Re" and "re", asking
  // for "re" gives the second and "RE" the first.
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t i = 0; i < layout.names.size(); ++i)
      if (pass == 0 ? layout.names[i] == column : lower(layout.names[i]) == lower(column))
        return i;
  reporter.fail(layout.header_line, "no column " + quoted(column) + "; the header names " +
                                        list_names(layout.names));
}

// The x, re and im, or a and b columns of a header.
void known_columns(Layout& layout, std::size_t line, const Reporter& reporter) {
  std::optional<std::size_t> x, re, im, a, b;
  for (std::size_t i = 0; i < layout.names.size(); ++i) {
    const std::string name = lower(layout.names[i]);
    std::optional<std::size_t>* slot = nullptr;
    if (name == "x") slot = &x;
    else if (name == "re") slot = &re;
    else if (name == "im") slot = &im;
    else if (name == "a") slot = &a;
    else if (name == "b") slot = &b;
    else if (name == "index") slot = &layout.index;
    if (slot == nullptr) continue;  // other columns (frequency, magnitude...) are not needed
    // Names are compared in lower case, so "Re" and "re" clash. A repeated index column is refused
    // as well.
    if (*slot) reporter.fail(line, "the header names column " + quoted(layout.names[i]) + " twice");
    *slot = i;
  }
  // Exactly one family of columns may be present, and pairs must be complete. A header with x and
  // re counts 2, one with only index counts 0, and re without im counts 1 but fails the pair test.
  const int kinds = (x ? 1 : 0) + ((re || im) ? 1 : 0) + ((a || b) ? 1 : 0);
  if (kinds != 1 || (re.has_value() != im.has_value()) || (a.has_value() != b.has_value()))
    reporter.fail(line, "the header names " + list_names(layout.names) +
                            "; pick the column to transform with --column NAME or --column K "
                            "(the tool's own columns x, re and im, or a and b are found by name)");
  if (x) {
    layout.columns = Columns::kSamples;
    layout.first = *x;
  } else if (re) {
    layout.columns = Columns::kComplex;
    layout.first = *re;
    layout.second = im;
  } else {
    layout.columns = Columns::kRealSpectrum;
    layout.first = *a;
    layout.second = b;
  }
}

// "# samples: N" records the length of the signal a real spectrum came from.
std::optional<std::int64_t> samples_comment(std::string_view comment, std::size_t line,
                                            const Reporter& reporter) {
  comment = trim(comment);
  constexpr std::string_view kKey = "samples:";
  // An ordinary comment ends here without an error; only one that starts with the key has to hold
  // a valid count.
  if (!starts_with(comment, kKey)) return std::nullopt;
  const auto digits = trim(comment.substr(kKey.size()));
  std::int64_t n = 0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (digits.empty() || result.ec != std::errc() ||
      result.ptr != digits.data() + digits.size() || n < 1)
    reporter.fail(line, "\"# samples:\" must be followed by a positive whole number");
  return n;
}

const char* value_word(std::size_t count) { return count == 1 ? "value" : "values"; }

std::string column_name(const Layout& layout, std::size_t column) {
  std::string name = "column " + std::to_string(column + 1);
  if (!layout.names.empty()) name += " (" + quoted(layout.names[column]) + ")";
  return name;
}

// sox's .dat text: "; Sample Rate R" and "; Channels C" lines, then rows of
// a time and C samples.
struct SoxHeader {
  double rate = 0;
  std::int64_t channels = 1;
};

std::optional<SoxHeader> sox_header(std::string_view text, const Reporter& reporter) {
  // Without this opening line a leading ';' has no special meaning, and the text is treated as an
  // ordinary table.
  if (!starts_with(text, "; Sample Rate")) return std::nullopt;
  SoxHeader header;
  // Lines are counted here only for messages. The main loop starts again from the top and skips
  // these lines, so both give the same numbers.
  std::size_t pos = 0, line = 0;
  while (pos < text.size() && text[pos] == ';') {
    ++line;
    auto end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const auto content = trim(text.substr(pos + 1, end - pos - 1));
    pos = end + 1;
    // Works for the double rate and the integer channel count alike. Writing the test as !(value >
    // 0) refuses NaN as well as zero and negative numbers.
    const auto number = [&](std::string_view key, auto& value) {
      if (!starts_with(content, key)) return;
      const auto digits = trim(content.substr(key.size()));
      const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
      if (result.ec != std::errc() || result.ptr != digits.data() + digits.size() || !(value > 0))
        reporter.fail(line, quoted(content) + ": not a positive number");
    };
    number("Sample Rate", header.rate);
    number("Channels", header.channels);
  }
  return header;
}

}  // namespace

InputTable parse_input_table(std::string_view text, const std::string& source,
                             const ColumnChoice& choice) {
  const Reporter reporter(source);
  InputTable table;
  table.source = source;
  if (starts_with(text, "\xEF\xBB\xBF")) text.remove_prefix(3);  // byte order mark

  // Tested after the byte order mark is removed, because the sox test compares from the very first
  // byte.
  const auto sox = sox_header(text, reporter);
  if (sox) {
    if (choice.column)
      reporter.fail("--column does not apply to sox .dat input; pick a channel with --channel");
    const std::int64_t channel = choice.channel.value_or(1);
    if (channel > sox->channels)
      reporter.fail("--channel " + std::to_string(channel) + ", but the file has " +
                    std::to_string(sox->channels) +
                    (sox->channels == 1 ? " channel" : " channels"));
    table.rate = sox->rate;
    table.description = "sox .dat text, channel " + std::to_string(channel) + " of " +
                        std::to_string(sox->channels);
  } else if (choice.channel) {
    reporter.fail("--channel applies to audio files (and sox .dat text); pick a column of a "
                  "table with --column");
  }

  // Stays empty until the first row that is not blank or a comment, which is how the loop
  // recognises that row.
  std::optional<Layout> layout;
  Separator separator = Separator::kBlanks;
  std::size_t line = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    ++line;
    auto end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::size_t line_start = pos;
    const std::string_view content = trim(text.substr(pos, end - pos));
    // After a last line without a newline this is one past the size, which still ends the loop.
    pos = end + 1;
    if (content.empty()) continue;
    if (content.front() == ';' && sox) continue;
    if (content.front() == '#' && !is_spreadsheet_error(content)) {
      // If several comments give a sample count, the last one stands.
      if (auto n = samples_comment(content.substr(1), line, reporter)) table.declared_samples = *n;
      continue;
    }

    // Decided once and kept. A first row "1,5" therefore means two values, whereas after a first
    // row "1;2" a cell "1,5" is one and a half.
    if (!layout) separator = separator_of(content);
    // A tab export's leading tab is an empty first cell, not a blank.
    const auto fields = split_fields(
        separator == Separator::kTab ? text.substr(line_start, end - line_start) : content,
        separator);
    if (!layout) {
      layout.emplace();
      layout->width = fields.size();
      double ignored;
      // The number test matters because "nan" and "inf" begin with a letter and a number may be
      // quoted; such a first row is data, not a header.
      if (!sox && looks_like_name(fields.front()) &&
          parse_number(fields.front().text, ignored) == Parsed::kNotANumber) {
        for (const auto& f : fields) layout->names.push_back(header_name(f));
        layout->header_line = line;
        if (choice.column) {
          layout->columns = Columns::kSamples;
          layout->first = picked_column(*choice.column, *layout, line, reporter);
        } else {
          known_columns(*layout, line, reporter);
        }
        // A header adds no values, so the row after it is still row 0 for the index check.
        continue;
      }
      if (sox) {
        layout->columns = Columns::kSamples;
        // Column 0 holds the time, so the channel number, counted from 1, is already the right
        // column index.
        layout->first = static_cast<std::size_t>(choice.channel.value_or(1));
        if (layout->first >= fields.size())
          reporter.fail(line, std::to_string(fields.size()) + " " + value_word(fields.size()) +
                                  " where the time and " + std::to_string(sox->channels) +
                                  " channels were expected");
      } else if (choice.column) {
        layout->columns = Columns::kSamples;
        layout->first = picked_column(*choice.column, *layout, line, reporter);
      } else if (fields.size() > 2) {
        reporter.fail(line, std::to_string(fields.size()) +
                                " values; a line holds one value (real) or two (real and "
                                "imaginary parts), or pick one column with --column K");
      } else {
        layout->columns = fields.size() == 2 ? Columns::kTwoValues : Columns::kOneValue;
        // The first value needs no assignment, since its column defaults to 0.
        if (fields.size() == 2) layout->second = 1;
      }
    }
    if (table.first_row_line == 0) table.first_row_line = line;

    if (fields.size() != layout->width) {
      if (layout->header_line != 0)
        reporter.fail(line, std::to_string(fields.size()) + " " + value_word(fields.size()) +
                                " where the header on line " + std::to_string(layout->header_line) +
                                " names " + std::to_string(layout->width) + " columns");
      reporter.fail(line, std::to_string(fields.size()) + " " + value_word(fields.size()) +
                              " where line " + std::to_string(table.first_row_line) + " has " +
                              std::to_string(layout->width));
    }
    // Checked before the row is added, so the table does not grow past the largest 32-bit length.
    if (table.first.size() == static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
      reporter.fail(line, "too many rows: at most 2147483647 values can be transformed");

    // Returns the cell's value or throws with the line, and also the column when rows have more
    // than one.
    const auto cell = [&](std::size_t column) {
      const std::string_view token = fields[column].text;
      double value = 0;
      const std::string where = layout->width > 1 ? column_name(*layout, column) + ": " : "";
      if (token.empty()) reporter.fail(line, where + "empty cell where a number is needed");
      switch (parse_cell(token, separator, value)) {
        case Parsed::kNumber:
          return value;
        // The call to fail does not return, so control cannot fall into the next case.
        case Parsed::kOutOfRange:
          reporter.fail(line, where + quoted(token) + " is outside the range of a double");
        case Parsed::kNotANumber:
          break;
      }
      reporter.fail(line, where + quoted(token) + " is not a number");
    };
    // The rows stored so far give the expected index, so this must come before the values are
    // added. Indices 0, 1, 3 fail at the third row, where 2 was due; a repeated row fails in the
    // same way.
    if (layout->index) {
      const double expected = static_cast<double>(table.first.size());
      if (cell(*layout->index) != expected)
        reporter.fail(line, "index " + quoted(fields[*layout->index].text) + " where " +
                                std::to_string(table.first.size()) +
                                " was expected (one row per index, in order from 0)");
    }
    table.first.push_back(cell(layout->first));
    // Added in step with the first column, so both have equal length whenever a second column
    // exists.
    if (layout->second) table.second.push_back(cell(*layout->second));
  }
  // Text without any rows is not an error here: the table comes back with no values, and its
  // column kind is set only if there was a header.
  if (layout) table.columns = layout->columns;
  return table;
}

std::string read_all_text(const std::string& path) {
  const bool from_stdin = (path == "-");
  std::FILE* file = from_stdin ? stdin : std::fopen(path.c_str(), "rb");
  if (file == nullptr)
    throw InputError(escaped_text(path) + ": cannot open: " + std::strerror(errno));
  std::string text;
  // A file's size, known beforehand, spares the copies of a growing string
  // (a long recording is a hundred megabytes).
  struct stat st {};
  // Pipes and other inputs that are not regular files skip the reservation, and so does a failed
  // fstat; the reading below works either way.
  if (::fstat(::fileno(file), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    text.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[1 << 16];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  const bool failed = std::ferror(file) != 0;
  // Saved before fclose, which may change errno.
  const int error = errno;
  // Standard input was not opened here, so it is left open.
  if (!from_stdin) std::fclose(file);
  if (failed)
    throw InputError((from_stdin ? std::string("<stdin>") : escaped_text(path)) +
                     ": read error: " + std::strerror(error));
  return text;
}

}  // namespace spectrum
