// The descriptor's own calls, which the C runtime has on both systems.
#include <unistd.h>

#include <cerrno>

#include "platform/files.h"

namespace strlenbv {

FileDescriptor::~FileDescriptor() {
  Close();
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

int FileDescriptor::Close() {
  if (fd_ < 0) return 0;
  const int result = close(fd_);
  fd_ = -1;
  return result == 0 ? 0 : errno;
}

int ReadToEnd(const FileDescriptor& file, uint64_t limit, std::string& content) {
  content.clear();
  char chunk[65536];
  for (;;) {
    const auto n = read(file.get(), chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return 0;
    if (static_cast<uint64_t>(n) > limit - content.size()) return EFBIG;
    content.append(chunk, static_cast<size_t>(n));
  }
}

int WriteAll(const FileDescriptor& file, std::string_view data) {
  // The Windows runtime takes at most an int's worth of bytes per call.
  constexpr size_t kLargestWrite = size_t{1} << 30;
  while (!data.empty()) {
    const auto n = write(file.get(), data.data(), data.size() > kLargestWrite ? kLargestWrite : data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

}  // namespace strlenbv
