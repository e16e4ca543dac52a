#include "platform/code_address.h"

#include <windows.h>

#include <cstdio>

#include "platform/win32/wide_text.h"

namespace strlenbv {

// Code of a loaded module: memory of an image, committed with execute access.
bool InExecutableSegment(const void* address) {
  MEMORY_BASIC_INFORMATION region{};
  if (VirtualQuery(address, &region, sizeof region) == 0) return false;
  constexpr DWORD kExecutable =
      PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
  return region.State == MEM_COMMIT && region.Type == MEM_IMAGE && (region.Protect & kExecutable) != 0;
}

// The module an address lies in, without counting a reference to it (none is held past the answer).
bool InSameLoadedObject(const void* first, const void* second) {
  constexpr DWORD kFlags =
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  HMODULE a = nullptr;
  HMODULE b = nullptr;
  if (!GetModuleHandleExW(kFlags, static_cast<LPCWSTR>(first), &a)) return false;
  if (!GetModuleHandleExW(kFlags, static_cast<LPCWSTR>(second), &b)) return false;
  return a != nullptr && a == b;
}

std::string CodePlace(uintptr_t address) {
  constexpr DWORD kFlags =
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  HMODULE module = nullptr;
  if (address == 0 || !GetModuleHandleExW(kFlags, reinterpret_cast<LPCWSTR>(address), &module)) return "";
  std::wstring path(MAX_PATH, L'\0');
  const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
  if (length == 0 || length >= path.size()) return "";
  path.resize(length);
  const size_t slash = path.find_last_of(L"\\/");
  char offset[32];
  std::snprintf(offset, sizeof offset, "+0x%llx",
                static_cast<unsigned long long>(address - reinterpret_cast<uintptr_t>(module)));
  return Utf8Text(slash == std::wstring::npos ? path : path.substr(slash + 1)) + offset;
}

}  // namespace strlenbv
