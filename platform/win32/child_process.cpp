#include "platform/child_process.h"

#include <stdexcept>

namespace strlenbv {

// The Windows program has no child processes yet: a child would have to start the same program anew
// and be told its work, which a function in this process cannot be.
void RecordWriter::Write(char, std::string_view) {}

bool IsolatedRun::EndedWith(char) const {
  return false;
}

IsolatedRun RunInChildProcess(const std::function<void(RecordWriter&)>&, std::optional<double>) {
  throw std::runtime_error("runs in a child process are not available in the Windows program");
}

std::string DeathNotice(int status, const std::string& result) {
  return "ended its child process with status " + std::to_string(status) + " before " + result;
}

}  // namespace strlenbv
