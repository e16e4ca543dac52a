// The one-line description of the processor that heads every logged run.
#pragma once

#include <string>

#include "sysinfo/processor_counts.h"

namespace strlenbv {

// Name part, clock and counts: "<name part>, 2245.8 MHz, 15 CPU cores, 1 physical CPUs". May raise
// OsError (the counter, the probe threads). The clock is measured on the first call only.
std::string ProcessorDescription();

// The brand string or table name followed by the signature fields in parentheses, or the
// signature text alone; empty when the processor has no leaf 1.
std::string ProcessorIdentification();

// ", %d logical CPUs", ", %d CPU cores", ", %d physical CPUs" as the counts call for; nothing for
// a single logical processor.
std::string CountsTail(const TProcessorCounts& counts);

}  // namespace strlenbv
