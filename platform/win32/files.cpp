#include "platform/files.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/os_error.h"
#include "platform/win32/wide_text.h"

namespace strlenbv {
namespace {

// The C runtime's error number for a system error: the tool's file messages are the runtime's texts.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_SUCCESS:
      return 0;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_CANNOT_MAKE:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    default:
      return EIO;
  }
}

// The system error behind this thread's last mapped error, and what it was mapped to: its text is the
// system's, where a caller asks for the text of that error.
thread_local DWORD t_systemError = 0;
thread_local int t_mappedError = 0;

int MappedError(DWORD error) {
  t_systemError = error;
  t_mappedError = ErrnoOf(error);
  return t_mappedError;
}

int LastErrno() {
  return MappedError(GetLastError());
}

DWORD Attributes(const std::string& path) {
  return GetFileAttributesW(WideText(path).c_str());
}

FileFacts FactsOf(const struct _stat64& entry) {
  return {(entry.st_mode & _S_IFMT) == _S_IFREG ? FileKind::Regular : FileKind::Other,
          static_cast<uint64_t>(entry.st_size), static_cast<uint32_t>(entry.st_mode & 0777)};
}

// A descriptor of the C runtime on a handle the system opened; the handle goes with it.
FileDescriptor DescriptorOf(HANDLE handle, int flags) {
  if (handle == INVALID_HANDLE_VALUE) return FileDescriptor();
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
  if (fd < 0) CloseHandle(handle);
  return FileDescriptor(fd);
}

HANDLE HandleOf(const FileDescriptor& file) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(file.get()));
}

// A name for a replacement file that no other save of this process or another uses at the moment.
std::string ReplacementName(const std::string& folder) {
  static std::atomic<unsigned> counter{0};
  char name[64];
  std::snprintf(name, sizeof name, "%.*s%lu-%u", static_cast<int>(kReplacementPrefix.size()),
                kReplacementPrefix.data(), GetCurrentProcessId(), ++counter);
  return folder + "/" + name;
}

}  // namespace

std::string FileErrorText(int code) {
  if (code != 0 && code == t_mappedError && t_systemError != ERROR_SUCCESS)
    return SystemErrorMessage(static_cast<int>(t_systemError));
  return std::strerror(code);
}

int InspectFile(const std::string& path, FileFacts& facts) {
  struct _stat64 entry {};
  if (_wstat64(WideText(path).c_str(), &entry) != 0) {
    facts = {};
    return errno == ENOENT ? 0 : errno;
  }
  facts = FactsOf(entry);
  return 0;
}

