// The contract audit: the built-in candidates are clean, and each broken fixture shows its deviation.
#include <gtest/gtest.h>

#include "candidates/registry.h"
#include "platform/watchdog.h"
#include "tests/fixtures/broken_candidates.h"
#include "validation/contract_audit.h"

namespace strlenbv {
namespace {

std::string Joined(const std::vector<std::string>& deviations) {
  return AuditLine("x", '0', deviations);
}

TEST(ContractAudit, EveryBuiltInCandidateIsClean) {
  for (const CandidateRow& row : Registry()) {
    EXPECT_EQ(AuditCandidate(row.entry), std::vector<std::string>{}) << row.name;
  }
}

const std::string kSlot = std::to_string(sizeof(void*));
#ifdef __x86_64__
const std::string kPreserved = "RBX", kStackPointer = "RSP";
#else
const std::string kPreserved = "EBX", kStackPointer = "ESP";
#endif

TEST(ContractAudit, EachBrokenFixtureShowsItsDeviation) {
  const struct {
    const char* name;
    TStrLenFunction candidate;
    std::string expected;  // a part of the line
  } cases[] = {
      {"PlusOne", StrLen_Broken_PlusOne, "wrong result 1 for length 0 ending at the page edge"},
      {"Aligned4Only", StrLen_Broken_Aligned4Only, "wrong result"},
      {"Reads16", StrLen_Broken_Reads16, "access fault after the terminator's page (page end+0)"},
      {"ReadsBeforeString", StrLen_Broken_ReadsBeforeString, "access fault before the string (start-1)"},
      {"SecondCallDiffers", StrLen_Broken_SecondCallDiffers, "second call gave"},
      {"ClobbersCalleeSaved", StrLen_Broken_ClobbersCalleeSaved, kPreserved + " changed"},
      {"MmxNoEmms", StrLen_Broken_MmxNoEmms, "x87 tag word FFFF -> "},
      {"PopsTooMuch", StrLen_Broken_PopsTooMuch, kStackPointer + " off by +" + kSlot},
      {"Ud2", StrLen_Broken_Ud2, "illegal instruction"},
      {"ZeroesStackPointer", StrLen_Broken_ZeroesStackPointer, "access fault elsewhere"},
      {"RecursesForever", StrLen_Broken_RecursesForever, "access fault elsewhere"},
      {"AlignmentCheck", StrLen_Broken_AlignmentCheck, "misaligned access (alignment check)"},
      {"SetsDirectionFlag", StrLen_Broken_SetsDirectionFlag, "direction flag left set"},
      {"ChangesMxcsr", StrLen_Broken_ChangesMxcsr, "MXCSR 1F80 -> 0000"},
      {"ChangesX87ControlWord", StrLen_Broken_ChangesX87ControlWord, "-> 037F"},
  };
  for (const auto& c : cases) {
    const std::string line = Joined(AuditCandidate(c.candidate));
    EXPECT_NE(line.find(c.expected), std::string::npos) << c.name << ": " << line;
  }
  // A deviation of one kind shows once, with the first string that showed it.
  const std::vector<std::string> plusOne = AuditCandidate(StrLen_Broken_PlusOne);
  EXPECT_EQ(plusOne.size(), 1u) << Joined(plusOne);
}

TEST(ContractAudit, YmmUpperHalvesLeftDirty) {
  if (!AuditsYmm()) GTEST_SKIP() << "no AVX";
  EXPECT_EQ(
      AuditCandidate(StrLen_Broken_DirtiesYmmUpper),
      std::vector<std::string>{"upper half of YMM2 left non-zero for length 0 ending at the page edge"});
}

TEST(ContractAudit, AHungCandidateTimesOut) {
  CandidateDeadline deadline(0.2);
  EXPECT_EQ(AuditCandidate(StrLen_Broken_NeverReturns),
            std::vector<std::string>{"timed out on length 0 ending at the page edge"});
}

TEST(ContractAudit, LineFormat) {
  EXPECT_EQ(AuditLine("StrLen_RTL", '0', {}), "StrLen_RTL\t0\tclean");
  EXPECT_EQ(AuditLine("StrLen_X_a", 'C', {"a", "b"}), "StrLen_X_a\tC\ta; b");
}

}  // namespace
}  // namespace strlenbv
