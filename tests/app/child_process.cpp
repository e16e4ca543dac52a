#include "tests/app/child_process.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>

namespace strlenbv::testing_support {
namespace {

constexpr uid_t kNobody = 65534;

void WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

}  // namespace

ChildOutcome RunInChild(const std::function<std::vector<std::string>()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t child = fork();
  if (child < 0) return {};
  if (child == 0) {
    close(fds[0]);
    int code = 0;
    try {
      // Texts are sent with a zero byte after each: they may hold line breaks.
      for (const std::string& text : body()) WriteAll(fds[1], text + '\0');
    } catch (const std::exception& error) {
      WriteAll(fds[1], std::string("uncaught: ") + error.what() + '\0');
      code = 1;
    }
    close(fds[1]);
    _exit(code);  // no atexit handlers, no test framework teardown in the child
  }
  close(fds[1]);
  std::string received;
  char chunk[4096];
  for (ssize_t n; (n = read(fds[0], chunk, sizeof chunk)) != 0;) {
    if (n < 0) break;
    received.append(chunk, static_cast<size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ChildOutcome outcome;
  outcome.exitedNormally = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  for (size_t start = 0, end; (end = received.find('\0', start)) != std::string::npos; start = end + 1) {
    outcome.texts.push_back(received.substr(start, end - start));
  }
  return outcome;
}

bool DropPrivileges() {
  if (geteuid() != 0) return true;
  return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0;
}

}  // namespace strlenbv::testing_support
