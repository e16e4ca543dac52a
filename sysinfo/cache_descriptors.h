// The cache sizes of leaf 2 (descriptor bytes) and of the extended leaves 0x80000005 and 0x80000006.
#pragma once

#include "sysinfo/processor_record.h"

namespace strlenbv {

// Reads leaf 2 as many passes as its low byte asks; later descriptors overwrite earlier ones.
void ReadCacheDescriptors(TProcessorRecord& record);

// Overrides what the descriptors gave, with the exceptions of some vendors.
void ReadExtendedCacheSizes(TProcessorRecord& record);

}  // namespace strlenbv
