// What each kind of transform takes from an input table, with a message
// naming the input when the table holds the wrong kind of data.
#ifndef SPECTRUM_TRANSFORM_INPUT_H
#define SPECTRUM_TRANSFORM_INPUT_H

#include <cstdint>
#include <optional>
#include <vector>

#include "input_table.h"

namespace spectrum {

struct ComplexValues {
  std::vector<double> re, im;
};

// Complex values (either direction): one or two values a line, or the
// columns x, or re and im. `im` is left empty when the input has only real
// values (a long recording need not carry its zeros).
ComplexValues complex_values(InputTable& table);

// Real samples for the forward real transform: one value a line or column x.
std::vector<double> real_samples(InputTable& table);

// The packed array the inverse real transform reads: one value a line (the
// libraries' layout as it is), or the rows k = 0..N/2 of the columns a and b,
// for N from `length`, else from the table's "# samples: N" line.
std::vector<double> packed_spectrum(InputTable& table, std::optional<std::int64_t> length);

}  // namespace spectrum

#endif  // SPECTRUM_TRANSFORM_INPUT_H
