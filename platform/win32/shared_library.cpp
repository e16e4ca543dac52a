#include "platform/shared_library.h"

#include <windows.h>

#include "platform/os_error.h"
#include "platform/win32/wide_text.h"

namespace strlenbv {
namespace {

HMODULE Module(void* handle) {
  return static_cast<HMODULE>(handle);
}

// The loader's text for the last failure: the system's message for its error code.
std::string LoaderText(const std::string& what) {
  return what + ": " + OsErrorText(static_cast<int>(GetLastError()));
}

}  // namespace

SharedLibrary::~SharedLibrary() {
  if (handle_ != nullptr) FreeLibrary(Module(handle_));
}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
  if (this != &other) {
    if (handle_ != nullptr) FreeLibrary(Module(handle_));
    handle_ = other.handle_;
    other.handle_ = nullptr;
  }
  return *this;
}

bool SharedLibrary::Open(const std::string& file, std::string& error) {
  // No message box for a DLL that is missing or damaged: the caller reports the error.
  const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE const module = LoadLibraryW(WideText(file).c_str());
  const DWORD code = GetLastError();
  SetErrorMode(previous);
  if (module == nullptr) {
    SetLastError(code);
    error = LoaderText(file);
    return false;
  }
  *this = SharedLibrary();
  handle_ = module;
  return true;
}

const void* SharedLibrary::Find(const std::string& symbol, std::string& error) const {
  if (handle_ == nullptr) {
    error = "no library is loaded";
    return nullptr;
  }
  const auto address = reinterpret_cast<const void*>(GetProcAddress(Module(handle_), symbol.c_str()));
  error = address == nullptr ? LoaderText(symbol) : "";
  return address;
}

}  // namespace strlenbv
