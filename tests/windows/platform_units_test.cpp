// The Windows platform units beside the fault guard: regional formats from the locale, files replaced
// whole and locked, DLLs loaded, and the time limit that suspends and redirects a candidate's thread.
#include <gtest/gtest.h>
#include <process.h>
#include <windows.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/text_file.h"
#include "candidates/call_convention.h"
#include "candidates/candidate_caller.h"
#include "platform/fault_guard.h"
#include "platform/file_name.h"
#include "platform/files.h"
#include "platform/os_error.h"
#include "platform/regional_formats.h"
#include "platform/shared_library.h"
#include "platform/watchdog.h"

namespace strlenbv {
namespace {

TEST(WindowsRegionalFormats, FromTheNamedLocale) {
  const struct {
    const char* locale;
    bool twelveHour;
    const char* decimal;
    const char* date;  // 2026-12-22
    const char* time;  // 13:05:09
  } cases[] = {
      {"en-US", true, ".", "12/22/2026", "1:05:09 PM"},
      {"de_DE.UTF-8", false, ",", "22.12.2026", "13:05:09"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    const RegionalFormats formats = ReadRegionalFormats(c.locale);
    EXPECT_EQ(formats.twelveHour, c.twelveHour);
    EXPECT_EQ(formats.decimalSeparator, c.decimal);
    std::tm day{};
    day.tm_year = 126;
    day.tm_mon = 11;
    day.tm_mday = 22;
    day.tm_wday = 2;
    EXPECT_EQ(FormatShortDate(formats, day), c.date);
    EXPECT_EQ(FormatLongTime(formats, 13, 5, 9), c.time);
  }
  // An unknown name keeps the C locale's formats.
  const RegionalFormats unknown = ReadRegionalFormats("xx-NOWHERE");
  EXPECT_EQ(unknown.decimalSeparator, ".");
  EXPECT_EQ(unknown.timeLocale, "C");
}

class WindowsFiles : public testing::Test {
 protected:
  void SetUp() override {
    // One folder per test and process: ctest runs each test in a process of its own, side by side.
    folder_ =
        std::filesystem::temp_directory_path() /
        ("strlenbv-files-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
         "-" + std::to_string(_getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string Path(const char* name) const { return (folder_ / name).string(); }
  size_t Entries() const {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_)) ++n;
    return n;
  }
  std::filesystem::path folder_;
};

TEST_F(WindowsFiles, SaveReplacesTheFileWholeAndLeavesNoTemporary) {
  const std::string log = Path("run.log");
  SaveTextLines(log, {"first"});
  SaveTextLines(log, {"second", "third"});
  EXPECT_EQ(LoadText(log), "second\r\nthird\r\n");
  EXPECT_EQ(Entries(), 1u);
  // A folder is never replaced.
  std::filesystem::create_directories(Path("folder"));
  EXPECT_THROW(SaveTextLines(Path("folder"), {"x"}), FileError);
  EXPECT_THROW(LoadText(Path("missing.log")), FileError);
}

// A run log is named relative to the working folder; replacing an existing one by that name works
// (ReplaceFileW refuses relative names under some systems).
TEST_F(WindowsFiles, SaveReplacesAFileNamedRelativeToTheWorkingFolder) {
  struct InFolder {
    std::filesystem::path previous = std::filesystem::current_path();
    ~InFolder() {
      std::error_code ignored;
      std::filesystem::current_path(previous, ignored);
    }
  };
  {
    const InFolder inFolder;
    std::filesystem::current_path(folder_);
    SaveTextLines("run.log", {"first"});
    SaveTextLines("run.log", {"second"});
  }
  EXPECT_EQ(LoadText(Path("run.log")), "second\r\n");
  EXPECT_EQ(Entries(), 1u);
}

TEST(WindowsFileNames, TheFolderOfANameWithEitherSeparatorOrADrive) {
  const struct {
    const char* name;
    const char* folder;
  } cases[] = {
      {"run.log", "."},         {"logs\\run.log", "logs"},   {"a/b\\run.log", "a/b"},
      {"a\\b/run.log", "a\\b"}, {"C:\\a\\run.log", "C:\\a"}, {"C:\\run.log", "C:\\"},
      {"C:run.log", "C:"},      {"\\run.log", "\\"},         {"/run.log", "/"},
  };
  for (const auto& c : cases) EXPECT_EQ(FolderOf(c.name), c.folder) << c.name;
}

// A save given a name with backslashes works in that name's folder: the temporary is made there (on
// another volume a rename from the working folder would fail), and a stale one there is cleared.
// A file that cannot be made is named with the system's own text of the failure, not the C runtime's.
TEST_F(WindowsFiles, AFailedSaveGivesTheSystemsText) {
  const std::string log = Path("no such folder/run.log");
  try {
    SaveTextLines(log, {"line"});
    FAIL() << "saved into a missing folder";
  } catch (const FileError& error) {
    const std::string text = error.what();
    EXPECT_NE(text.find(SystemErrorMessage(ERROR_PATH_NOT_FOUND)), std::string::npos) << text;
    EXPECT_EQ(text.find(std::strerror(ENOENT)), std::string::npos) << text;
  }
}

TEST_F(WindowsFiles, ASaveToABackslashNameInAnotherFolderWorksInThatFolder) {
  std::string folder = folder_.string();
  for (char& c : folder) {
    if (c == '/') c = '\\';
  }
  const std::filesystem::path stale = folder_ / (std::string(kReplacementPrefix) + "left-by-a-crash");
  std::FILE* file = std::fopen(stale.string().c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  std::filesystem::last_write_time(stale,
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  ASSERT_NE(std::filesystem::current_path(), folder_);
  SaveTextLines(folder + "\\run.log", {"saved"});
  EXPECT_EQ(LoadText(Path("run.log")), "saved\r\n");
  EXPECT_FALSE(std::filesystem::exists(stale)) << "the stale temporary of the target's folder";
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(WindowsFiles, ALockHeldElsewhereTimesOutAndIsGoneWhenReleased) {
  const std::string log = Path("run.log");
  {
    const TextFileLock held(log);
    try {
      const TextFileLock second(log, std::chrono::milliseconds(200));
      ADD_FAILURE() << "a second holder got the lock";
    } catch (const FileError& error) {
      EXPECT_NE(std::string(error.what()).find("Another run has been writing it"), std::string::npos)
          << error.what();
    }
  }
  EXPECT_EQ(Entries(), 0u);
  const TextFileLock again(log, std::chrono::milliseconds(200));
}

TEST(WindowsSharedLibrary, LoadsADllAndFindsItsSymbols) {
  SharedLibrary library;
  std::string error;
  EXPECT_FALSE(library.Open("no-such-library.dll", error));
  EXPECT_FALSE(error.empty());
  ASSERT_TRUE(library.Open(STRLENBV_WINDOWS_ROUTINES, error)) << error;
  EXPECT_NE(library.Find("GoodLength", error), nullptr);
  EXPECT_TRUE(error.empty()) << error;
  EXPECT_EQ(library.Find("NoSuchSymbol", error), nullptr);
  EXPECT_FALSE(error.empty());
}

// A candidate in a loop without end is suspended, sent to its guard and fails with the time limit; the
// thread then calls a correct routine as before.
TEST(WindowsTimeLimit, EndsACandidateThatNeverReturns) {
  SharedLibrary library;
  std::string error;
  ASSERT_TRUE(library.Open(STRLENBV_WINDOWS_ROUTINES, error)) << error;
  const auto spin = reinterpret_cast<TStrLenFunction>(library.Find("SpinForever", error));
  const auto good = reinterpret_cast<TStrLenFunction>(library.Find("GoodLength", error));
  ASSERT_NE(spin, nullptr);
  const CConventionMark spinMark(spin), goodMark(good);
  for (int round = 0; round < 2; ++round) {
    const CandidateDeadline deadline(0.2);
    try {
      RunGuarded([&] { CandidateCaller(spin).Call("spin"); });
      ADD_FAILURE() << "the loop returned";
    } catch (const CandidateFault& fault) {
      EXPECT_EQ(fault.info().signal, kTimeoutSignal);
      EXPECT_EQ(FaultMessage(fault.info()), "Time limit exceeded");
    }
    EXPECT_TRUE(deadline.Expired());
  }
  uint32_t length = 0;
  RunGuarded([&] { length = CandidateCaller(good).Call("four"); });
  EXPECT_EQ(length, 4u);
}

}  // namespace
}  // namespace strlenbv
