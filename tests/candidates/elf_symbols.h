// The function symbols of the running program, read from its own ELF symbol table.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace strlenbv::testing_support {

struct SymbolExtent {
  uintptr_t address;  // where it lies in this process
  size_t size;        // its code extent (.size of the routine)
};

// Reads /proc/self/exe; symbols whose name starts with `prefix`.
std::map<std::string, SymbolExtent> OwnFunctionSymbols(const std::string& prefix);

}  // namespace strlenbv::testing_support
