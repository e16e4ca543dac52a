// The window caption: the designed caption extended by the build and the machine.
#pragma once

#include <string>

namespace strlenbv {

// What the caption tells after the designed text.
struct CaptionParts {
  std::string compiler;         // "GCC-12.2.0"
  std::string settings;         // "R- Q- O+ x86-64"
  std::string tuningTarget;     // "Blended_SSE2"
  std::string instructionSets;  // "AMD MMX SSE SSE2 SSE3"
};

// "<designed>   (<compiler> with <settings>) (<tuning target> : <vendor and instruction sets>)".
std::string WindowCaption(const std::string& designedCaption, const CaptionParts& parts);

// The caption for this build on the running processor.
std::string WindowCaption(const std::string& designedCaption);

}  // namespace strlenbv
