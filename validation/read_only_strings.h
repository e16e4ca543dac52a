// The read-only views of this thread's test strings, named for their life so that a fault in one is
// known for what it is: a candidate that wrote into its string.
#pragma once

#include <cstddef>
#include <cstdint>

namespace strlenbv {

class ReadOnlyStrings {
 public:
  // Names [begin, begin + bytes) until the object ends; a few at a time.
  ReadOnlyStrings(const char* begin, size_t bytes);
  ~ReadOnlyStrings();
  ReadOnlyStrings(const ReadOnlyStrings&) = delete;
  ReadOnlyStrings& operator=(const ReadOnlyStrings&) = delete;

  // Whether `address` lies in a view named on this thread.
  static bool Hold(uintptr_t address);

 private:
  uintptr_t begin_;
};

}  // namespace strlenbv
