// The input: an audio file if libsndfile recognises it, else text.
#ifndef SPECTRUM_INPUT_SOURCE_H
#define SPECTRUM_INPUT_SOURCE_H

#include <optional>
#include <string>

#include "input_table.h"

namespace spectrum {

// `path` is a file name or "-"; `source` names it in messages.
InputTable read_input(const std::string& path, const std::string& source,
                      const ColumnChoice& choice);

// The rate an audio file gives is the rate; --rate may only repeat it.
// Throws InputError when they disagree.
std::optional<double> settled_rate(const InputTable& table, std::optional<double> given);

}  // namespace spectrum

#endif  // SPECTRUM_INPUT_SOURCE_H
