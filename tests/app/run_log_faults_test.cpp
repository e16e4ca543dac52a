// Run-log appends on folders and files that cannot be used: a read-only folder or log, a full disk,
// a log name that is a directory, a device node or a FIFO, a dangling symbolic link, an unreadable
// file. Each run ends with an error naming the log and the system's reason, leaves every entry of the
// folder as it was (nodes stay nodes, no temporary or lock file behind) and keeps the report's lines.
// Each case runs in a child process, which may mount a small file system of its own, and each append
// in a grandchild, which may lower its file size limit or drop root's right to ignore permissions.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "app/text_file.h"
#include "app/workbench.h"
#include "tests/app/child_process.h"
#include "tests/app/fault_fixtures.h"
#include "tests/support/recording_view.h"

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

// Every entry below `folder`: its kind and, for a file, its content; links and nodes are not opened.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    if (entry.is_symlink()) {
      entries[name] = "link to " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      entries[name] = "folder";
    } else if (entry.is_regular_file()) {
      entries[name] = "file " + Read(entry.path());
    } else {
      entries[name] = entry.is_fifo() ? "fifo" : "node";
    }
  }
  return entries;
}

std::string Describe(const std::map<std::string, std::string>& entries) {
  std::string text;
  for (const auto& [name, what] : entries) text += name + ": " + what.substr(0, 60) + "\n";
  return text;
}

