#include "app/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace strlenbv {
namespace {

std::string Reason(int code) { return std::strerror(code); }

[[noreturn]] void Fail(const char* what, const std::string& fileName, int code) {
  throw FileError(std::string(what) + " \"" + fileName + "\". " + Reason(code));
}

std::string FolderOf(const std::string& fileName) {
  const size_t slash = fileName.rfind('/');
  return slash == std::string::npos ? std::string(".") : fileName.substr(0, slash == 0 ? 1 : slash);
}

// A log kept elsewhere through a symbolic link is replaced where it lies: the temporary file goes
// beside the real file (a rename cannot cross file systems) and the link stays. A link to nothing
// is an error, not a reason to replace the link with a file.
std::string ResolvedTarget(const std::string& fileName) {
  struct stat entry {};
  if (lstat(fileName.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) return fileName;
  const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(fileName.c_str(), nullptr), &std::free);
  if (resolved == nullptr) Fail("Cannot create file", fileName, errno);
  return resolved.get();
}

// Closes the descriptor and removes the temporary file unless the save completed.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& target) : path_(FolderOf(target) + "/.strlenbv-save-XXXXXX") {
    fd_ = mkstemp(path_.data());
  }
  ~TemporaryFile() {
    if (fd_ >= 0) close(fd_);
    if (!kept_) unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  int Close() {
    const int result = close(fd_);
    fd_ = -1;
    return result;
  }
  void Keep() { kept_ = true; }

 private:
  std::string path_;
  int fd_ = -1;
  bool kept_ = false;
};

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

// Raw text for machine-readable results.
std::string LoadText(const std::string& fileName) {
  const int fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail("Cannot open file", fileName, errno);
  std::string content;
  char chunk[65536];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int code = errno;
      close(fd);
      Fail("Cannot read file", fileName, code);
    }
    if (n == 0) break;
    content.append(chunk, static_cast<size_t>(n));
  }
  close(fd);
  return content;
}
// End of raw text.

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

// Raw text for machine-readable results: the lines above are saved through this as well.
void SaveText(const std::string& fileName, const std::string& content) {
  const std::string target = ResolvedTarget(fileName);
  TemporaryFile temporary(target);
  if (temporary.fd() < 0) Fail("Cannot create file", fileName, errno);
  // A new file gets the permissions a plain create would give it; a replaced one keeps its own.
  struct stat old {};
  if (stat(target.c_str(), &old) == 0) {
    fchmod(temporary.fd(), old.st_mode & 07777);
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(temporary.fd(), 0666 & ~mask);
  }
  if (!WriteAll(temporary.fd(), content) || fsync(temporary.fd()) != 0) Fail("Cannot write file", fileName, errno);
  if (temporary.Close() != 0) Fail("Cannot write file", fileName, errno);
  if (rename(temporary.path().c_str(), target.c_str()) != 0) Fail("Cannot replace file", fileName, errno);
  temporary.Keep();
}

}  // namespace strlenbv
