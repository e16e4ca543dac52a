// A guarded call of the reference, the same on every system: an access fault becomes a CandidateFault
// that names both addresses, and the two-call variant gives both results.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <string>

#include "candidates/registry.h"
#include "platform/call_thunk.h"
#include "platform/fault_guard.h"

namespace strlenbv {
namespace {

TEST(GuardedCall, AccessFaultNamesTheAddressAndTheCallsString) {
  const char* const unmapped = reinterpret_cast<const char*>(uintptr_t{16});
  try {
    RunGuarded([&] { CallCandidate(StrLen_RTL, unmapped); });
    FAIL() << "no fault";
  } catch (const CandidateFault& fault) {
    EXPECT_EQ(fault.info().signal, SIGSEGV);
    EXPECT_EQ(fault.info().address, 16u);
    const std::string what = fault.what();
    EXPECT_EQ(what.rfind("Access violation at address ", 0), 0u) << what;
    const std::string access = ". Access of address " + std::string(2 * sizeof(void*) - 2, '0') + "10";
    EXPECT_EQ(what.substr(what.size() - access.size()), access) << what;
  }
  EXPECT_EQ(LastCandidateArgument(), unmapped);
}

TEST(GuardedCall, TwoCallVariantGivesBothResults) {
  RepeatedCall both{};
  RunGuarded([&] { both = CallCandidateTwice(StrLen_RTL, "seven!!"); });
  EXPECT_EQ(both.first, 7u);
  EXPECT_EQ(both.second, 7u);
  EXPECT_TRUE(CheckLastCallPreservedRegisters().preserved);
}

}  // namespace
}  // namespace strlenbv
