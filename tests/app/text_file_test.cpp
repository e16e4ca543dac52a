// Loading with any line ends, saving with CR LF, and saves that never leave a truncated file.
#include "app/text_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/files.h"
#include "tests/support/scratch_directory.h"

namespace strlenbv {
namespace {

namespace fs = std::filesystem;

class TextFileTest : public testing::Test {
 protected:
  std::string Path(const char* name) const { return scratch_.File(name); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void Write(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
  }
  testing_support::TemporaryFolder scratch_;
  const std::string& folder_ = scratch_.path();
};

TEST_F(TextFileTest, LoadsCrLfLfAndCrLineEnds) {
  Write(Path("log.txt"), "one\r\ntwo\nthree\rfour\r\n\r\nlast");
  const std::vector<std::string> expected = {"one", "two", "three", "four", "", "last"};
  EXPECT_EQ(LoadTextLines(Path("log.txt")), expected);
}

TEST_F(TextFileTest, SavesEveryLineWithCrLf) {
  SaveTextLines(Path("log.txt"), {"a\tb", "", "c"});
  EXPECT_EQ(Read(Path("log.txt")), "a\tb\r\n\r\nc\r\n");
  SaveTextLines(Path("empty.txt"), {});
  EXPECT_EQ(Read(Path("empty.txt")), "");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2)
      << "a temporary file left";
}

TEST_F(TextFileTest, MissingFileIsAnErrorNamingIt) {
  try {
    LoadTextLines(Path("none.txt"));
    FAIL();
  } catch (const FileError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Cannot open file \"" + Path("none.txt") + "\". No such file or directory");
  }
}

// 0 when the save failed with an error naming the file and the reason, and left the old content.
int SaveIntoReadOnlyFolder(const std::string& path) {
  // Root writes into read-only folders: drop to an unprivileged user (in the death-test child only).
  if (geteuid() == 0 && setuid(65534) != 0) return 3;
  try {
    SaveTextLines(path, {"new"});
    return 1;
  } catch (const FileError& error) {
    const std::string text = error.what();
    return text.find(path) != std::string::npos && text.find("Permission denied") != std::string::npos ? 0
                                                                                                       : 2;
  }
}

TEST_F(TextFileTest, UnwritableFolderKeepsTheOldContent) {
  Write(Path("log.txt"), "old\r\n");
  chmod(Path("log.txt").c_str(), 0644);
  chmod(folder_.c_str(), 0555);
  EXPECT_EXIT(std::exit(SaveIntoReadOnlyFolder(Path("log.txt"))), testing::ExitedWithCode(0), "");
  EXPECT_EQ(Read(Path("log.txt")), "old\r\n");
}

TEST_F(TextFileTest, MissingFolderIsAnErrorNamingTheFile) {
  try {
    SaveTextLines(Path("none/log.txt"), {"new"});
    FAIL();
  } catch (const FileError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Cannot create file \"" + Path("none/log.txt") + "\". No such file or directory");
  }
}

TEST_F(TextFileTest, TargetThatCannotBeReplacedKeepsItsContent) {
  // A directory in the target's place: the save fails at the rename and leaves nothing behind.
  fs::create_directory(Path("log.txt"));
  Write(Path("log.txt") + "/inside", "kept");
  EXPECT_THROW(SaveTextLines(Path("log.txt"), {"new"}), FileError);
  EXPECT_EQ(Read(Path("log.txt") + "/inside"), "kept");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

TEST_F(TextFileTest, KilledDuringSaveLeavesOldOrNewContent) {
  const std::vector<std::string> oldLines(20000, std::string(100, 'o'));
  const std::vector<std::string> newLines(40000, std::string(100, 'n'));
  SaveTextLines(Path("log.txt"), oldLines);
  const std::string oldContent = Read(Path("log.txt"));
  for (int delayMicroseconds : {0, 200, 1000, 3000, 8000}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;) SaveTextLines(Path("log.txt"), newLines);
    }
    usleep(static_cast<useconds_t>(delayMicroseconds));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    const std::string content = Read(Path("log.txt"));
    const bool whole = content == oldContent || content.size() == newLines.size() * 102;
    EXPECT_TRUE(whole) << "size " << content.size() << " after " << delayMicroseconds << " us";
  }
  // Whatever a killed save left (with unnamed temporaries, nothing) is taken for stale.
  RemoveStaleTemporaries(folder_, std::chrono::seconds(0));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

// Killed saves used to leave their hidden files (megabytes each) for good. A save removes those of
// dead saves; a live save's file (locked) and a just-made one (young) stay.
TEST_F(TextFileTest, SaveRemovesTheTemporariesOfDeadSavesOnly) {
  const std::string dead = Path(".strlenbv-save-dead"), young = Path(".strlenbv-save-young"),
                    live = Path(".strlenbv-save-live"), unrelated = Path("unrelated");
  const timespec hourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
  for (const std::string& file : {dead, young, live, unrelated}) {
    Write(file, "partial");
    if (file != young) {
      ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), hourAgo, 0), 0);
    }
  }
  FileDescriptor liveSave(open(live.c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_EQ(flock(liveSave.get(), LOCK_EX | LOCK_NB), 0);

  SaveTextLines(Path("log.txt"), {"new"});
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(young));
  EXPECT_TRUE(fs::exists(live));
  EXPECT_EQ(Read(unrelated), "partial");
  EXPECT_EQ(Read(Path("log.txt")), "new\r\n");
}

TEST_F(TextFileTest, ALockHeldElsewhereTimesOutWithAnErrorNamingTheFile) {
  const std::string log = Path("log.txt");
  {
    const TextFileLock held(log);
    try {
      const TextFileLock waiting(log, std::chrono::milliseconds(50));
      FAIL() << "a second holder";
    } catch (const FileError& error) {
      EXPECT_EQ(std::string(error.what()), "Cannot create file \"" + log +
                                               "\". Another run has been writing it for 0.05 s (it holds \"" +
                                               log + ".lock\")");
    }
  }
  const TextFileLock free(log, std::chrono::milliseconds(50));
  EXPECT_TRUE(fs::exists(log + ".lock"));
}

}  // namespace
}  // namespace strlenbv
