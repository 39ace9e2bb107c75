/*
 * Loads the input once, offers the bytes to the audio reader and parses them as text if it
 * declines. An error thrown by the audio reader passes through, so damaged audio is not retried as
 * text.
 */
#include "input_source.h"

#include "audio_input.h"
#include "quoted_text.h"
#include "spectrum_csv.h"

namespace spectrum {

InputTable read_input(const std::string& path, const std::string& source,
                      const ColumnChoice& choice) {
  const std::string bytes = read_all_text(path);
  if (auto audio = read_audio(bytes, source, choice)) return std::move(*audio);
  return parse_input_table(bytes, source, choice);
}

std::optional<double> settled_rate(const InputTable& table, std::optional<double> given) {
  if (!table.rate) return given;
  // The comparison is exact: 44100 matches 44100, but 44100.5 is refused.
  if (given && *given != *table.rate) {
    std::string file_rate, given_rate;
    append_number(file_rate, *table.rate);
    append_number(given_rate, *given);
    throw InputError(escaped_text(table.source) + ": --rate " + given_rate +
                     " disagrees with the file's own rate of " + file_rate + " Hz");
  }
  return table.rate;
}

}  // namespace spectrum
