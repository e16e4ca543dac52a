/*
 * Maps function names with a given prefix to their addresses and sizes in the running process,
 * using the program's ELF file on disk. The file is read whole, then section headers and symbols
 * are copied out of it through a bounds-checked reader. Addresses are first collected as the file
 * states them and shifted by the load bias only at the end, once the reference symbol has been
 * found.
 */
#include "tests/candidates/elf_symbols.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "candidates/registry.h"

namespace strlenbv::testing_support {
namespace {

#ifdef __x86_64__
using Ehdr = Elf64_Ehdr;
using Shdr = Elf64_Shdr;
using Sym = Elf64_Sym;
#define SYMBOL_TYPE ELF64_ST_TYPE
#else
using Ehdr = Elf32_Ehdr;
using Shdr = Elf32_Shdr;
using Sym = Elf32_Sym;
#define SYMBOL_TYPE ELF32_ST_TYPE
#endif

// Copying with memcpy lets a structure start at an offset that is not aligned for T. One that ends
// exactly at the end of the image is still accepted.
template <class T>
T At(const std::vector<char>& image, size_t offset) {
  if (offset + sizeof(T) > image.size()) throw std::runtime_error("ELF image truncated");
  T value;
  std::memcpy(&value, image.data() + offset, sizeof(T));
  return value;
}

}  // namespace

std::map<std::string, SymbolExtent> OwnFunctionSymbols(const std::string& prefix) {
  std::ifstream file("/proc/self/exe", std::ios::binary);
  const std::vector<char> image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const auto header = At<Ehdr>(image, 0);
  std::map<std::string, SymbolExtent> symbols;
  uintptr_t rtlValue = 0;
  for (int i = 0; i < header.e_shnum; ++i) {
    const auto section = At<Shdr>(image, header.e_shoff + i * sizeof(Shdr));
    if (section.sh_type != SHT_SYMTAB) continue;
    // For a symbol table, sh_link is the section index of its string table, and st_name is a byte
    // offset into that table.
    const auto strings = At<Shdr>(image, header.e_shoff + section.sh_link * sizeof(Shdr));
    for (size_t at = section.sh_offset; at + sizeof(Sym) <= section.sh_offset + section.sh_size;
         at += sizeof(Sym)) {
      const auto symbol = At<Sym>(image, at);
      if (SYMBOL_TYPE(symbol.st_info) != STT_FUNC) continue;
      const std::string name(image.data() + strings.sh_offset + symbol.st_name);
      if (name == "StrLen_RTL") rtlValue = symbol.st_value;
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      // A repeated name keeps its last entry.
      if (name.rfind(prefix, 0) == 0) symbols[name] = {symbol.st_value, symbol.st_size};
    }
  }
  // Zero means the reference was not seen, as in a stripped program, and without it no bias can be
  // computed.
  if (rtlValue == 0) throw std::runtime_error("no symbol table in the test program");
  // The load bias is the same for every symbol of the program.
  const uintptr_t bias = reinterpret_cast<uintptr_t>(&StrLen_RTL) - rtlValue;
  for (auto& [name, extent] : symbols) extent.address += bias;
  return symbols;
}

}  // namespace strlenbv::testing_support
