// Every registered candidate against a plain byte loop on arbitrary content at arbitrary offsets of a
// page that has an inaccessible page on each side: the string may start right after the lower one or
// end with its terminator as the last byte before the upper one. A wrong length, a fault or a
// clobbered preserved register is a finding that names the candidate.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "candidates/registry.h"
#include "fuzz/fuzz_support.h"
#include "platform/call_thunk.h"
#include "platform/fault_guard.h"
#include "validation/guard_block.h"

namespace strlenbv::fuzz {
namespace {

uint32_t ReferenceLength(const char* s) {
  uint32_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

// Input: a flags byte, two offset bytes, then the content. Flags bit 0 puts the terminator on the
// page's last byte, bit 1 starts the string at the page's first byte; bits 2 to 7 fill the rest of
// the page (never with a zero), where block-reading candidates look past both ends.
struct Placement {
  size_t offset = 0;
  std::string content;  // up to and without the terminator
  char filler = 1;
};

Placement Place(const uint8_t* data, size_t size) {
  Placement p;
  const uint8_t flags = size > 0 ? data[0] : 0;
  const size_t offset = size > 2 ? (data[1] | data[2] << 8) % kPageSize : 0;
  if (size > 3) p.content.assign(reinterpret_cast<const char*>(data + 3), size - 3);
  p.content = p.content.substr(0, std::min(p.content.size(), kPageSize - 1));
  p.filler = static_cast<char>((flags >> 2) * 4 + 1);
  if (flags & 1) {
    p.offset = kPageSize - 1 - p.content.size();
  } else if (flags & 2) {
    p.offset = 0;
  } else {
    p.offset = std::min(offset, kPageSize - 1 - p.content.size());
  }
  return p;
}

}  // namespace
}  // namespace strlenbv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace strlenbv;
  using namespace strlenbv::fuzz;
  static GuardBlock block;
  const Placement p = Place(data, size);
  char* const page = block.StringPage();
  std::memset(page, p.filler, kPageSize);
  std::memcpy(page + p.offset, p.content.data(), p.content.size());
  page[p.offset + p.content.size()] = 0;
  const char* const s = page + p.offset;
  const uint32_t expected = ReferenceLength(s);
  const std::string where = " at offset " + std::to_string(p.offset) + ", length " + std::to_string(expected);
  for (const CandidateRow& row : Registry()) {
    uint32_t result = 0;
    try {
      RunGuarded([&] { result = CallCandidate(row.entry, s); });
    } catch (const CandidateFault& fault) {
      Finding(std::string(row.name) + " faulted" + where + ": " + fault.what());
    }
    if (result != expected) {
      Finding(std::string(row.name) + " returned " + std::to_string(result) + where);
    }
    const PreservedRegisterCheck registers = CheckLastCallPreservedRegisters();
    if (!registers.preserved) Finding(std::string(row.name) + " changed " + registers.firstChanged + where);
  }
  return 0;
}
