// Which inputs each transform accepts, and how the length behind a, b rows is
// settled.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "transform_input.h"

namespace {

using spectrum::InputError;
using spectrum::parse_input_table;

// Runs one transform's input check on the text and returns the refusal's message, or "accepted" if
// nothing was thrown.
std::string refusal(const std::function<void(spectrum::InputTable&)>& take, const char* text) {
  // Parsing stays outside the try, so a text that is malformed as a table fails the test instead
  // of passing for a refusal by the transform.
  auto table = parse_input_table(text, "in.txt");
  try {
    take(table);
  } catch (const InputError& e) {
    return e.what();
  }
  return "accepted";
}

TEST(TransformInput, EachTransformRefusesTheOthersData) {
  const auto complex = [](spectrum::InputTable& t) { spectrum::complex_values(t); };
  const auto real = [](spectrum::InputTable& t) { spectrum::real_samples(t); };
  // No length is given here. A list of single values needs none, since it is the packed array
  // itself; only a, b rows can leave the length open.
  const auto packed = [](spectrum::InputTable& t) { spectrum::packed_spectrum(t, std::nullopt); };
  const struct {
    std::function<void(spectrum::InputTable&)> take;
    const char* text;
    const char* outcome;
  } cases[] = {
      {complex, "1\n2\n", "accepted"},
      {complex, "1 0\n2 0\n", "accepted"},
      {complex, "x\n1\n2\n", "accepted"},
      {complex, "# samples: 2\na,b\n1,0\n2,0\n",
       "in.txt: the columns a and b hold a real spectrum; read it with --real --inverse"},
      {complex, "\n\n5\n", "in.txt: 1 value; a transform needs at least 2"},
      {real, "1\n2\n", "accepted"},
      {real, "#\n1 0\n2 0\n",
       "in.txt:2: two values a line, but --real transforms real samples, one value a line"},
      {real, "re,im\n1,0\n2,0\n",
       "in.txt: the columns re and im hold complex values, but --real transforms real samples "
       "(one value a line, or a column x)"},
      {real, "# samples: 2\na,b\n1,0\n2,0\n",
       "in.txt: the columns a and b hold a real spectrum; add --inverse to rebuild the signal"},
      {packed, "1\n2\n3\n", "accepted"},
      {packed, "re,im\n1,0\n2,0\n",
       "in.txt: the columns re and im hold a complex spectrum; read it without --real"},
      {packed, "1 2\n",
       "in.txt:1: two values a line; --real --inverse reads the packed spectrum, one value a "
       "line, or the columns a and b"},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(c.take, c.text), c.outcome) << c.text;
}

TEST(TransformInput, LengthBehindRealSpectrumRows) {
  // The rows are (a_0, b_0) = (6, 9), (a_1, b_1) = (2, 4) and (a_2, b_2) = (-2, 5). N samples give
  // N/2 + 1 rows, rounded down, so three rows fit both 4 and 5.
  const char* three_rows = "a,b\n6,9\n2,4\n-2,5\n";  // N = 4 or 5
  const char* three_rows_of_5 = "# samples: 5\na,b\n6,9\n2,4\n-2,5\n";
  // For N = 4 the packed order is a_0, a_2, a_1, b_1, giving 6, -2, 2, 4; for N = 5 it is a_0,
  // a_1, b_1, a_2, b_2, giving 6, 2, 4, -2, 5. A length may repeat the one declared in the text
  // but not contradict it, and it must match the row count: 7 samples need 7/2 + 1 = 4 rows.
  const struct {
    const char* text;
    std::optional<std::int64_t> length;
    std::vector<double> packed;  // empty: refused with `message`
    const char* message;
  } cases[] = {
      {three_rows, 4, {6, -2, 2, 4}, ""},          // b_0 and b_2 are not stored
      {three_rows, 5, {6, 2, 4, -2, 5}, ""},
      {three_rows_of_5, std::nullopt, {6, 2, 4, -2, 5}, ""},
      {three_rows_of_5, 5, {6, 2, 4, -2, 5}, ""},
      {three_rows, std::nullopt, {},
       "in.txt: cannot tell whether 3 rows of a and b come from 4 or 5 samples; give --length "
       "(the tool's own CSV has a \"# samples: N\" line)"},
      {three_rows_of_5, 4, {}, "in.txt: --length 4 contradicts the \"# samples: 5\" line"},
      {three_rows, 7, {}, "in.txt: 3 rows of a and b, but a spectrum of 7 samples has 4 (k = 0 to 3)"},
      {"a,b\n1,0\n", 2, {}, "in.txt: 1 row of a and b; a spectrum has at least 2 (k = 0 and 1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto table = parse_input_table(c.text, "in.txt");
    try {
      EXPECT_EQ(spectrum::packed_spectrum(table, c.length), c.packed);
      // An empty packed list marks a case that must be refused, so returning normally for it is a
      // failure.
      EXPECT_FALSE(c.packed.empty()) << "accepted";
    } catch (const InputError& e) {
      // Accepted cases carry an empty message, so an unexpected refusal of one of them fails here.
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
