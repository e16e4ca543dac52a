// Files through the system's descriptors: reading without blocking on what is not a regular file,
// replacing a file whole through a temporary that no kill leaves behind, and advisory locks across
// processes. Every call that can fail returns 0 or the system's error code.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace strlenbv {

// An open descriptor, closed when it goes.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // 0 or the error of close (a delayed write error shows here).
  int Close();

 private:
  int fd_ = -1;
};

enum class FileKind { Missing, Regular, Other };  // Other: folder, device, FIFO, socket

struct FileFacts {
  FileKind kind = FileKind::Missing;
  uint64_t size = 0;
  uint32_t mode = 0;  // permission bits
};

// What `path` names, symbolic links followed; a missing file (or folder on the way) is Missing.
int InspectFile(const std::string& path, FileFacts& facts);

bool IsSymbolicLink(const std::string& path);
// Whether `path` names a folder (links followed).
bool IsFolder(const std::string& path);
// 0 when this process may create and remove files in the folder `path`, else the system's error.
int CheckFolderWritable(const std::string& path);
// The absolute path with every link resolved; the target must exist.
int ResolveLinks(const std::string& path, std::string& resolved);

// Opens for reading without waiting for a FIFO's writer or a device; `facts` describe the opened
// file, so a file swapped in between cannot slip past the caller's check.
int OpenForReading(const std::string& path, FileDescriptor& file, FileFacts& facts);

// Reads to the end; EFBIG when the file holds more than `limit` bytes.
int ReadToEnd(const FileDescriptor& file, uint64_t limit, std::string& content);

// Whether this process may write the existing file in place: the system's own answer to an open for
// writing (permission bits, access lists, read-only mounts, immutable files; root's privileges as
// they are). Nothing is truncated or written.
int CheckWritable(const std::string& path);

int WriteAll(const FileDescriptor& file, std::string_view data);
int SyncFile(const FileDescriptor& file);

// The text of an error these calls returned: the C runtime's, or on Windows the system's own message
// for the system error behind it when this thread's last failed call had one.
std::string FileErrorText(int code);

// Removes the file `path`; 0 or the system's error.
int RemoveFile(const std::string& path);

// The permission bits a plain create gives a new file under the process's umask.
uint32_t NewFilePermissions();

// The content of a file being replaced: written first, then put in the target's place by a rename, so
// that readers see the old file or the new one. Where the file system allows, it has no name until
// that moment; otherwise it is a hidden file beside the target, and `RemoveStaleTemporaries` takes
// away those that a killed save left.
class ReplacementFile {
 public:
  ReplacementFile() = default;
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // A new empty file in `folder` with the permission bits `mode`.
  static int Create(const std::string& folder, uint32_t mode, ReplacementFile& created);
  const FileDescriptor& file() const { return file_; }
  // Renames it over `target` (which must be in its folder) and closes it.
  int Replace(const std::string& target);

 private:
  FileDescriptor file_;
  std::string folder_;
  std::string path_;  // its name while it has one and is not yet in place
  bool unnamed_ = false;
};

// The hidden names of replacement files in the target's folder.
constexpr std::string_view kReplacementPrefix = ".strlenbv-save-";

// Removes replacement files in `folder` whose save died: a live save holds a lock on its file, and a
// file younger than `minimumAge` may be one that its save has only just created.
void RemoveStaleTemporaries(const std::string& folder, std::chrono::seconds minimumAge);

// An exclusive advisory lock (flock) on the file `path`, made when missing, held while this lives and
// removed with it. Between processes that use the same path it is a mutex, also while the file is
// removed and made again: a lock taken on a file that lost its name is given up and taken again.
class PathLock {
 public:
  PathLock() = default;
  ~PathLock();
  PathLock(const PathLock&) = delete;
  PathLock& operator=(const PathLock&) = delete;

  // Waits at most `timeout`; ETIMEDOUT when another holder keeps it for longer.
  static int Acquire(const std::string& path, std::chrono::milliseconds timeout, PathLock& lock);

 private:
  FileDescriptor file_;
  std::string path_;
};

}  // namespace strlenbv
