// How many logical processors, cores and packages the machine has.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/threads.h"

namespace strlenbv {

struct TProcessorCounts {
  uint32_t LogicalCount = 0;  // the processors the system has online
  uint32_t ThreadsPerCore = 1;
  uint32_t CoresPerPackage = 1;
};

// From AMD's leaves 1 and 0x80000008, for `online` processors (tests put in their own count).
TProcessorCounts CountProcessorsAmd(uint32_t online = OnlineProcessorCount());
// From leaves 1 and 4, for every vendor but AMD.
TProcessorCounts CountProcessorsOther(uint32_t online = OnlineProcessorCount());

constexpr std::chrono::milliseconds kApicProbeWait{1000};

// Runs one probe thread on each of the first n processors this process may run on (round again when
// n is larger) and tells whether any of them reads an odd initial APIC ID. Raises OsError when a
// thread cannot be started or the threads have not all ended within `wait`; a thread still
// running then keeps its slot until it ends.
bool OddApicIdPresent(uint32_t n, std::chrono::milliseconds wait = kApicProbeWait);

}  // namespace strlenbv
