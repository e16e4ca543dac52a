#include "report/display_text.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace strlenbv {
namespace {

// The length of the well-formed UTF-8 sequence at `i` and its code point; 0 when the byte there
// starts none.
size_t SequenceAt(const std::string& text, size_t i, uint32_t& codePoint) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  size_t length = 0;
  uint32_t minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, minimum = 0x80, codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, minimum = 0x800, codePoint = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, minimum = 0x10000, codePoint = lead & 0x07;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    codePoint = codePoint << 6 | (byte(i + k) & 0x3F);
  }
  if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
  return length;
}

std::string ByteEscape(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02X", byte);
  return text;
}

bool Hidden(uint32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069) || c == 0xFFFE || c == 0xFFFF;
}

}  // namespace

bool IsValidUtf8(const std::string& text) {
  uint32_t c = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t n = SequenceAt(text, i, c);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string RepairedUtf8(const std::string& text) {
  std::string out;
  uint32_t c = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t n = SequenceAt(text, i, c);
    if (n == 0) {
      out += ByteEscape(static_cast<unsigned char>(text[i++]));
    } else {
      out.append(text, i, n);
      i += n;
    }
  }
  return out;
}

std::string DisplayText(const std::string& text) {
  std::string out;
  uint32_t c = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t n = SequenceAt(text, i, c);
    if (n == 0) {
      out += ByteEscape(static_cast<unsigned char>(text[i++]));
      continue;
    }
    if (Hidden(c)) {
      char escape[12];
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
      out += escape;
    } else {
      out.append(text, i, n);
    }
    i += n;
  }
  return out;
}

std::string CutText(const std::string& text, size_t maxCharacters) {
  // The byte offset after each character.
  std::vector<size_t> ends;
  uint32_t c = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t n = SequenceAt(text, i, c);
    i += n == 0 ? 1 : n;
    ends.push_back(i);
  }
  if (ends.size() <= maxCharacters) return text;
  const size_t kept = maxCharacters > 3 ? maxCharacters - 3 : 0;
  return text.substr(0, kept == 0 ? 0 : ends[kept - 1]) + "...";
}

}  // namespace strlenbv
