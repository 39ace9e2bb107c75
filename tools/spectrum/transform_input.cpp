/*
 * Turns a parsed input table into the vectors a transform takes, or throws InputError with a
 * message that starts with the table's source. The three entry points follow one order: refuse the
 * column layouts that do not fit, check the size, then move the vectors out of the table. A
 * successful call therefore empties the table of its data, so each table serves one call.
 */
#include "transform_input.h"

#include <string>

#include "real_spectrum_rows.h"

namespace spectrum {
namespace {

[[noreturn]] void refuse(const InputTable& table, const std::string& message) {
  throw InputError(table.source + ": " + message);
}

// Two values a line where one is wanted: named at the first row of values.
[[noreturn]] void refuse_two_columns(const InputTable& table, const std::string& message) {
  throw InputError(table.source + ":" + std::to_string(table.first_row_line) + ": " + message);
}

void require_transformable(const InputTable& table, std::int64_t n) {
  if (n < 2)
    refuse(table, std::to_string(n) + (n == 1 ? " value" : " values") +
                      "; a transform needs at least 2");
}

std::int64_t count(const std::vector<double>& values) {
  return static_cast<std::int64_t>(values.size());
}

}  // namespace

ComplexValues complex_values(InputTable& table) {
  if (table.columns == Columns::kRealSpectrum)
    refuse(table, "the columns a and b hold a real spectrum; read it with --real --inverse");
  // Only `first` is counted; `second` passes through as it is, so an empty one stays empty.
  require_transformable(table, count(table.first));
  return ComplexValues{std::move(table.first), std::move(table.second)};
}

std::vector<double> real_samples(InputTable& table) {
  switch (table.columns) {
    // The refusing cases need no break because the helpers are [[noreturn]]; one that returned
    // would fall into the next case.
    case Columns::kTwoValues:
      refuse_two_columns(table, "two values a line, but --real transforms real samples, "
                                "one value a line");
    case Columns::kComplex:
      refuse(table, "the columns re and im hold complex values, but --real transforms real "
                    "samples (one value a line, or a column x)");
    case Columns::kRealSpectrum:
      refuse(table, "the columns a and b hold a real spectrum; add --inverse to rebuild the signal");
    case Columns::kOneValue:
    case Columns::kSamples:
      break;
  }
  // The count has to be taken before the move, which leaves `first` without its values.
  require_transformable(table, count(table.first));
  return std::move(table.first);
}

std::vector<double> packed_spectrum(InputTable& table, std::optional<std::int64_t> length) {
  switch (table.columns) {
    case Columns::kTwoValues:
      refuse_two_columns(table, "two values a line; --real --inverse reads the packed "
                                "spectrum, one value a line, or the columns a and b");
    case Columns::kComplex:
      refuse(table, "the columns re and im hold a complex spectrum; read it without --real");
    case Columns::kOneValue:
    case Columns::kSamples:
      // Here the values already are the packed array, so their count is N and `length` plays no
      // part.
      require_transformable(table, count(table.first));
      return std::move(table.first);
    case Columns::kRealSpectrum:
      break;
  }

  const std::int64_t rows = count(table.first);
  if (rows < 2)
    refuse(table, std::to_string(rows) + (rows == 1 ? " row" : " rows") +
                      " of a and b; a spectrum has at least 2 (k = 0 and 1)");
  // Zero means that no sample count is known; a `length` of 0 also ends in the refusal below.
  std::int64_t n = table.declared_samples;
  if (length) {
    if (n != 0 && n != *length)
      refuse(table, "--length " + std::to_string(*length) + " contradicts the \"# samples: " +
                        std::to_string(n) + "\" line");
    n = *length;
  }
  // N/2 + 1 rows fit N = 2 * rows - 2 and N = 2 * rows - 1 alike.
  if (n == 0)
    refuse(table, "cannot tell whether " + std::to_string(rows) + " rows of a and b come from " +
                      std::to_string(2 * rows - 2) + " or " + std::to_string(2 * rows - 1) +
                      " samples; give --length (the tool's own CSV has a \"# samples: N\" line)");
  // Integer division accepts both parities: 5 rows fit N = 8 and N = 9, while N = 10 needs 6. As
  // rows is at least 2, passing this check also proves n >= 2, so a negative length cannot reach
  // the unsigned cast.
  if (rows != n / 2 + 1)
    refuse(table, std::to_string(rows) + " rows of a and b, but a spectrum of " + std::to_string(n) +
                      " samples has " + std::to_string(n / 2 + 1) + " (k = 0 to " +
                      std::to_string(n / 2) + ")");
  return pack_rows(RealSpectrumRows{std::move(table.first), std::move(table.second)},
                   static_cast<std::size_t>(n));
}

}  // namespace spectrum
