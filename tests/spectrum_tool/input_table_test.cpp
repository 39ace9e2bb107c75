// Reading signals and saved spectra: the accepted forms, and a message that
// names the line for each kind of malformed input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "input_table.h"
#include "spectrum_csv.h"
#include "test_support.h"

namespace {

using spectrum::Columns;
using spectrum::InputError;
using spectrum::parse_input_table;

// One input and the table it must give. For a single column of values second stays empty, and
// declared_samples is 0 unless the text has a "# samples:" line.
struct AcceptedCase {
  const char* what;
  const char* text;
  Columns columns;
  std::vector<double> first, second;
  std::int64_t declared_samples;
};

TEST(InputTable, AcceptedForms) {
  const double inf = std::numeric_limits<double>::infinity();
  // The separator decides what a comma means: "1,2" is two values, but in "1,5;2" the semicolon
  // separates and the comma is a decimal mark, giving 1.5 and 2. Named columns are found by
  // header, so the row 9,2,0,0,1 under magnitude,im,index,frequency,re gives re 1 and im 2. In the
  // sox form the leading time column is skipped. The byte order mark is a separate literal because
  // "\xBF1" would be read as one longer hex escape.
  const AcceptedCase cases[] = {
      {"one value a line", "1\n2.5\n-3e2\n", Columns::kOneValue, {1, 2.5, -300}, {}, 0},
      {"comments, blank lines, blanks around values",
       "# a signal\n\n  1  \n  # first\n\t2\n   \n3", Columns::kOneValue, {1, 2, 3}, {}, 0},
      {"CRLF line ends and a byte order mark", "\xEF\xBB\xBF" "1\r\n2\r\n", Columns::kOneValue,
       {1, 2}, {}, 0},
      {"commas", "1,2\n3 , 4\n", Columns::kTwoValues, {1, 3}, {2, 4}, 0},
      {"tabs", "1\t2\n3 \t 4\n", Columns::kTwoValues, {1, 3}, {2, 4}, 0},
      {"spaces", "1 2\n  3    4  \n", Columns::kTwoValues, {1, 3}, {2, 4}, 0},
      {"explicit plus, infinity", "+1\n-inf\ninf\n", Columns::kOneValue, {1, -inf, inf}, {}, 0},
      {"column x", "index,x\n0,5\n1,6\n", Columns::kSamples, {5, 6}, {}, 0},
      {"complex spectrum columns in any order, others ignored",
       "magnitude,im,index,frequency,re\n9,2,0,0,1\n9,4,1,-0.5,3\n", Columns::kComplex, {1, 3},
       {2, 4}, 0},
      {"real spectrum with its length", "# samples: 3\nindex,a,b,magnitude\n0,6,0,6\n1,-3,-1.5,9\n",
       Columns::kRealSpectrum, {6, -3}, {0, -1.5}, 3},
      {"header names in capitals", "RE IM\n1 2\n3 4\n", Columns::kComplex, {1, 3}, {2, 4}, 0},
      {"quoted fields", "\"re\",\"im\"\n\"1\",2\n3,\"4\"\n", Columns::kComplex, {1, 3}, {2, 4}, 0},
      {"semicolons and decimal commas", "1,5;2\n-0,25;1e3\n", Columns::kTwoValues, {1.5, -0.25},
       {2, 1000}, 0},
      {"sox .dat: the first channel", "; Sample Rate 8000\n; Channels 2\n  0  0.5  -1\n"
       "  0.000125  0.25  1\n", Columns::kSamples, {0.5, 0.25}, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto table = parse_input_table(c.text, "in.txt");
    EXPECT_EQ(table.columns, c.columns);
    // Values are compared exactly, with no tolerance, so parsing has to give the same double the
    // compiler gives for the literal.
    EXPECT_EQ(table.first, c.first);
    EXPECT_EQ(table.second, c.second);
    EXPECT_EQ(table.declared_samples, c.declared_samples);
  }
}

// A column can be picked by name, in any capitals, or by its position counted from 1. Cells
// outside the picked column need not be numbers: "monday" in the first column does no harm. With
// tabs as separators a leading tab means an empty first cell, so "\t7" puts 7 in column 2; spaces
// stay part of a name, and "-4,5" is read as -4.5.
TEST(InputTable, PickedColumn) {
  const struct {
    const char* what;
    const char* text;
    const char* column;
    std::vector<double> values;
  } cases[] = {
      {"by header name with units", "\"Time (s)\",\"Voltage (V)\"\n0,1.5\n0.1,2\n", "Voltage (V)",
       {1.5, 2}},
      {"by name in other capitals", "\"Time (s)\",\"Voltage (V)\"\n0,1.5\n0.1,2\n", "voltage (v)",
       {1.5, 2}},
      {"by position", "\"Time (s)\",\"Voltage (V)\"\n0,1.5\n0.1,2\n", "1", {0, 0.1}},
      {"from rows without a header", "1 2 3\n4 5 6\n", "3", {3, 6}},
      {"text in other columns, a leading empty cell", "when\tlevel\n\t7\nmonday\t8\n", "level",
       {7, 8}},
      {"tab export with names holding spaces", "Time (s)\tSound level\n0\t-3\n1\t-4,5\n",
       "Sound level", {-3, -4.5}},
      {"a quote inside a quoted name", "\"a \"\"b\"\"\";c\n1;2\n", "a \"b\"", {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto table = parse_input_table(c.text, "in.txt", {c.column, std::nullopt});
    // A picked column counts as real samples whatever its header says, and also where the rows
    // have no header.
    EXPECT_EQ(table.columns, Columns::kSamples);
    EXPECT_EQ(table.first, c.values);
    EXPECT_TRUE(table.second.empty());
  }
}

// The line number counts from the first line of the text, header included. The message adds the
// column's number, and its name if there is a header, when a line has several columns; with the
// single column x it gives the line alone.
TEST(InputTable, BadCellsAndColumnsNameLineAndColumn) {
  // A # starts a comment only at the beginning of a line. In "1 # a trailing note" it is a cell
  // like the others, so the line has 5 values, and "2 #" has 2.
  const struct {
    const char* text;
    std::optional<std::string> column;
    const char* message;
  } cases[] = {
      {"\"Time (s)\",\"Voltage (V)\"\n0,1\n1,#N/A\n", "2",
       "in.txt:3: column 2 (\"Voltage (V)\"): \"#N/A\" is not a number"},
      {"x\n1\n#N/A\n2\n", std::nullopt, "in.txt:3: \"#N/A\" is not a number"},
      {"t,v\n0,1\n1,\n", "v", "in.txt:3: column 2 (\"v\"): empty cell where a number is needed"},
      {"t;v\n0;1\n1;high\n", "v", "in.txt:3: column 2 (\"v\"): \"high\" is not a number"},
      {"t,v\n0,1\n", "w", "in.txt:1: no column \"w\"; the header names \"t\", \"v\""},
      {"t,v\n0,1\n", "3", "in.txt:1: --column 3, but the header names 2 columns"},
      {"1,2\n", "v", "in.txt:1: --column \"v\" names a column, but the input has no header line; "
                      "give its position (--column 1 is the first)"},
      {"\"Time (s)\",\"Voltage (V)\"\n0,1\n", std::nullopt,
       "in.txt:1: the header names \"Time (s)\", \"Voltage (V)\"; pick the column to transform "
       "with --column NAME or --column K (the tool's own columns x, re and im, or a and b are "
       "found by name)"},
      {"1 # a trailing note\n", std::nullopt, "in.txt:1: 5 values; a line holds one value (real) or "
       "two (real and imaginary parts), or pick one column with --column K"},
      {"1\n2 #\n", std::nullopt, "in.txt:2: 2 values where line 1 has 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      parse_input_table(c.text, "in.txt", {c.column, std::nullopt});
      // Reached only when nothing was thrown; the failure is recorded and the loop goes on to the
      // remaining cases.
      ADD_FAILURE() << "accepted";
    } catch (const InputError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// Input bytes in a message are escaped, never raw, never cut at a NUL.
TEST(InputTable, MessagesShowEveryByteEscaped) {
  // The first text needs an explicit length, as a plain literal would end at its NUL; 9 bytes stop
  // just before the last newline. In the second, \xc2\x9b is well-formed UTF-8 but a control
  // character, so it is escaped, while the printable \xc3\xa9 is kept and the backslash is
  // doubled. The third cell is shortened, so the message states its full size, 100 + 1 = 101
  // bytes.
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {std::string("1\n2\0\x1b[31m\n", 9), "in.txt:2: \"2\\0\\x1b[31m\" is not a number"},
      {"1\n\xff\xfe\xc2\x9b\xc3\xa9\\\n", "in.txt:2: \"\\xff\\xfe\\xc2\\x9b\xc3\xa9\\\\\" is not a number"},
      {"1\n" + std::string(100, '7') + "x\n",
       "in.txt:2: \"777777777777777777777777777777777777777777777777777777777777\"... "
       "(101 bytes in all) is not a number"},
  };
  for (const auto& c : cases) {
    try {
      parse_input_table(c.text, "in.txt");
      ADD_FAILURE() << "accepted";
    } catch (const InputError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// This needs a test of its own because NaN is unequal to itself, so the vector comparison in
// AcceptedForms would fail even on a correct result.
TEST(InputTable, NaNIsAValue) {
  const auto table = parse_input_table("nan\n1\n", "in.txt");
  // ASSERT, not EXPECT, because the next line reads element 0.
  ASSERT_EQ(table.first.size(), 2u);
  EXPECT_TRUE(std::isnan(table.first[0]));
}

struct MalformedCase {
  const char* text;
  const char* message;  // the whole message, with source and line
};

TEST(InputTable, MalformedInputNamesTheLine) {
  // Two commas in a row enclose an empty cell, so "1,,2" has 3 values. A header is recognised only
  // ahead of the data; a second "x" further down is a bad number. An index column must run 0, 1, 2
  // and so on, so a second row with index 2 is refused.
  const MalformedCase cases[] = {
      {"1\n2\nthree\n", "in.txt:3: \"three\" is not a number"},
      {"1\n2.5.1\n", "in.txt:2: \"2.5.1\" is not a number"},
      {"1\n2x\n", "in.txt:2: \"2x\" is not a number"},
      {"# c\n1\n\n1e999\n", "in.txt:4: \"1e999\" is outside the range of a double"},
      {"1,2\n1,,2\n", "in.txt:2: 3 values where line 1 has 2"},
      {"1,\n", "in.txt:1: column 2: empty cell where a number is needed"},
      {"1 2 3\n", "in.txt:1: 3 values; a line holds one value (real) or two (real and imaginary "
                   "parts), or pick one column with --column K"},
      {"# two columns\n1 2\n3 4\n5\n", "in.txt:4: 1 value where line 2 has 2"},
      {"1\n2\n3 4\n", "in.txt:3: 2 values where line 1 has 1"},
      {"\nindex,re,im\n0,1,2\n1,3\n", "in.txt:4: 2 values where the header on line 2 names 3 columns"},
      {"re,b\n1,2\n", "in.txt:1: the header names \"re\", \"b\"; pick the column to transform with "
                      "--column NAME or --column K (the tool's own columns x, re and im, or a "
                      "and b are found by name)"},
      {"x,x\n1,2\n", "in.txt:1: the header names column \"x\" twice"},
      {"index,x\n0,1\n2,3\n", "in.txt:3: index \"2\" where 1 was expected (one row per index, in order from 0)"},
      {"x\n1\nx\n", "in.txt:3: \"x\" is not a number"},
      {"# samples: many\n", "in.txt:1: \"# samples:\" must be followed by a positive whole number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      parse_input_table(c.text, "in.txt");
      ADD_FAILURE() << "accepted";
    } catch (const InputError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// What the tool prints must read back as the very same double.
TEST(InputTable, PrintedValuesReadBackExactly) {
  std::vector<double> values = testing_support::values_with_specials(2000, 17);
  // Values that are easily lost in printing: fractions with no finite binary form, negative zero,
  // the smallest subnormal, the smallest normal and the subnormal just below it, and the largest
  // finite double. 9007199254740993 is 2^53 + 1, which no double holds, so the literal itself is
  // already rounded.
  const double more[] = {0.1, 1.0 / 3, -0.0, 5e-324, 2.2250738585072014e-308,
                         2.225073858507201e-308, 1.7976931348623157e308, 9007199254740993.0,
                         123456789012345678.0, 1e23, 1e-7};
  values.insert(values.end(), std::begin(more), std::end(more));
  std::string text;
  // One number a line makes the text a valid one-value input.
  for (const double v : values) {
    spectrum::append_number(text, v);
    text += '\n';
  }
  const auto table = parse_input_table(text, "printed");
  // The result -1 means no position differs. A plain == on the vectors would not do: it takes -0.0
  // and 0.0 as equal and a NaN as different from itself.
  EXPECT_EQ(testing_support::first_difference(table.first, values), -1);
}

}  // namespace