// What the grandchild reports: the error shown (empty when none), then the report's lines.
std::vector<std::string> ValidateAllInChild(const std::string& folder, bool unprivileged,
                                            rlim_t fileSizeLimit) {
  alarm(60);  // a load that blocks ends the child instead of the test run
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

// A case's preparation of its folder: empty when ready, else why the case cannot run here.
using Prepare = std::function<std::string(const fs::path& folder)>;

std::string SystemReason(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

// In the child only: a file system of a few pages on `folder` in a mount namespace of its own, so
// that it goes with the child; filled up but for the old log.
std::string MountFullFileSystem(const fs::path& folder) {
  if (unshare(CLONE_NEWNS) != 0) return SystemReason("unshare");
  if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return SystemReason("mount private");
  if (mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=16k,mode=0777") != 0)
    return SystemReason("mount tmpfs");
  Write(folder / kValidationLog, kOldLog);
  std::ofstream filler(folder / "filler", std::ios::binary);
  const std::string page(4096, 'f');
  while (filler.write(page.data(), static_cast<std::streamsize>(page.size())) && filler.flush()) {
  }
  return "";
}

TEST(RunLogFaults, ErrorNamesTheLogAndTheReasonAndNothingChanges) {
  const std::string log = kValidationLog;
  const std::string notRegular = "Cannot create file \"" + log + "\". Not a regular file";
  const struct {
    const char* what;
    Prepare prepare;
    bool unprivileged;
    rlim_t fileSizeLimit;
    std::string error;
  } cases[] = {
      {"read-only folder",
       [](const fs::path& folder) {
         Write(folder / kValidationLog, kOldLog);
         fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
         return "";
       },
       true, 0, "Cannot create file \"" + log + "\". Permission denied"},
      // The user's own log, write-protected in a folder the user may write.
      {"read-only log",
       [](const fs::path& folder) {
         Write(folder / kValidationLog, kOldLog);
         fs::permissions(folder / kValidationLog,
                         fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         return chown((folder / kValidationLog).c_str(), 65534, 65534) == 0 ? "" : SystemReason("chown");
       },
       true, 0, "Cannot create file \"" + log + "\". Permission denied"},
      {"file size limit while saving",
       [](const fs::path& folder) {
         Write(folder / kValidationLog, kOldLog);
         return "";
       },
       false, kOldLog.size() + 16, "Cannot write file \"" + log + "\". File too large"},
      {"full file system while saving", MountFullFileSystem, false, 0,
       "Cannot write file \"" + log + "\". No space left on device"},
      {"log is a directory",
       [](const fs::path& folder) {
         fs::create_directory(folder / kValidationLog);
         Write(folder / kValidationLog / "inside.txt", "kept");
         return "";
       },
       false, 0, notRegular},
      // As root this replaced the device itself with a file.
      {"log is a symbolic link to a device node",
       [](const fs::path& folder) {
         if (mknod((folder / "null-device").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
           return SystemReason("mknod");
         fs::create_symlink("null-device", folder / kValidationLog);
         return std::string();
       },
       false, 0, notRegular},
      // The load used to wait for a writer for ever.
      {"log is a FIFO",
       [](const fs::path& folder) {
         return mkfifo((folder / kValidationLog).c_str(), 0666) == 0 ? "" : SystemReason("mkfifo");
       },
       false, 0, notRegular},
      {"log is a dangling symbolic link",
       [](const fs::path& folder) {
         fs::create_symlink("gone/elsewhere.txt", folder / kValidationLog);
         return "";
       },
       false, 0, "Cannot create file \"" + log + "\". No such file or directory"},
      {"log is not readable",
       [](const fs::path& folder) {
         Write(folder / kValidationLog, kOldLog);
         fs::permissions(folder / kValidationLog, fs::perms::owner_write);
         return "";
       },
       true, 0, "Cannot open file \"" + log + "\". Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryFolder folder;
    fs::permissions(folder.path(), fs::perms::all);  // an unprivileged child may write unless a case says no
    // texts: "ran" or "skipped" and the reason; the grandchild's texts; "unchanged" or the folder after.
    const ChildOutcome outcome = RunInChild([&]() -> std::vector<std::string> {
      const std::string skip = c.prepare(folder.path());
      if (!skip.empty()) return {"skipped", skip};
      const auto before = Snapshot(folder.path());
      const ChildOutcome append =
          RunInChild([&] { return ValidateAllInChild(folder.path(), c.unprivileged, c.fileSizeLimit); });
      if (!append.exitedNormally) return {"ran", "the append did not return"};
      std::vector<std::string> texts{"ran"};
      texts.insert(texts.end(), append.texts.begin(), append.texts.end());
      const auto after = Snapshot(folder.path());
      texts.push_back(after == before ? "unchanged" : "changed to:\n" + Describe(after));
      return texts;
    });
    ASSERT_TRUE(outcome.exitedNormally) << testing::PrintToString(outcome.texts);
    ASSERT_GE(outcome.texts.size(), 2u) << testing::PrintToString(outcome.texts);
    if (outcome.texts[0] == "skipped") {
      std::printf("[ SKIPPED  ] %s: %s\n", c.what, outcome.texts[1].c_str());
      continue;
    }
    EXPECT_EQ(outcome.texts[1], c.error);
    const std::vector<std::string> lines(outcome.texts.begin() + 2, outcome.texts.end() - 1);
    EXPECT_EQ(lines, FaultingRowsLines()) << "the run's lines stay in the report";
    EXPECT_EQ(outcome.texts.back(), "unchanged");
  }
}

// Runs that append to one log at once (the two builds of a machine write the same names) each
// leave their entries: the load, the append and the save of one run exclude the others'.
TEST(RunLogFaults, ConcurrentAppendsKeepEveryEntry) {
  TemporaryFolder folder;
  constexpr int kProcesses = 4, kRunsEach = 8;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (chdir(folder.path().c_str()) != 0) _exit(3);
      RecordingView view;
      RegionalFormats formats;
      Workbench workbench(view, FaultingRows(), SystemCounter(), formats);
      workbench.SetMachineTexts(FakeMachineTexts());
      workbench.FormCreate();
      for (int run = 0; run < kRunsEach; ++run) {
        workbench.ClearButtonClick();
        if (!workbench.RunCommand([&] { workbench.ValidateAllButtonClick(); })) _exit(2);
      }
      _exit(0);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
  const std::vector<std::string> lines = LoadTextLines(folder.path() + "/" + kValidationLog);
  int headers = 0;
  for (const std::string& line : lines) headers += line.find("] Running ") != std::string::npos;
  EXPECT_EQ(headers, kProcesses * kRunsEach);
  EXPECT_EQ(lines.size(), static_cast<size_t>(kProcesses * kRunsEach * 5));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1)
      << "only the log is left: no lock file, no temporary file";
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
