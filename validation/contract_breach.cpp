#include "validation/contract_breach.h"

#include <cstdint>

#include "candidates/candidate_caller.h"
#include "platform/call_thunk.h"
#include "validation/floating_point_control.h"
#include "validation/read_only_strings.h"

namespace strlenbv {

std::string Breach(const char* rule, std::string_view what) {
  return std::string(rule) + " (" + std::string(what) + ")";
}

std::string LastCallBreach() {
  const PreservedRegisterCheck check = CheckLastCallPreservedRegisters();
  if (check.preserved || check.firstChanged == nullptr) return {};
  const std::string_view changed = check.firstChanged;
  if (changed == "frame") return kFrameBreach;
  const char* rule = kPreservedRegisterBreach;
  if (changed == "RSP" || changed == "ESP") {
    rule = kUnbalancedStackBreach;
  } else if (changed == "DF" || changed == "AC") {
    rule = kFlagsBreach;
  }
  return Breach(rule, changed);
}

std::string BreachOfOneCall(TStrLenFunction candidate, const char* s) {
  const CandidateCaller caller(candidate);
  const FloatingPointControl before = ReadFloatingPointControl();
  try {
    RunGuarded([&] { caller.Call(s); });
  } catch (const CandidateFault&) {
    LoadFloatingPointControl(before);
    return {};
  }
  const FloatingPointControl after = ReadFloatingPointControl();
  // An exception the call left pending would be raised by the harness's next x87 instruction.
  asm volatile("fnclex");
  LoadFloatingPointControl(before);
  if (std::string breach = LastCallBreach(); !breach.empty()) return breach;
  return FloatingPointChange(before, after);
}

std::string StringWriteReason(const FaultInfo& info, const char* s) {
  if (!IsAccessViolation(info) || !ReadOnlyStrings::Hold(info.address)) return {};
  const auto offset = static_cast<intptr_t>(info.address - reinterpret_cast<uintptr_t>(s));
  return "wrote to its string at offset " + std::to_string(offset);
}

}  // namespace strlenbv
