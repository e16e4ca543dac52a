#include "app/isolated_validation.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "candidates/random_state.h"
#include "platform/os_error.h"

namespace strlenbv {
namespace {

// The child's records on the pipe: 'M', a 32-bit length and the text of a failure message; then once
// 'V', the verdict and the 32-bit generator state.
constexpr char kMessageRecord = 'M';
constexpr char kVerdictRecord = 'V';
constexpr char kPassed = 'P';
constexpr char kFailed = 'F';
constexpr char kException = 'E';  // an exception left the tests

void WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = write(fd, p, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) _exit(127);  // the parent has gone; nobody is left to tell
    p += written;
    size -= static_cast<size_t>(written);
  }
}

// The tests' window inside the child: the messages go to the parent.
class ChildReporter : public ValidationReporter {
 public:
  ChildReporter(bool showErrorDialog, int fd) : show_(showErrorDialog), fd_(fd) {}
  bool ShowErrorDialog() const override { return show_; }
  void ShowFailureMessage(const std::string& text) override {
    const uint32_t size = static_cast<uint32_t>(text.size());
    WriteAll(fd_, &kMessageRecord, 1);
    WriteAll(fd_, &size, sizeof size);
    WriteAll(fd_, text.data(), text.size());
  }

 private:
  bool show_;
  int fd_;
};

[[noreturn]] void RunChild(TStrLenFunction candidate, bool showErrorDialog, int fd) {
  ChildReporter reporter(showErrorDialog, fd);
  char verdict = kException;
  try {
    verdict = ValidationTests(candidate, reporter).RunAll() ? kPassed : kFailed;
  } catch (...) {
  }
  const uint32_t state = RandomState;
  WriteAll(fd, &kVerdictRecord, 1);
  WriteAll(fd, &verdict, 1);
  WriteAll(fd, &state, sizeof state);
  // Not exit: the parent's atexit handlers and stdio buffers are the parent's.
  _exit(0);
}

struct ChildReport {
  std::vector<std::string> messages;
  bool hasVerdict = false;
  char verdict = 0;
  uint32_t state = 0;
};

// Takes the records apart; a record cut short (the child died while writing it) is dropped.
ChildReport ParseRecords(const std::string& bytes) {
  ChildReport report;
  size_t at = 0;
  while (at < bytes.size()) {
    if (bytes[at] == kMessageRecord && at + 5 <= bytes.size()) {
      uint32_t size;
      std::memcpy(&size, bytes.data() + at + 1, sizeof size);
      if (at + 5 + size > bytes.size()) break;
      report.messages.push_back(bytes.substr(at + 5, size));
      at += 5 + size;
    } else if (bytes[at] == kVerdictRecord && at + 6 <= bytes.size()) {
      report.hasVerdict = true;
      report.verdict = bytes[at + 1];
      std::memcpy(&report.state, bytes.data() + at + 2, sizeof report.state);
      at += 6;
    } else {
      break;
    }
  }
  return report;
}

// Reads the pipe until the child closes it; false when the time limit passed first.
bool ReadUntilEnd(int fd, std::optional<double> timeoutSeconds, std::string& bytes) {
  using Clock = std::chrono::steady_clock;
  const auto due = timeoutSeconds ? Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                       std::chrono::duration<double>(*timeoutSeconds))
                                  : Clock::time_point::max();
  char buffer[4096];
  for (;;) {
    int wait = -1;
    if (timeoutSeconds) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count();
      if (left <= 0) return false;
      wait = static_cast<int>(std::min<long long>(left + 1, 1000 * 1000));
    }
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, wait);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) RaiseOsError(errno);
    if (ready == 0) continue;  // the loop head decides whether the time is up
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) RaiseOsError(errno);
    if (got == 0) return true;
    bytes.append(buffer, static_cast<size_t>(got));
  }
}

int WaitForChild(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) RaiseOsError(errno);
  }
  return status;
}

std::string DeathNotice(int status) {
  if (WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    return "died in its child process: killed by signal " + std::to_string(sig) + " (" + strsignal(sig) + ")";
  }
  return "ended its child process with status " + std::to_string(WEXITSTATUS(status)) +
         " before the tests gave a verdict";
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { Close(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

bool ValidateIsolated(TStrLenFunction candidate, ValidationReporter& reporter,
                      std::optional<double> timeoutSeconds, const CandidateNotice& notice) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) RaiseOsError(errno);
  Fd readEnd(fds[0]);
  Fd writeEnd(fds[1]);
  // A candidate that calls exit flushes the child's copies of the buffers: let them be empty.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) RaiseOsError(errno);
  if (child == 0) {
    // Another worker may be forking its own child at the same time: any of its pipe ends this child
    // inherited would keep that worker waiting for the wrong process. Keep only stdio and our end.
    const int own = writeEnd.get();
    if (own > 3) close_range(3, static_cast<unsigned>(own) - 1, 0);
    close_range(static_cast<unsigned>(own) + 1, ~0U, 0);
    RunChild(candidate, reporter.ShowErrorDialog(), own);
  }
  writeEnd.Close();
  std::string bytes;
  bool ended = false;
  try {
    ended = ReadUntilEnd(readEnd.get(), timeoutSeconds, bytes);
  } catch (...) {
    kill(child, SIGKILL);
    WaitForChild(child);
    throw;
  }
  if (!ended) kill(child, SIGKILL);
  const int status = WaitForChild(child);
  const ChildReport report = ParseRecords(bytes);
  for (const std::string& message : report.messages) reporter.ShowFailureMessage(message);
  if (!ended) {
    if (notice) notice(TimedOutNotice(*timeoutSeconds));
    return false;
  }
  if (!report.hasVerdict || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    if (notice) notice(DeathNotice(status));
    return false;
  }
  RandomState = report.state;
  if (report.verdict == kException)
    throw std::runtime_error("An exception left the tests in the child process");
  return report.verdict == kPassed;
}

}  // namespace

std::string TimedOutNotice(double seconds) {
  char text[64];
  std::snprintf(text, sizeof text, "timed out after %g s", seconds);
  return text;
}

bool ValidateWithinLimits(TStrLenFunction candidate, ValidationReporter& reporter,
                          const CandidateLimits& limits, const CandidateNotice& notice) {
  if (limits.isolate) return ValidateIsolated(candidate, reporter, limits.timeoutSeconds, notice);
  CandidateDeadline deadline(limits.timeoutSeconds);
  try {
    const bool passed = ValidationTests(candidate, reporter).RunAll();
    if (!passed && deadline.Expired() && notice) notice(TimedOutNotice(*limits.timeoutSeconds));
    return passed;
  } catch (...) {
    if (deadline.Expired() && notice) notice(TimedOutNotice(*limits.timeoutSeconds));
    throw;
  }
}

}  // namespace strlenbv
