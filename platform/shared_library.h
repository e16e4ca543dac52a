// A shared library loaded into the process and the addresses of its symbols.
#pragma once

#include <string>

namespace strlenbv {

// An open library, unloaded when it goes.
class SharedLibrary {
 public:
  SharedLibrary() = default;
  ~SharedLibrary();
  SharedLibrary(SharedLibrary&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  SharedLibrary& operator=(SharedLibrary&& other) noexcept;
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // Loads `file` with every symbol bound at once and none of them shared with later loads. Returns
  // false with the loader's text in `error` when it does not load.
  bool Open(const std::string& file, std::string& error);

  // The address of `symbol`, or nullptr: then `error` holds the loader's text, or stays empty when
  // the symbol exists and has the address 0.
  const void* Find(const std::string& symbol, std::string& error) const;

  explicit operator bool() const { return handle_ != nullptr; }

 private:
  void* handle_ = nullptr;
};

}  // namespace strlenbv
