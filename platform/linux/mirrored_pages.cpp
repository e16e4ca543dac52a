/*
 * Maps one memory file twice, so that bytes written through the writable view appear at the same
 * offset of the read-only one. With guards, both views begin and end with an inaccessible page.
 */
#include "platform/mirrored_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os_error.h"

namespace strlenbv {
namespace {

// Closes the memory file once both views are mapped: the mappings keep its pages.
struct FileCloser {
  int fd;
  ~FileCloser() { close(fd); }
};

}  // namespace

// Zero bytes still give one page, since mmap refuses an empty mapping. The guards are part of the
// file: two data pages with guards make a total of four pages.
MirroredPages::MirroredPages(size_t bytes, bool guarded)
    : size_(WholePages(bytes == 0 ? 1 : bytes)), guard_(guarded ? kPageSize : 0) {
  const size_t total = size_ + 2 * guard_;
  const int fd = memfd_create("strlenbv-strings", MFD_CLOEXEC);
  if (fd < 0) RaiseOsError(errno);
  const FileCloser closer{fd};
  if (ftruncate(fd, static_cast<off_t>(total)) != 0) RaiseOsError(errno);
  // MAP_SHARED is what joins the views; private mappings would not show each other's writes.
  void* const writable = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (writable == MAP_FAILED) RaiseOsError(errno);
  writable_ = static_cast<char*>(writable);
  void* const readable = mmap(nullptr, total, PROT_READ, MAP_SHARED, fd, 0);
  if (readable == MAP_FAILED) {
    const int error = errno;
    // The destructor does not run for a constructor that throws, so the first view is unmapped
    // here.
    munmap(writable_, total);
    RaiseOsError(error);
  }
  readable_ = static_cast<char*>(readable);
  if (guarded && (mprotect(readable_, guard_, PROT_NONE) != 0 ||
                  mprotect(readable_ + guard_ + size_, guard_, PROT_NONE) != 0 ||
                  mprotect(writable_, guard_, PROT_NONE) != 0 ||
                  mprotect(writable_ + guard_ + size_, guard_, PROT_NONE) != 0)) {
    const int error = errno;
    munmap(readable_, total);
    munmap(writable_, total);
    RaiseOsError(error);
  }
}

MirroredPages::~MirroredPages() {
  const size_t total = size_ + 2 * guard_;
  munmap(readable_, total);
  munmap(writable_, total);
}

}  // namespace strlenbv
