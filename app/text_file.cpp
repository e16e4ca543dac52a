#include "app/text_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/file_name.h"
#include "platform/files.h"

namespace strlenbv {
namespace {

// A save that died leaves its hidden file behind; one this young may still be at work.
constexpr std::chrono::seconds kStaleTemporaryAge{10};

constexpr const char* kNotRegular = "Not a regular file";

[[noreturn]] void Fail(const char* what, const std::string& fileName, const std::string& reason) {
  throw FileError(std::string(what) + " \"" + fileName + "\". " + reason);
}

[[noreturn]] void Fail(const char* what, const std::string& fileName, int code) {
  Fail(what, fileName, FileErrorText(code));
}

// A log kept elsewhere through a symbolic link is replaced where it lies: the temporary file goes
// beside the real file (a rename cannot cross file systems) and the link stays. A link to nothing
// is an error, not a reason to replace the link with a file.
std::string ResolvedTarget(const std::string& fileName) {
  if (!IsSymbolicLink(fileName)) return fileName;
  std::string resolved;
  if (const int error = ResolveLinks(fileName, resolved)) Fail("Cannot create file", fileName, error);
  return resolved;
}

FileFacts RegularOrMissingFacts(const std::string& fileName, const std::string& target) {
  FileFacts facts;
  if (const int error = InspectFile(target, facts)) Fail("Cannot create file", fileName, error);
  if (facts.kind == FileKind::Other) Fail("Cannot create file", fileName, kNotRegular);
  return facts;
}

// The facts of the file a save would replace; raises unless it may be replaced.
FileFacts ReplaceableFacts(const std::string& fileName, const std::string& target) {
  const FileFacts facts = RegularOrMissingFacts(fileName, target);
  // The in-place write that the rename replaced failed on a file this process may not write, so
  // this save does too; the system answers for this process, root's privileges included.
  if (facts.kind == FileKind::Regular) {
    if (const int error = CheckWritable(target)) Fail("Cannot create file", fileName, error);
  }
  return facts;
}

}  // namespace

void CheckRegularOrMissing(const std::string& fileName) {
  RegularOrMissingFacts(fileName, ResolvedTarget(fileName));
}

void CheckReplaceable(const std::string& fileName) {
  ReplaceableFacts(fileName, ResolvedTarget(fileName));
}

std::string LoadText(const std::string& fileName, uint64_t limit) {
  FileDescriptor file;
  FileFacts facts;
  if (const int error = OpenForReading(fileName, file, facts)) Fail("Cannot open file", fileName, error);
  if (facts.kind != FileKind::Regular) Fail("Cannot open file", fileName, kNotRegular);
  if (facts.size > limit) Fail("Cannot read file", fileName, EFBIG);
  std::string content;
  if (const int error = ReadToEnd(file, limit, content)) Fail("Cannot read file", fileName, error);
  return content;
}

std::vector<std::string> LoadTextLines(const std::string& fileName) {
  const std::string content = LoadText(fileName);
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < content.size(); ++i) {
    const char c = content[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(line));
      line.clear();
      if (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n') ++i;
    } else {
      line.push_back(c);
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

void SaveTextLines(const std::string& fileName, const std::vector<std::string>& lines) {
  std::string content;
  for (const std::string& line : lines) {
    content += line;
    content += "\r\n";
  }
  SaveText(fileName, content);
}

void SaveText(const std::string& fileName, const std::string& content) {
  const std::string target = ResolvedTarget(fileName);
  const FileFacts old = ReplaceableFacts(fileName, target);
  const std::string folder = FolderOf(target);
  RemoveStaleTemporaries(folder, kStaleTemporaryAge);
  // A new file gets the permissions a plain create would give it; a replaced one keeps its own.
  const uint32_t mode = old.kind == FileKind::Regular ? old.mode : NewFilePermissions();
  ReplacementFile replacement;
  if (const int error = ReplacementFile::Create(folder, mode, replacement))
    Fail("Cannot create file", fileName, error);
  if (const int error = WriteAll(replacement.file(), content)) Fail("Cannot write file", fileName, error);
  if (const int error = SyncFile(replacement.file())) Fail("Cannot write file", fileName, error);
  if (const int error = replacement.Replace(target)) Fail("Cannot replace file", fileName, error);
}

struct TextFileLock::Held {
  PathLock lock;
};

TextFileLock::TextFileLock(const std::string& fileName, std::chrono::milliseconds timeout)
    : held_(std::make_unique<Held>()) {
  // Beside the real file, so that every name of one log shares one lock.
  std::string target = fileName;
  if (IsSymbolicLink(fileName)) ResolveLinks(fileName, target);
  const std::string lockName = target + ".lock";
  const int error = PathLock::Acquire(lockName, timeout, held_->lock);
  if (error == ETIMEDOUT) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(timeout.count()) / 1000);
    Fail(
        "Cannot create file", fileName,
        "Another run has been writing it for " + std::string(seconds) + " s (it holds \"" + lockName + "\")");
  }
  if (error != 0) Fail("Cannot create file", fileName, error);
}

TextFileLock::~TextFileLock() = default;

}  // namespace strlenbv
