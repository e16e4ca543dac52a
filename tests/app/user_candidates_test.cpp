// Loading routines of the user's own: the option's form, the rows they become, and the errors that
// name what did not load.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/user_candidates.h"
#include "candidates/call_convention.h"

namespace strlenbv {
namespace {

const std::string kRoutines = STRLENBV_USERCAND_ROUTINES;

std::string Option(const char* symbol) {
  return kRoutines + ':' + symbol;
}

// The routine's own address, looked up apart from the code under test.
uintptr_t RoutineAddress(const char* symbol) {
  void* handle = dlopen(kRoutines.c_str(), RTLD_NOW | RTLD_LOCAL);
  EXPECT_NE(handle, nullptr) << dlerror();
  const auto address = reinterpret_cast<uintptr_t>(dlsym(handle, symbol));
  dlclose(handle);  // the library stays mapped while the code under test holds it too
  return address;
}

TEST(UserCandidateOption, FileSymbolAndName) {
  const struct {
    const char* text;
    const char* file;
    const char* symbol;
    const char* name;
  } cases[] = {
      {"libc.so.6:strlen=StrLen_LIBC", "libc.so.6", "strlen", "StrLen_LIBC"},
      {"./lib.so:my_strlen", "./lib.so", "my_strlen", "my_strlen"},
      {"/odd:dir/lib.so:f=a=b", "/odd:dir/lib.so", "f", "a=b"},  // FILE ends at the last ':'
  };
  for (const auto& c : cases) {
    const UserCandidateOption option = ParseUserCandidateOption(c.text);
    EXPECT_EQ(option.file, c.file) << c.text;
    EXPECT_EQ(option.symbol, c.symbol) << c.text;
    EXPECT_EQ(option.name, c.name) << c.text;
  }
}

TEST(UserCandidateOption, MalformedOptionsAreNamed) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"lib.so", "--candidate 'lib.so': expected FILE:SYMBOL or FILE:SYMBOL=NAME"},
      {":strlen", "--candidate ':strlen': expected FILE:SYMBOL or FILE:SYMBOL=NAME"},
      {"lib.so:", "--candidate 'lib.so:': expected FILE:SYMBOL or FILE:SYMBOL=NAME"},
      {"lib.so:=Name", "--candidate 'lib.so:=Name': the symbol is empty"},
      {"lib.so:f=", "--candidate 'lib.so:f=': the display name after '=' is empty"},
      // Names go to terminals and into tab-separated lines; the message shows the bytes escaped.
      {"lib.so:f=a\tb",
       "--candidate 'lib.so:f=a\\x09b': the option may not hold a tab, a line break or another "
       "control character"},
      {"lib.so:f\x1b[2J",
       "--candidate 'lib.so:f\\x1B[2J': the option may not hold a tab, a line break or "
       "another control character"},
  };
  for (const auto& c : cases) {
    try {
      ParseUserCandidateOption(c.text);
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const UserCandidateError& error) {
      EXPECT_EQ(error.what(), std::string(c.message));
    }
  }
}

TEST(UserCandidateOption, TakenOutOfTheGuiProgramsArguments) {
  std::string program = "StrLenBV", a = "--candidate", b = "x.so:f", c = "/V", d = "--candidate=y.so:g=G";
  std::vector<char*> args{program.data(), a.data(), b.data(), c.data(), d.data()};
  EXPECT_EQ(TakeUserCandidateOptions(args), (std::vector<std::string>{"x.so:f", "y.so:g=G"}));
  EXPECT_EQ(args, (std::vector<char*>{program.data(), c.data()}));

  std::vector<char*> dangling{program.data(), a.data()};
  EXPECT_THROW(TakeUserCandidateOptions(dangling), UserCandidateError);
}

