// The processor's vendor and SIMD instruction sets: "Intel MMX SSE SSE2 SSE3".
#pragma once

#include <string>

#include "sysinfo/processor_record.h"

namespace strlenbv {

// The vendor name, then " MMX", " SSE", " SSE2", " SSE3" for the sets the record holds (the SSE
// sets only where the operating system enables them).
std::string VendorAndInstructionSets(const TProcessorRecord& record = ProcessorRecord());

}  // namespace strlenbv
