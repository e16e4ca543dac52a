#include "platform/shared_library.h"

#include <dlfcn.h>

namespace strlenbv {
namespace {

// The loader's text for the last failure, empty when there was none.
std::string LoaderText() {
  const char* text = dlerror();
  return text != nullptr ? text : "";
}

}  // namespace

SharedLibrary::~SharedLibrary() {
  if (handle_ != nullptr) dlclose(handle_);
}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
  if (this != &other) {
    if (handle_ != nullptr) dlclose(handle_);
    handle_ = other.handle_;
    other.handle_ = nullptr;
  }
  return *this;
}

bool SharedLibrary::Open(const std::string& file, std::string& error) {
  dlerror();
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    error = LoaderText();
    return false;
  }
  *this = SharedLibrary();
  handle_ = handle;
  return true;
}

const void* SharedLibrary::Find(const std::string& symbol, std::string& error) const {
  // A null handle would search every loaded object.
  if (handle_ == nullptr) {
    error = "no library is loaded";
    return nullptr;
  }
  dlerror();
  const void* address = dlsym(handle_, symbol.c_str());
  error = address == nullptr ? LoaderText() : "";
  return address;
}

}  // namespace strlenbv