TEST(UserCandidates, RowsFollowTheBuiltInOnesWithTheRoutinesOwnDigit) {
  UserCandidates candidates;
  candidates.Load({Option("usercand_strlen=Mine"), Option("usercand_wrong")});
  const std::vector<CandidateRow>& rows = candidates.Rows();
  ASSERT_EQ(rows.size(), static_cast<size_t>(kRegistrySize + 2));
  EXPECT_STREQ(rows[kRegistrySize - 1].name, "StrLen_HNX_SSE2_2_d");
  const CandidateRow& mine = rows[kRegistrySize];
  EXPECT_EQ(mine.index, kRegistrySize);
  EXPECT_STREQ(mine.name, "Mine");
  EXPECT_EQ(rows[kRegistrySize + 1].index, kRegistrySize + 1);
  EXPECT_STREQ(rows[kRegistrySize + 1].name, "usercand_wrong");

  const uintptr_t address = RoutineAddress("usercand_strlen");
  ASSERT_EQ(address % 16, 4u) << "the fixture's routine should sit 4 bytes into its line";
  EXPECT_EQ(mine.digit, '4');
  EXPECT_EQ(reinterpret_cast<uintptr_t>(mine.entry), address);
  // Where each row comes from is the row's own: a child process started anew loads it again from there.
  EXPECT_EQ(rows[kRegistrySize - 1].source, RowSource::kBuiltIn);
  EXPECT_EQ(mine.source, RowSource::kLoaded);
  EXPECT_EQ(mine.library, STRLENBV_USERCAND_ROUTINES);
  EXPECT_EQ(mine.symbol, "usercand_strlen");
  EXPECT_EQ(rows[kRegistrySize + 1].symbol, "usercand_wrong");
#ifdef __i386__
  // Called in the C convention, its argument on the stack, through the thunks' variants for it.
  EXPECT_EQ(ConventionOf(mine.entry), CallConvention::kC);
#endif
}

// The loader's own text comes after the option and what failed.
TEST(UserCandidates, WhatDoesNotLoadIsNamedAndNothingIsAdded) {
  const std::string unresolved = STRLENBV_USERCAND_UNRESOLVED;
  const std::string notLibrary = STRLENBV_USERCAND_NOT_A_LIBRARY;
  const struct {
    std::string option;
    std::string message;
  } cases[] = {
      {"/nonexistent/lib.so:f",
       "--candidate '/nonexistent/lib.so:f': cannot load '/nonexistent/lib.so': "
       "/nonexistent/lib.so: cannot open shared object file: No such file or directory"},
      {notLibrary + ":f", "--candidate '" + notLibrary + ":f': cannot load '" + notLibrary +
                              "': " + notLibrary + ": invalid ELF header"},
      {unresolved + ":usercand_forwards",
       "--candidate '" + unresolved + ":usercand_forwards': cannot load '" + unresolved + "': " + unresolved +
           ": undefined symbol: usercand_missing_dependency"},
      {Option("usercand_nothing"), "--candidate '" + Option("usercand_nothing") +
                                       "': no routine 'usercand_nothing' in '" + kRoutines +
                                       "': " + kRoutines + ": undefined symbol: usercand_nothing"},
      {Option("usercand_data"), "--candidate '" + Option("usercand_data") + "': 'usercand_data' in '" +
                                    kRoutines +
                                    "' is not code: it lies in no executable segment of a loaded object"},
      {Option("usercand_wrong=StrLen_RTL"), "--candidate '" + Option("usercand_wrong=StrLen_RTL") +
                                                "': the display name 'StrLen_RTL' is taken by candidate 0; "
                                                "give another with =NAME"},
      {Option("usercand_wrong=usercand_reads16"), "--candidate '" +
                                                      Option("usercand_wrong=usercand_reads16") +
                                                      "': the display name 'usercand_reads16' is taken by "
                                                      "candidate 134; give another with =NAME"},
  };
  UserCandidates candidates;
  candidates.Load({Option("usercand_strlen")});
  for (const auto& c : cases) {
    try {
      // The first option loads; the second fails, and neither joins the list.
      candidates.Load({Option("usercand_reads16"), c.option});
      ADD_FAILURE() << "loaded " << c.option;
    } catch (const UserCandidateError& error) {
      EXPECT_EQ(error.what(), c.message);
    }
    EXPECT_EQ(candidates.Rows().size(), static_cast<size_t>(kRegistrySize + 1)) << c.option;
  }
}

}  // namespace
}  // namespace strlenbv
