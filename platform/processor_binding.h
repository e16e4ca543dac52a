// The processor a thread runs on, binding it to one, and the process's own processor time.
#pragma once

namespace strlenbv {

// The processor the calling thread runs on now; -1 when the system does not say.
int CurrentProcessor();

// Binds the calling thread to `processor` alone. Raises OsError when the system refuses (no such
// processor, or one outside the process's cpuset).
void PinCallingThread(int processor);

// Processor time the process has used so far, all its threads, in seconds.
double ProcessCpuSeconds();

// The unit of the times in /proc/stat, in ticks per second.
long ClockTicksPerSecond();

}  // namespace strlenbv
