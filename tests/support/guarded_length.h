// A candidate's length of one string through the guarded call, for tests that put strings against
// inaccessible pages.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "candidates/registry.h"
#include "platform/fault_guard.h"

namespace strlenbv::testing_support {

// The result, or nothing when the call faulted; `fault` then gets the guard's text.
inline std::optional<uint32_t> GuardedLength(TStrLenFunction candidate, const char* s,
                                             std::string* fault = nullptr) {
  uint32_t result = 0;
  try {
    RunGuarded([&] { result = CallCandidate(candidate, s); });
  } catch (const CandidateFault& caught) {
    if (fault != nullptr) *fault = caught.what();
    return std::nullopt;
  }
  return result;
}

// The result, or nothing and a failure of the running test that names the fault.
inline std::optional<uint32_t> LengthOrFailure(TStrLenFunction candidate, const char* s) {
  std::string fault;
  const std::optional<uint32_t> result = GuardedLength(candidate, s, &fault);
  if (!result) ADD_FAILURE() << "fault: " << fault;
  return result;
}

}  // namespace strlenbv::testing_support
