// How the watchdog (watchdog.cpp) reaches a thread whose deadline passed: the time-limit signal on
// Linux; on Windows the thread is suspended and, inside a guard's body, sent to the guard's landing.
#pragma once

#include <memory>

namespace strlenbv::detail {

struct TimeoutTarget;  // one thread, in the form the platform addresses it

// The calling thread; prepares the platform's delivery (the signal's handler) on first use.
std::shared_ptr<TimeoutTarget> CallingThreadTarget();

// Ends the target's guarded body as a fault does, or marks the thread so that its next arming fails.
// Called on the watchdog's thread under its lock.
void DeliverTimeout(TimeoutTarget& target);

// Takes a delivery to the calling thread that is still on its way, once its deadline has ended.
void ConsumePendingTimeout();

}  // namespace strlenbv::detail
