// Text files of 8-bit lines: loading with any line ends, saving with CR LF by replacing the file whole.
#pragma once

#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace strlenbv {

// A file that cannot be opened, created, written or replaced; the text names the file and the reason.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file's lines; CR LF, LF and CR all end a line, and a last line without an end counts.
std::vector<std::string> LoadTextLines(const std::string& fileName);

// Writes every line ended by CR LF to a temporary file beside `fileName` and renames it over the
// target, so that a crash, a full disk or a kill during the save leaves the old content or the new,
// never a truncated file. On an error the target is untouched and the temporary file is removed.
void SaveTextLines(const std::string& fileName, const std::vector<std::string>& lines);

// Raise FileError "Cannot create file "X". ..." unless `fileName` is missing or names (through any
// links) a regular file, that this process may write for the second: a device, a FIFO or a folder
// is never replaced, and never read as a text file.
void CheckRegularOrMissing(const std::string& fileName);
void CheckReplaceable(const std::string& fileName);

// Raw text for machine-readable results: the file's bytes as they are, and a save of bytes as they
// are through the same temporary file and rename as SaveTextLines (which is built on it). Only a
// regular file is read, and none of more than `limit` bytes.
std::string LoadText(const std::string& fileName, uint64_t limit = std::numeric_limits<uint64_t>::max());
void SaveText(const std::string& fileName, const std::string& content);

// Serialises the load, change and save of one file between the processes that write it (the two
// builds of one machine write the same run logs): an advisory lock on "<file>.lock" beside it, held
// while this lives. Raises FileError naming the file when the lock cannot be made or another
// process holds it for longer than `timeout`.
class TextFileLock {
 public:
  explicit TextFileLock(const std::string& fileName,
                        std::chrono::milliseconds timeout = std::chrono::seconds(30));
  ~TextFileLock();
  TextFileLock(const TextFileLock&) = delete;
  TextFileLock& operator=(const TextFileLock&) = delete;

 private:
  struct Held;
  std::unique_ptr<Held> held_;
};

}  // namespace strlenbv
