// Audio files (WAV, FLAC, AIFF, Ogg Vorbis, ... whatever libsndfile reads),
// recognised by their content, not their name. One channel becomes the
// samples, as libsndfile gives them in doubles: full scale is 1.
#ifndef SPECTRUM_AUDIO_INPUT_H
#define SPECTRUM_AUDIO_INPUT_H

#include <optional>
#include <string>

#include "input_table.h"

namespace spectrum {

// The samples of channel `choice.channel` (1-based, default 1) and the file's
// rate, as a table of one column; nothing when `bytes` is not audio that
// libsndfile recognises. Throws InputError for a file that starts like audio
// but cannot be read, a channel the file does not have, and --column.
std::optional<InputTable> read_audio(const std::string& bytes, const std::string& source,
                                     const ColumnChoice& choice);

}  // namespace spectrum

#endif  // SPECTRUM_AUDIO_INPUT_H
