#include "report/display_text.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "results/shown_text.h"

namespace strlenbv {
namespace {

size_t SequenceAt(const std::string& text, size_t i, uint32_t& codePoint) {
  return Utf8SequenceAt(text, i, codePoint);
}

std::string ByteEscape(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02X", byte);
  return text;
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
  return ShownText(text);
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
