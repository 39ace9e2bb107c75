#include "input_table.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>

namespace spectrum {
namespace {

constexpr std::string_view kBlanks = " \t\r\f\v";

std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(kBlanks);
  return s.substr(first, last - first + 1);
}

std::string quoted(std::string_view s) {
  std::string q = "\"";
  q.append(s.substr(0, 40));
  if (s.size() > 40) q += "...";
  q += '"';
  return q;
}

// Reports problems as "source:line: message".
class Reporter {
 public:
  explicit Reporter(const std::string& source) : source_(source) {}
  [[noreturn]] void fail(std::size_t line, const std::string& message) const {
    throw InputError(source_ + ":" + std::to_string(line) + ": " + message);
  }

 private:
  const std::string& source_;
};

// Commas separate when there are any (fields may then carry blanks around
// them); otherwise runs of spaces and tabs do.
std::vector<std::string_view> split_fields(std::string_view content,
                                           std::size_t line,
                                           const Reporter& reporter) {
  std::vector<std::string_view> fields;
  if (content.find(',') != std::string_view::npos) {
    std::size_t start = 0;
    while (true) {
      const auto comma = content.find(',', start);
      const auto field = trim(content.substr(start, comma - start));
      if (field.empty())
        reporter.fail(line, "empty field (two separators in a row, or one "
                            "at the start or end of the line)");
      fields.push_back(field);
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
    return fields;
  }
  std::size_t pos = 0;
  while (true) {
    pos = content.find_first_not_of(kBlanks, pos);
    if (pos == std::string_view::npos) break;
    auto end = content.find_first_of(kBlanks, pos);
    if (end == std::string_view::npos) end = content.size();
    fields.push_back(content.substr(pos, end - pos));
    pos = end;
  }
  return fields;
}

enum class Parsed { kNumber, kNotANumber, kOutOfRange };

// Decimal numbers as C's strtod reads them (with "inf" and "nan"), correctly
// rounded, so that every value the tool prints reads back to the same double.
Parsed parse_number(std::string_view token, double& value) {
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  if (token.empty() || token.front() == '+' || token.front() == ' ')
    return Parsed::kNotANumber;
  const auto result = std::from_chars(token.data(), token.data() + token.size(),
                                      value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) return Parsed::kOutOfRange;
  if (result.ec != std::errc() || result.ptr != token.data() + token.size())
    return Parsed::kNotANumber;
  return Parsed::kNumber;
}

bool looks_like_name(std::string_view token) {
  const unsigned char c = static_cast<unsigned char>(token.front());
  return std::isalpha(c) || c == '_';
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

struct Header {
  std::size_t line = 0;
  std::size_t width = 0;
  Columns columns = Columns::kSamples;
  std::size_t first = 0;                 // column of x, re or a
  std::optional<std::size_t> second;     // column of im or b
  std::optional<std::size_t> index;      // column of index, checked per row
};

Header parse_header(const std::vector<std::string_view>& fields, std::size_t line,
                    const Reporter& reporter) {
  Header header;
  header.line = line;
  header.width = fields.size();
  std::optional<std::size_t> x, re, im, a, b;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string name = lower(fields[i]);
    std::optional<std::size_t>* slot = nullptr;
    if (name == "x") slot = &x;
    else if (name == "re") slot = &re;
    else if (name == "im") slot = &im;
    else if (name == "a") slot = &a;
    else if (name == "b") slot = &b;
    else if (name == "index") slot = &header.index;
    if (slot == nullptr) continue;  // other columns (frequency, magnitude...) are not needed
    if (*slot) reporter.fail(line, "the header names column " + quoted(fields[i]) + " twice");
    *slot = i;
  }
  const int kinds = (x ? 1 : 0) + ((re || im) ? 1 : 0) + ((a || b) ? 1 : 0);
  if (kinds != 1 || (re.has_value() != im.has_value()) || (a.has_value() != b.has_value()))
    reporter.fail(line, "neither numbers nor a header naming the column x, the "
                        "columns re and im, or the columns a and b (one of these)");
  if (x) {
    header.columns = Columns::kSamples;
    header.first = *x;
  } else if (re) {
    header.columns = Columns::kComplex;
    header.first = *re;
    header.second = im;
  } else {
    header.columns = Columns::kRealSpectrum;
    header.first = *a;
    header.second = b;
  }
  return header;
}

// "# samples: N" records the length of the signal a real spectrum came from.
std::optional<std::int64_t> samples_comment(std::string_view comment,
                                            std::size_t line,
                                            const Reporter& reporter) {
  comment = trim(comment);
  constexpr std::string_view kKey = "samples:";
  if (comment.substr(0, kKey.size()) != kKey) return std::nullopt;
  const auto digits = trim(comment.substr(kKey.size()));
  std::int64_t n = 0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (digits.empty() || result.ec != std::errc() ||
      result.ptr != digits.data() + digits.size() || n < 1)
    reporter.fail(line, "\"# samples:\" must be followed by a positive whole number");
  return n;
}

const char* value_word(std::size_t count) { return count == 1 ? "value" : "values"; }

}  // namespace

InputTable parse_input_table(std::string_view text, const std::string& source) {
  const Reporter reporter(source);
  InputTable table;
  table.source = source;

  std::optional<Header> header;
  std::size_t data_width = 0;       // fields per row, fixed by the first row
  std::size_t first_row_line = 0;
  std::size_t line = 0;
  std::size_t pos = 0;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;  // byte order mark

  while (pos < text.size()) {
    ++line;
    auto end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view content = text.substr(pos, end - pos);
    pos = end + 1;

    const auto hash = content.find('#');
    if (hash != std::string_view::npos) {
      if (trim(content.substr(0, hash)).empty()) {
        if (auto n = samples_comment(content.substr(hash + 1), line, reporter))
          table.declared_samples = *n;
      }
      content = content.substr(0, hash);
    }
    content = trim(content);
    if (content.empty()) continue;

    const auto fields = split_fields(content, line, reporter);
    const bool first_row = (data_width == 0);
    if (first_row && !header && looks_like_name(fields.front())) {
      double ignored;
      if (parse_number(fields.front(), ignored) == Parsed::kNotANumber) {
        header = parse_header(fields, line, reporter);
        continue;
      }
    }

    if (header) {
      if (fields.size() != header->width)
        reporter.fail(line, std::to_string(fields.size()) + " " + value_word(fields.size()) +
                                " where the header on line " + std::to_string(header->line) +
                                " names " + std::to_string(header->width) + " columns");
    } else if (first_row) {
      if (fields.size() > 2)
        reporter.fail(line, std::to_string(fields.size()) +
                                " values; a line holds one value (real) or two "
                                "(real and imaginary parts)");
    } else if (fields.size() != data_width) {
      reporter.fail(line, std::to_string(fields.size()) + " " + value_word(fields.size()) +
                              " where line " + std::to_string(first_row_line) + " has " +
                              std::to_string(data_width));
    }
    if (first_row) {
      data_width = fields.size();
      first_row_line = line;
    }

    std::vector<double> values(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
      switch (parse_number(fields[i], values[i])) {
        case Parsed::kNumber:
          break;
        case Parsed::kOutOfRange:
          reporter.fail(line, quoted(fields[i]) + " is outside the range of a double");
        case Parsed::kNotANumber:
          reporter.fail(line, quoted(fields[i]) + " is not a number");
      }
    }
    if (table.first.size() == static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
      reporter.fail(line, "too many rows: at most 2147483647 values can be transformed");

    if (header) {
      if (header->index) {
        const double expected = static_cast<double>(table.first.size());
        if (values[*header->index] != expected)
          reporter.fail(line, "index " + std::string(fields[*header->index]) + " where " +
                                  std::to_string(table.first.size()) +
                                  " was expected (one row per index, in order from 0)");
      }
      table.first.push_back(values[header->first]);
      if (header->second) table.second.push_back(values[*header->second]);
    } else {
      table.first.push_back(values[0]);
      if (data_width == 2) table.second.push_back(values[1]);
    }
  }

  table.first_row_line = first_row_line;
  if (header) {
    table.columns = header->columns;
  } else {
    table.columns = (data_width == 2) ? Columns::kTwoValues : Columns::kOneValue;
  }
  return table;
}

std::string read_all_text(const std::string& path) {
  const bool from_stdin = (path == "-");
  std::FILE* file = from_stdin ? stdin : std::fopen(path.c_str(), "rb");
  if (file == nullptr)
    throw InputError(path + ": cannot open: " + std::strerror(errno));
  std::string text;
  char buffer[1 << 16];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  const bool failed = std::ferror(file) != 0;
  const int error = errno;
  if (!from_stdin) std::fclose(file);
  if (failed)
    throw InputError((from_stdin ? std::string("<stdin>") : path) +
                     ": read error: " + std::strerror(error));
  return text;
}

}  // namespace spectrum
