/*
 * Escapes text for messages by first cutting it into units, each one printable character or one
 * complete escape. escaped_text joins them all; quoted stops at a limit, and working by units
 * keeps it from splitting a character or an escape.
 */
#include "quoted_text.h"

#include <cstdio>
#include <vector>

namespace spectrum {
namespace {

// Length of the well-formed UTF-8 sequence at text[i] for a code point from
// U+00A0 up (the C1 controls U+0080..U+009F are escaped like the C0 ones);
// 0 when there is none.
std::size_t printable_utf8_length(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  unsigned code = 0;
  // 0xC0 and 0xC1 could only begin overlong forms, and leads above 0xF4 lie past U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) length = 2, code = lead & 0x1Fu;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3, code = lead & 0x0Fu;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4, code = lead & 0x07u;
  else return 0;
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // Bytes C3 A9: the lead leaves 3, then (3 << 6) | 0x29 = 0xE9, which passes with length 2.
    code = (code << 6) | (byte(i + k) & 0x3Fu);
  }
  // Indexed by length, this refuses overlong forms: E0 80 80 decodes to 0, below 0x800.
  const unsigned smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ||
      code < 0xA0)
    return 0;
  return length;
}

// The escaped form as a list of units, each one character of output.
std::vector<std::string> escaped_units(std::string_view text) {
  std::vector<std::string> units;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (const std::size_t n = printable_utf8_length(text, i)) {
      units.emplace_back(text.substr(i, n));
      i += n;
      continue;
    }
    // Only one byte is consumed, so each byte of a malformed sequence gets its own escape.
    ++i;
    switch (c) {
      case '\0': units.emplace_back("\\0"); continue;
      case '\t': units.emplace_back("\\t"); continue;
      case '\n': units.emplace_back("\\n"); continue;
      case '\r': units.emplace_back("\\r"); continue;
      case '\\': units.emplace_back("\\\\"); continue;
      default: break;
    }
    if (c >= 0x20 && c < 0x7F) {
      units.emplace_back(1, static_cast<char>(c));
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      units.emplace_back(hex);
    }
  }
  return units;
}

}  // namespace

std::string escaped_text(std::string_view text) {
  std::string out;
  for (const auto& unit : escaped_units(text)) out += unit;
  return out;
}

std::string quoted(std::string_view text, std::size_t limit) {
  const auto units = escaped_units(text);
  std::string out = "\"";
  std::size_t width = 0;
  for (const auto& unit : units) {
    // Widths are in bytes, without the quotes: at 58 of 60, a four-byte \x1b is left out and the
    // cut marked.
    if (width + unit.size() > limit) {
      return out + "\"... (" + std::to_string(text.size()) + " bytes in all)";
    }
    out += unit;
    width += unit.size();
  }
  return out + '"';
}

}  // namespace spectrum
