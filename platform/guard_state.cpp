// The guard's bookkeeping, the same on every system: the thread's guard state, the fault observer,
// the preparation of a calling thread and the check of the signal protection.
#include <atomic>
#include <mutex>

#include "platform/fault_guard.h"
#include "platform/x87.h"

namespace strlenbv {
namespace {

thread_local detail::GuardState t_state;
std::atomic<FaultObserver> g_faultObserver{nullptr};

}  // namespace

namespace detail {

GuardState& ThreadGuardState() {
  return t_state;
}

FaultObserver CurrentFaultObserver() {
  return g_faultObserver.load(std::memory_order_acquire);
}

void ThrowTimedOut() {
  throw CandidateFault(FaultInfo{kTimeoutSignal, SI_TKILL, 0, 0});
}

}  // namespace detail

void SetFaultObserver(FaultObserver observer) {
  g_faultObserver.store(observer, std::memory_order_release);
}

void PrepareCandidateThread() {
  static std::once_flag installed;
  std::call_once(installed, detail::InstallFaultHandlers);
  detail::PrepareThreadForFaults();
  LoadX87ControlWord(kCandidateControlWord);
  t_state.prepared = true;
}

std::vector<std::string> RestoreSignalProtection() {
  std::vector<std::string> changes = RestoreFaultHandlers();
  for (std::string& change : RestoreThreadSignalState()) changes.push_back(std::move(change));
  return changes;
}

}  // namespace strlenbv
