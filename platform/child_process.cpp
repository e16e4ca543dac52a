#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/os_error.h"

namespace strlenbv {
namespace {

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

}  // namespace

void RecordWriter::Write(char kind, std::string_view payload) {
  std::string record;
  AppendRecord(record, kind, payload);
  WriteAll(static_cast<int>(channel_), record.data(), record.size());
}

bool IsolatedRun::EndedWith(char kind) const {
  return !timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0 && !records.empty() &&
         records.back().kind == kind;
}

IsolatedRun RunInChildProcess(const ChildWork& work, std::optional<double> timeoutSeconds) {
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
    RecordWriter out(own);
    try {
      work.here(out);
    } catch (...) {
      _exit(126);  // no last record: the parent reads this as an end without a result
    }
    // Not exit: the parent's atexit handlers and stdio buffers are the parent's.
    _exit(0);
  }
  writeEnd.Close();
  std::string bytes;
  IsolatedRun run;
  try {
    run.timedOut = !ReadUntilEnd(readEnd.get(), timeoutSeconds, bytes);
  } catch (...) {
    kill(child, SIGKILL);
    WaitForChild(child);
    throw;
  }
  if (run.timedOut) kill(child, SIGKILL);
  run.status = WaitForChild(child);
  run.records = ParseRecords(bytes);
  return run;
}

namespace detail {

// A fault outside the guard takes the signal's default action, which the parent reads from waitpid; a
// process the candidate starts does not keep the parent waiting on the pipe.
void PrepareStartedChild(std::intptr_t channel) {
  fcntl(static_cast<int>(channel), F_SETFD, FD_CLOEXEC);
}

}  // namespace detail

std::string DeathNotice(int status, const std::string& result) {
  if (WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    return "died in its child process: killed by signal " + std::to_string(sig) + " (" + strsignal(sig) + ")";
  }
  return "ended its child process with status " + std::to_string(WEXITSTATUS(status)) + " before " + result;
}

}  // namespace strlenbv
