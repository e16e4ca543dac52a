#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/files.h"
#include "platform/os_error.h"

namespace strlenbv {
namespace {

// Writes everything or ends the process: a child whose parent has gone has nobody left to tell.
void WriteAllOrExit(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = write(fd, p, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) _exit(127);  // the parent has gone; nobody is left to tell
    p += written;
    size -= static_cast<size_t>(written);
  }
}

int WaitForChild(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) RaiseOsError(errno);
  }
  return status;
}

void PrepareForkedChild(int& own, int output, pid_t parent) {
  setpgid(0, 0);
  // Out of the terminal's process group it gets no interrupt from the keyboard: it goes with the tool.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(127);
  // The standard descriptors may be free in the parent, so that a pipe got one of their numbers.
  if (own <= 2) own = fcntl(own, F_DUPFD_CLOEXEC, 3);
  if (output <= 2) output = fcntl(output, F_DUPFD_CLOEXEC, 3);
  const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (own < 0 || output < 0 || nothing < 0) _exit(127);
  dup2(nothing, 0);
  dup2(output, 1);
  dup2(output, 2);
  // Another worker may be forking its own child at the same time: any of its pipe ends this child
  // inherited would keep that worker waiting for the wrong process. Keep only stdio and our end.
  if (own > 3) close_range(3, static_cast<unsigned>(own) - 1, 0);
  close_range(static_cast<unsigned>(own) + 1, ~0U, 0);
}

// Reads what is there without waiting; false once the pipe has ended.
bool ReadAvailable(int fd, std::string& bytes, size_t keep, size_t* count = nullptr) {
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) return true;
    if (got <= 0) return false;
    const size_t n = static_cast<size_t>(got);
    if (count != nullptr) *count += n;
    if (bytes.size() < keep) bytes.append(buffer, std::min(n, keep - bytes.size()));
  }
}

// The parent's side of one child: its records and output until it ends or its time is up; then its
// whole process group is killed, and the child reaped.
class ChildWatch {
 public:
  ChildWatch(pid_t child, int records, int output) : child_(child), records_(records), output_(output) {
    // Where the kernel offers it, a descriptor that is readable once the child has ended.
    pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    for (int fd : {records_, output_}) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  ~ChildWatch() {
    if (!reaped_) {
      kill(-child_, SIGKILL);
      kill(child_, SIGKILL);
      Reap();
    }
    if (pidfd_ >= 0) close(pidfd_);
  }
  ChildWatch(const ChildWatch&) = delete;
  ChildWatch& operator=(const ChildWatch&) = delete;

  void Run(std::optional<double> timeoutSeconds, IsolatedRun& run, std::string& bytes) {
    using Clock = std::chrono::steady_clock;
    const auto due = timeoutSeconds ? Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                         std::chrono::duration<double>(*timeoutSeconds))
                                    : Clock::time_point::max();
    bool recordsOpen = true, outputOpen = true;
    while (!Ended()) {
      int wait = pidfd_ >= 0 ? -1 : 20;  // without the descriptor the child's end is looked for
      if (timeoutSeconds) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count();
        if (left <= 0) {
          run.timedOut = true;
          break;
        }
        const int untilDue = static_cast<int>(std::min<long long>(left + 1, 1000 * 1000));
        wait = wait < 0 ? untilDue : std::min(wait, untilDue);
      }
      pollfd p[3] = {{recordsOpen ? records_ : -1, POLLIN, 0},
                     {outputOpen ? output_ : -1, POLLIN, 0},
                     {pidfd_, POLLIN, 0}};
      const int ready = poll(p, 3, wait);
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) RaiseOsError(errno);
      if (recordsOpen && p[0].revents != 0) recordsOpen = ReadAvailable(records_, bytes, SIZE_MAX);
      if (outputOpen && p[1].revents != 0)
        outputOpen = ReadAvailable(output_, run.output, kKeptChildOutput, &run.outputBytes);
    }
    // What the routine started must not outlive the child, nor keep the pipes open.
    kill(-child_, SIGKILL);
    if (!reaped_) {
      kill(child_, SIGKILL);
      run.status = Reap();
    } else {
      run.status = status_;
    }
    if (recordsOpen) ReadAvailable(records_, bytes, SIZE_MAX);
    if (outputOpen) ReadAvailable(output_, run.output, kKeptChildOutput, &run.outputBytes);
  }

 private:
  bool Ended() {
    if (reaped_) return true;
    if (pidfd_ >= 0) {
      pollfd p{pidfd_, POLLIN, 0};
      return poll(&p, 1, 0) > 0;
    }
    int status = 0;
    const pid_t got = waitpid(child_, &status, WNOHANG);
    if (got != child_) return false;
    reaped_ = true;
    status_ = status;
    return true;
  }

  int Reap() {
    reaped_ = true;
    status_ = WaitForChild(child_);
    return status_;
  }

  const pid_t child_;
  const int records_, output_;
  int pidfd_ = -1;
  bool reaped_ = false;
  int status_ = 0;
};

}  // namespace

void RecordWriter::Write(char kind, std::string_view payload) {
  std::string record;
  AppendRecord(record, kind, payload);
  WriteAllOrExit(static_cast<int>(channel_), record.data(), record.size());
}

bool IsolatedRun::EndedWith(char kind) const {
  return !timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0 && !records.empty() &&
         records.back().kind == kind;
}

IsolatedRun RunInChildProcess(const ChildWork& work, std::optional<double> timeoutSeconds) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) RaiseOsError(errno);
  FileDescriptor readEnd(fds[0]);
  FileDescriptor writeEnd(fds[1]);
  if (pipe2(fds, O_CLOEXEC) != 0) RaiseOsError(errno);
  FileDescriptor outputRead(fds[0]);
  FileDescriptor outputWrite(fds[1]);
  // A candidate that calls exit flushes the child's copies of the buffers: let them be empty.
  std::fflush(nullptr);
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) RaiseOsError(errno);
  if (child == 0) {
    int own = writeEnd.get();
    PrepareForkedChild(own, outputWrite.get(), parent);
    RecordWriter out(own);
    try {
      work.here(out);
    } catch (...) {
      _exit(126);  // no last record: the parent reads this as an end without a result
    }
    // Not exit: the parent's atexit handlers and stdio buffers are the parent's.
    _exit(0);
  }
  // Both here and in the child, so that the group exists before either goes on.
  setpgid(child, child);
  writeEnd.Close();
  outputWrite.Close();
  std::string bytes;
  IsolatedRun run;
  {
    ChildWatch watch(child, readEnd.get(), outputRead.get());
    watch.Run(timeoutSeconds, run, bytes);
  }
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

void OnForkedChild(void (*handler)()) {
  pthread_atfork(nullptr, nullptr, handler);
}

std::string DeathNotice(int status, const std::string& result) {
  if (WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    return "died in its child process: killed by signal " + std::to_string(sig) + " (" + strsignal(sig) + ")";
  }
  return "ended its child process with status " + std::to_string(WEXITSTATUS(status)) + " before " + result;
}

}  // namespace strlenbv