bool IsSymbolicLink(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The folder's read-only attribute says nothing on Windows: a file made and removed at once answers.
int CheckFolderWritable(const std::string& path) {
  const std::wstring probe = WideText(ReplacementName(path));
  HANDLE const file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return LastErrno();
  CloseHandle(file);
  return 0;
}

int ResolveLinks(const std::string& path, std::string& resolved) {
  HANDLE const file =
      CreateFileW(WideText(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return LastErrno();
  wchar_t text[MAX_PATH * 4];
  const DWORD length = GetFinalPathNameByHandleW(file, text, static_cast<DWORD>(std::size(text)), 0);
  const int error = length == 0 || length >= std::size(text) ? LastErrno() : 0;
  CloseHandle(file);
  if (error != 0) return error;
  std::wstring_view full(text, length);
  // The \\?\ prefix of the answer is for the system's own calls.
  if (full.substr(0, 4) == L"\\\\?\\") full.remove_prefix(4);
  resolved = Utf8Text(full);
  return 0;
}

int OpenForReading(const std::string& path, FileDescriptor& file, FileFacts& facts) {
  file = FileDescriptor(_wopen(WideText(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT));
  if (!file) return errno;
  struct _stat64 entry {};
  if (_fstat64(file.get(), &entry) != 0) return errno;
  facts = FactsOf(entry);
  return 0;
}

int CheckWritable(const std::string& path) {
  HANDLE const file = CreateFileW(WideText(path).c_str(), GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return LastErrno();
  CloseHandle(file);
  return 0;
}

int SyncFile(const FileDescriptor& file) {
  return FlushFileBuffers(HandleOf(file)) ? 0 : LastErrno();
}

int RemoveFile(const std::string& path) {
  return _wremove(WideText(path).c_str()) == 0 ? 0 : errno;
}

// Windows files have no permission bits beyond read-only: a new file is writable.
uint32_t NewFilePermissions() {
  return 0666;
}

ReplacementFile::~ReplacementFile() {
  if (path_.empty()) return;
  file_.Close();
  DeleteFileW(WideText(path_).c_str());
}

// A hidden file beside the target, open without sharing until it is in place: the open handle is the
// save's mark that it is alive (RemoveStaleTemporaries cannot open it). Windows has no unnamed files.
int ReplacementFile::Create(const std::string& folder, uint32_t mode, ReplacementFile& created) {
  created.folder_ = folder;
  for (;;) {
    std::string path = ReplacementName(folder);
    HANDLE const handle = CreateFileW(WideText(path).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS) continue;
    if (handle == INVALID_HANDLE_VALUE) return LastErrno();
    created.file_ = DescriptorOf(handle, _O_RDWR);
    if (!created.file_) return EMFILE;
    created.path_ = std::move(path);
    break;
  }
  // Windows files have no permission bits: ReplaceFileW gives the new file the replaced one's attributes.
  (void)mode;
  return 0;
}

namespace {

// `path` made absolute against the working folder; `path` itself when that fails.
std::wstring FullPath(const std::wstring& path) {
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return path;
  full.resize(length);
  return full;
}

}  // namespace

// ReplaceFileW keeps the target's attributes, security and streams where there is a target;
// MoveFileExW puts a new one in place. Both leave readers the old file or the new one.
int ReplacementFile::Replace(const std::string& target) {
  // Full paths: Wine's ReplaceFileW refuses relative ones (ERROR_DIRECTORY), such as a run log's name
  // in the working folder.
  const std::wstring from = FullPath(WideText(path_));
  const std::wstring to = FullPath(WideText(target));
  if (const int error = file_.Close()) return error;
  BOOL moved =
      ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
  if (!moved && GetLastError() == ERROR_FILE_NOT_FOUND)
    moved = MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!moved) return LastErrno();
  path_.clear();
  // The replacement was hidden while it was a temporary.
  const DWORD attributes = GetFileAttributesW(to.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN) != 0)
    SetFileAttributesW(to.c_str(), attributes & ~FILE_ATTRIBUTE_HIDDEN);
  return 0;
}

void RemoveStaleTemporaries(const std::string& folder, std::chrono::seconds minimumAge) {
  WIN32_FIND_DATAW entry{};
  const std::string pattern = folder + "/" + std::string(kReplacementPrefix) + "*";
  HANDLE const search = FindFirstFileW(WideText(pattern).c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const auto ticks = [](const FILETIME& t) {
    return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  const unsigned long long youngest =
      ticks(now) - static_cast<unsigned long long>(minimumAge.count()) * 10000000ull;  // 100-ns units
  do {
    if ((entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) continue;
    if (ticks(entry.ftLastWriteTime) > youngest) continue;
    // A live save holds its file open without sharing: the removal fails for it.
    DeleteFileW(WideText(folder + "/" + Utf8Text(entry.cFileName)).c_str());
  } while (FindNextFileW(search, &entry));
  FindClose(search);
}

PathLock::~PathLock() {
  // The file goes when its handle closes (FILE_FLAG_DELETE_ON_CLOSE).
}

// The lock is the file itself, open without sharing: another holder's open fails with a sharing
// violation until that holder closes it, and the file is removed as it closes.
int PathLock::Acquire(const std::string& path, std::chrono::milliseconds timeout, PathLock& lock) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + timeout;
  const std::wstring name = WideText(path);
  for (;;) {
    HANDLE const handle =
        CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      lock.file_ = DescriptorOf(handle, _O_RDWR);
      if (!lock.file_) return EMFILE;
      lock.path_ = path;
      return 0;
    }
    const DWORD error = GetLastError();
    // A holder's file, or one that is being removed as its holder closes it.
    if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) return MappedError(error);
    if (Clock::now() >= deadline) return ETIMEDOUT;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace strlenbv
