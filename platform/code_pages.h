// The system's side of a code copy (platform/code_copy.h): fresh pages at a chosen address, made
// read-only and executable once written, and given back.
#pragma once

#include <cstddef>
#include <cstdint>

namespace strlenbv {

// Where copies may start: the system's granule of fresh mappings (Windows reserves in 64 KiB units).
#ifdef _WIN32
constexpr uint64_t kCodePlaceAlignment = 64 * 1024;
#else
constexpr uint64_t kCodePlaceAlignment = 4096;
#endif

// Read-write pages of `length` bytes starting exactly at `address` (a multiple of
// kCodePlaceAlignment), or nullptr when the place is taken or the system refuses.
void* MapCodePagesAt(uintptr_t address, size_t length);

// Makes the written pages read-only and executable; false when the system refuses.
bool MakeCodePagesExecutable(void* pages, size_t length);

void UnmapCodePages(void* pages, size_t length);

}  // namespace strlenbv
