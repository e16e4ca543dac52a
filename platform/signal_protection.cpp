#include "platform/fault_guard.h"

namespace strlenbv {

std::vector<std::string> RestoreSignalProtection() {
  std::vector<std::string> changes = RestoreFaultHandlers();
  for (std::string& change : RestoreThreadSignalState()) changes.push_back(std::move(change));
  return changes;
}

}  // namespace strlenbv
