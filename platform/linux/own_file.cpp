/*
 * Finds the running program's file and reads the version block that an ELF file carries in a note.
 * The identification bytes select the 32-bit or 64-bit layout, the section headers are brought
 * into one common form, and each note section is then searched until a matching note turns up. A
 * file that is unreadable, damaged or without the note gives no value instead of an error.
 */
#include "platform/own_file.h"

#include <errno.h>
#include <unistd.h>

#include <elf.h>

#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

namespace strlenbv {
namespace {

// The explicit size takes in the terminating zero, because the name size stored in an ELF note
// counts it as well.
constexpr std::string_view kNoteName{STRLENBV_VERSION_NOTE_NAME, sizeof STRLENBV_VERSION_NOTE_NAME};
// Note sections are small; a larger one is a damaged file, not a reason to allocate its size.
constexpr uint64_t kLargestNoteSection = 1 << 20;

struct Section {
  uint32_t type;
  uint64_t offset;
  uint64_t size;
  uint64_t alignment;
};

class ElfFile {
 public:
  explicit ElfFile(const std::string& name) : file_(name, std::ios::binary) {}

  bool Read(uint64_t offset, void* to, size_t size) {
    if (!file_) return false;
    file_.seekg(static_cast<std::streamoff>(offset));
    file_.read(static_cast<char*>(to), static_cast<std::streamsize>(size));
    if (file_.gcount() == static_cast<std::streamsize>(size)) return true;
    // A short read sets the stream's error flags, which would make every later read fail. Clearing
    // them lets the caller go on with another section.
    file_.clear();
    return false;
  }

  // The section headers, in the layout of either class.
  template <class Ehdr, class Shdr>
  bool Sections(std::vector<Section>& sections) {
    Ehdr header;
    // The headers are read with a stride of sizeof(Shdr), so a file with another entry size is
    // refused.
    if (!Read(0, &header, sizeof header) || header.e_shentsize != sizeof(Shdr)) return false;
    uint64_t count = header.e_shnum;
    Shdr shdr;
    if (count == 0 && header.e_shoff != 0) {
      // Many sections: the real count is in the size field of section 0.
      if (!Read(header.e_shoff, &shdr, sizeof shdr)) return false;
      count = shdr.sh_size;
    }
    for (uint64_t i = 0; i < count; ++i) {
      if (!Read(header.e_shoff + i * sizeof(Shdr), &shdr, sizeof shdr)) return false;
      sections.push_back({shdr.sh_type, shdr.sh_offset, shdr.sh_size, shdr.sh_addralign});
    }
    return true;
  }

 private:
  std::ifstream file_;
};

// The bytes have no guaranteed alignment, so they are copied instead of read through a cast
// pointer.
uint32_t Word(const unsigned char* p) {
  uint32_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

// Rounds up to a multiple: 5 with alignment 4 gives 8, and 8 stays 8. The alignment must not be 0.
uint64_t PadTo(uint64_t size, uint64_t alignment) {
  return (size + alignment - 1) / alignment * alignment;
}

// Walks the notes one after another: three words of header, the name, then the description. A name
// of 9 bytes takes 12, so the description starts at 24 from the note's start, and one of 16 bytes
// ends at 40.
std::optional<VersionBlock> FindVersionNote(const std::vector<unsigned char>& notes, uint64_t alignment) {
  size_t at = 0;
  // `at` never passes the size of the buffer, so the subtraction cannot wrap.
  while (notes.size() - at >= 12) {
    const uint32_t nameSize = Word(&notes[at]);
    const uint32_t descSize = Word(&notes[at + 4]);
    const uint32_t type = Word(&notes[at + 8]);
    const uint64_t nameAt = at + 12;
    const uint64_t descAt = nameAt + PadTo(nameSize, 4);
    const uint64_t end = descAt + PadTo(descSize, alignment);
    // The sizes come from the file, so the end is checked before name or description is touched.
    // The padding is not counted here, since the last note may lack it.
    if (descAt + descSize > notes.size()) return std::nullopt;
    const std::string_view name(reinterpret_cast<const char*>(&notes[nameAt]), nameSize);
    if (type == STRLENBV_VERSION_NOTE_TYPE && name == kNoteName && descSize >= 16) {
      const unsigned char* desc = &notes[descAt];
      return VersionBlock{Word(desc), Word(desc + 4), Word(desc + 8), Word(desc + 12)};
    }
    // Going on to a next note does need the padding, and this check keeps `at` within the buffer.
    if (end > notes.size()) return std::nullopt;
    at = static_cast<size_t>(end);
  }
  return std::nullopt;
}

}  // namespace

// The kernel's link opens the running program even if its file has been renamed or deleted since
// the start.
std::string OwnModulePath() {
  return "/proc/self/exe";
}

std::string OwnProgramFileName() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  // readlink adds no terminating zero, so the length bounds the string. If the link cannot be
  // read, the C library's short name from the command line serves.
  if (length <= 0) return program_invocation_short_name;
  const std::string full(path, static_cast<size_t>(length));
  // Without a slash rfind gives npos, and adding 1 wraps it to 0, so the whole text is kept.
  return full.substr(full.rfind('/') + 1);
}

std::optional<VersionBlock> ReadVersionBlock(const std::string& fileName) {
  ElfFile file(fileName);
  unsigned char ident[EI_NIDENT];
  // Only little-endian files are accepted, as the header fields and note words are used without
  // swapping bytes.
  if (!file.Read(0, ident, sizeof ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0 ||
      ident[EI_DATA] != ELFDATA2LSB) {
    return std::nullopt;
  }
  std::vector<Section> sections;
  const bool read = ident[EI_CLASS] == ELFCLASS64   ? file.Sections<Elf64_Ehdr, Elf64_Shdr>(sections)
                    : ident[EI_CLASS] == ELFCLASS32 ? file.Sections<Elf32_Ehdr, Elf32_Shdr>(sections)
                                                    : false;
  if (!read) return std::nullopt;
  for (const Section& section : sections) {
    if (section.type != SHT_NOTE || section.size > kLargestNoteSection) continue;
    std::vector<unsigned char> notes(static_cast<size_t>(section.size));
    // A section that cannot be read in full is passed over, and the search goes on with the next.
    if (!file.Read(section.offset, notes.data(), notes.size())) continue;
    // Notes of 8-byte aligned sections pad their descriptions to 8 bytes.
    if (auto block = FindVersionNote(notes, section.alignment == 8 ? 8 : 4)) return block;
  }
  return std::nullopt;
}

}  // namespace strlenbv
