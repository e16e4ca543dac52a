/*
 * Inspects, opens, replaces and locks files, and reports a failure mostly as an errno value, with
 * 0 for success. A replacement is written to a temporary file in the given folder, locked, and
 * then renamed over the target, so that readers see the old content or the new but no mixture. The
 * lock tells a save at work from one that died, which is what the removal of stale temporaries
 * relies on. PathLock uses the same kind of lock on a named file, and has to check that the name
 * still leads to the file it locked.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <thread>

namespace strlenbv {
namespace {

FileFacts FactsOf(const struct stat& entry) {
  return {S_ISREG(entry.st_mode) ? FileKind::Regular : FileKind::Other, static_cast<uint64_t>(entry.st_size),
          static_cast<uint32_t>(entry.st_mode & 07777)};
}

// An inode number is unique only within its device, so both must match.
bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opening must neither wait (a FIFO without a writer) nor make a terminal ours.
constexpr int kOpenFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// A name for a replacement file that no other save of this process or another uses at the moment.
std::string ReplacementName(const std::string& folder) {
  // The process id keeps processes apart and the atomic counter keeps threads and repeated saves
  // apart.
  static std::atomic<unsigned> counter{0};
  char name[64];
  std::snprintf(name, sizeof name, "%.*s%ld-%u", static_cast<int>(kReplacementPrefix.size()),
                kReplacementPrefix.data(), static_cast<long>(getpid()), ++counter);
  return folder + "/" + name;
}

// Gives an unnamed file the name `path`. /proc makes it work for every user; AT_EMPTY_PATH only
// with the right to search any folder.
int LinkUnnamed(int fd, const std::string& path) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  // The name is taken, so the second way would fail too; the caller tries another name.
  if (errno == EEXIST) return errno;
  if (linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return 0;
  return errno;
}

}  // namespace

// A missing file is not an error: the result is 0 and the facts are reset to their defaults. Other
// failures reset them as well but return the error.
int InspectFile(const std::string& path, FileFacts& facts) {
  struct stat entry {};
  if (stat(path.c_str(), &entry) != 0) {
    facts = {};
    return errno == ENOENT ? 0 : errno;
  }
  facts = FactsOf(entry);
  return 0;
}

bool IsSymbolicLink(const std::string& path) {
  struct stat entry {};
  return lstat(path.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode);
}

bool IsFolder(const std::string& path) {
  struct stat entry {};
  return stat(path.c_str(), &entry) == 0 && S_ISDIR(entry.st_mode);
}

int CheckFolderWritable(const std::string& path) {
  return access(path.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

// realpath allocates the result with malloc, hence the free as deleter. On failure `resolved`
// keeps its old value.
int ResolveLinks(const std::string& path, std::string& resolved) {
  const std::unique_ptr<char, decltype(&std::free)> full(realpath(path.c_str(), nullptr), &std::free);
  if (full == nullptr) return errno;
  resolved = full.get();
  return 0;
}

int OpenForReading(const std::string& path, FileDescriptor& file, FileFacts& facts) {
  file = FileDescriptor(open(path.c_str(), O_RDONLY | kOpenFlags));
  if (!file) return errno;
  struct stat entry {};
  // The facts come from the open descriptor, so they describe the file that will be read even if
  // the path is renamed meanwhile.
  if (fstat(file.get(), &entry) != 0) return errno;
  facts = FactsOf(entry);
  return 0;
}

int CheckWritable(const std::string& path) {
  FileDescriptor file(open(path.c_str(), O_WRONLY | kOpenFlags));
  return file ? 0 : errno;
}

int SyncFile(const FileDescriptor& file) {
  return fsync(file.get()) == 0 ? 0 : errno;
}

int RemoveFile(const std::string& path) {
  return std::remove(path.c_str()) == 0 ? 0 : errno;
}

uint32_t NewFilePermissions() {
  // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The path is empty while the file is unnamed and after a successful rename, so this removes only
// a temporary that was not put in place. An unnamed file vanishes when its descriptor closes.
ReplacementFile::~ReplacementFile() {
  if (!path_.empty()) unlink(path_.c_str());
}

int ReplacementFile::Create(const std::string& folder, uint32_t mode, ReplacementFile& created) {
  created.folder_ = folder;
  FileDescriptor file(open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
  // Without support for unnamed files the call fails with one of these, depending on the kernel.
  if (!file && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
  if (file) {
    created.unnamed_ = true;
  } else {
    // mkostemp writes the chosen name over the six X, so the string must be a modifiable copy.
    std::string path = folder + "/" + std::string(kReplacementPrefix) + "XXXXXX";
    file = FileDescriptor(mkostemp(path.data(), O_CLOEXEC));
    if (!file) return errno;
    // Stored before the steps that can still fail, so that the destructor of `created` removes the
    // file then.
    created.path_ = std::move(path);
  }
  // Held until the rename, so that no other save takes the file for one that died.
  if (flock(file.get(), LOCK_EX | LOCK_NB) != 0 || fchmod(file.get(), mode) != 0) return errno;
  created.file_ = std::move(file);
  return 0;
}

int ReplacementFile::Replace(const std::string& target) {
  // linkat cannot replace an existing file, so an unnamed file first gets a temporary name and is
  // then renamed. A name that is taken leads to another round with the next counter value.
  while (unnamed_) {
    std::string path = ReplacementName(folder_);
    const int error = LinkUnnamed(file_.get(), path);
    if (error == EEXIST) continue;
    if (error != 0) return error;
    path_ = std::move(path);
    unnamed_ = false;
  }
  if (rename(path_.c_str(), target.c_str()) != 0) return errno;
  // The file now belongs to the target's name; with the path kept, the destructor would try to
  // unlink the old one. Closing comes last because it also gives up the lock.
  path_.clear();
  return file_.Close();
}

void RemoveStaleTemporaries(const std::string& folder, std::chrono::seconds minimumAge) {
  struct Closer {
    void operator()(DIR* d) const { closedir(d); }
  };
  const std::unique_ptr<DIR, Closer> entries(opendir(folder.c_str()));
  if (entries == nullptr) return;
  const int folderFd = dirfd(entries.get());
  // Files modified after this moment are left alone. This covers the short time in which a new
  // temporary exists but is not locked yet.
  const std::time_t youngest = std::time(nullptr) - minimumAge.count();
  while (const dirent* entry = readdir(entries.get())) {
    const std::string_view name = entry->d_name;
    if (name.substr(0, kReplacementPrefix.size()) != kReplacementPrefix) continue;
    FileDescriptor file(openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | kOpenFlags));
    // The lock needs a descriptor but no particular access, so a file that its mode makes
    // unreadable may still be opened for writing.
    if (!file) file = FileDescriptor(openat(folderFd, entry->d_name, O_WRONLY | O_NOFOLLOW | kOpenFlags));
    struct stat opened {
    }, named{};
    if (!file || fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_mtime > youngest)
      continue;
    if (flock(file.get(), LOCK_EX | LOCK_NB) != 0) continue;  // its save is still at work
    // Between opening and locking, the save may have finished and the name may have passed to
    // another file. Only a name that still leads to the locked file is removed.
    if (fstatat(folderFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(opened, named))
      unlinkat(folderFd, entry->d_name, 0);
  }
}

PathLock::~PathLock() {
  // Removed while still held: a waiter that then gets the old file sees it has no name and retries.
  if (file_) unlink(path_.c_str());
}

int PathLock::Acquire(const std::string& path, std::chrono::milliseconds timeout, PathLock& lock) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + timeout;
  for (;;) {
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | kOpenFlags, 0666));
    if (!file) return errno;
    // The lock is polled without blocking because flock has no time limit of its own. A timeout of
    // zero still makes one attempt.
    while (flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK && errno != EINTR) return errno;
      if (Clock::now() >= deadline) return ETIMEDOUT;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    struct stat held {
    }, named{};
    if (fstat(file.get(), &held) != 0) return errno;
    // The previous holder may have unlinked the file while this call waited. A lock on a file
    // without its name excludes nobody, since the next caller creates a new one, so the loop opens
    // the path again.
    if (lstat(path.c_str(), &named) == 0 && SameFile(held, named)) {
      lock.file_ = std::move(file);
      lock.path_ = path;
      return 0;
    }
  }
}

}  // namespace strlenbv
