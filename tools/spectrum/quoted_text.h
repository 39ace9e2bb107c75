// Input text shown in a message: every byte that is not a printable
// character (controls, a NUL, an escape, bytes that are not UTF-8) is written
// as an escape (\0, \t, \x1b, ...), so a message can neither be cut short by
// a NUL nor drive the terminal.
#ifndef SPECTRUM_QUOTED_TEXT_H
#define SPECTRUM_QUOTED_TEXT_H

#include <string>
#include <string_view>

namespace spectrum {

// The whole text, escaped; backslashes are doubled.
std::string escaped_text(std::string_view text);

// The text escaped and in double quotes; when the escaped form runs past
// `limit` characters it is cut there, at a whole character, and marked
// "... (N bytes in all)".
std::string quoted(std::string_view text, std::size_t limit = 60);

}  // namespace spectrum

#endif  // SPECTRUM_QUOTED_TEXT_H
