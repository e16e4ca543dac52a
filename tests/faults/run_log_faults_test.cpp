// Run-log appends on folders and files that cannot be used: a read-only folder, a full disk, a log
// name that is a directory, a dangling symbolic link or an unreadable file. Each run ends with an
// error naming the log and the system's reason, leaves every file in the folder as it was (no
// temporary file behind) and keeps the report's lines. Each append runs in a child process, which
// may lower its file size limit or drop root's right to ignore permissions.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "app/text_file.h"
#include "app/workbench.h"
#include "tests/app/recording_view.h"
#include "tests/faults/child_process.h"
#include "tests/faults/fault_fixtures.h"

namespace strlenbv {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// Every entry below `folder`: its kind and content, link targets unresolved.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    if (entry.is_symlink()) {
      entries[name] = "link to " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      entries[name] = "folder";
    } else {
      entries[name] = "file " + Read(entry.path());
    }
  }
  return entries;
}

// What the child reports: the error shown (empty when none), then the report's lines.
std::vector<std::string> ValidateAllInChild(const std::string& folder, bool unprivileged,
                                            rlim_t fileSizeLimit) {
  if (chdir(folder.c_str()) != 0) return {"chdir failed"};
  if (unprivileged && !DropPrivileges()) return {"cannot drop privileges"};
  if (fileSizeLimit != 0) {
    signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG instead of killing
    const rlimit limit{fileSizeLimit, fileSizeLimit};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return {"setrlimit failed"};
  }
  RecordingView view;
  RegionalFormats formats;
  Workbench workbench(view, FaultingRows(), SystemCounter(), formats);
  workbench.SetMachineTexts(FakeMachineTexts());
  workbench.FormCreate();
  workbench.RunCommand([&] { workbench.ValidateAllButtonClick(); });
  std::vector<std::string> texts{view.errors.empty() ? "" : view.errors.front()};
  texts.insert(texts.end(), workbench.ReportRichEdit.Lines().begin(), workbench.ReportRichEdit.Lines().end());
  return texts;
}

const std::string kOldLog = "[1/2/2026 3:04:05] Running \"old\" validation version 1.3.2\r\nold line\r\n\r\n";

TEST(RunLogFaults, ErrorNamesTheLogAndTheReasonAndNothingChanges) {
  const std::string log = kValidationLog;
  const struct {
    const char* what;
    std::function<void(const fs::path& folder)> prepare;
    bool unprivileged;
    rlim_t fileSizeLimit;
    std::string error;
  } cases[] = {
      {"read-only folder",
       [](const fs::path& folder) {
         Write(folder / kValidationLog, kOldLog);
         fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
       },
       true, 0, "Cannot create file \"" + log + "\". Permission denied"},
      {"disk full while saving", [](const fs::path& folder) { Write(folder / kValidationLog, kOldLog); },
       false, kOldLog.size() + 16, "Cannot write file \"" + log + "\". File too large"},
      {"log is a directory",
       [](const fs::path& folder) {
         fs::create_directory(folder / kValidationLog);
         Write(folder / kValidationLog / "inside.txt", "kept");
       },
       false, 0, "Cannot read file \"" + log + "\". Is a directory"},
      {"log is a dangling symbolic link",
       [](const fs::path& folder) { fs::create_symlink("gone/elsewhere.txt", folder / kValidationLog); },
       false, 0, "Cannot create file \"" + log + "\". No such file or directory"},
      {"log is not readable",
       [](const fs::path& folder) {
         Write(folder / kValidationLog, kOldLog);
         fs::permissions(folder / kValidationLog, fs::perms::owner_write);
       },
       true, 0, "Cannot open file \"" + log + "\". Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryFolder folder;
    fs::permissions(folder.path(), fs::perms::all);  // an unprivileged child may write unless a case says no
    c.prepare(folder.path());
    const auto before = Snapshot(folder.path());
    const ChildOutcome outcome =
        RunInChild([&] { return ValidateAllInChild(folder.path(), c.unprivileged, c.fileSizeLimit); });
    ASSERT_TRUE(outcome.exitedNormally) << testing::PrintToString(outcome.texts);
    ASSERT_FALSE(outcome.texts.empty());
    EXPECT_EQ(outcome.texts[0], c.error);
    EXPECT_EQ(std::vector<std::string>(outcome.texts.begin() + 1, outcome.texts.end()), FaultingRowsLines())
        << "the run's lines stay in the report";
    EXPECT_EQ(Snapshot(folder.path()), before);
  }
}

// A log kept elsewhere through a symbolic link gets the entry there; the link stays a link. (The save
// used to rename its temporary file over the link, which left the real log without the entry.)
TEST(RunLogFaults, SymbolicLinkToTheLogIsAppendedThrough) {
  TemporaryFolder folder, elsewhere;
  const fs::path target = fs::path(elsewhere.path()) / "kept.txt";
  Write(target, kOldLog);
  fs::create_symlink(target, fs::path(folder.path()) / kValidationLog);
  const ChildOutcome outcome = RunInChild([&] { return ValidateAllInChild(folder.path(), false, 0); });
  ASSERT_TRUE(outcome.exitedNormally);
  EXPECT_EQ(outcome.texts.at(0), "");
  EXPECT_TRUE(fs::is_symlink(fs::path(folder.path()) / kValidationLog));
  const std::vector<std::string> lines = LoadTextLines(target);
  ASSERT_EQ(lines.size(), 3u + 5u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
            (std::vector<std::string>{"[1/2/2026 3:04:05] Running \"old\" validation version 1.3.2",
                                      "old line", ""}));
  EXPECT_EQ(lines[5], FaultingRowsLines()[0]);
  EXPECT_EQ(lines[7], "");
  EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere.path()), fs::directory_iterator()), 1)
      << "no temporary file left beside the log";
}

}  // namespace
}  // namespace strlenbv
