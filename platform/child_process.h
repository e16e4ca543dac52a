// Work in a child process: what it sends back, in records on a pipe, and how it ended.
//
//   const IsolatedRun run = RunInChildProcess([&](RecordWriter& out) { out.Write('V', ...); }, limit);
//
// A candidate that ends, damages or hangs its process then takes only the child with it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace strlenbv {

// The child's end of the pipe: records of a kind byte and a text.
class RecordWriter {
 public:
  explicit RecordWriter(int fd) : fd_(fd) {}
  void Write(char kind, std::string_view payload);

 private:
  int fd_;
};

struct ChildRecord {
  char kind;
  std::string payload;
};

struct IsolatedRun {
  std::vector<ChildRecord> records;  // every whole record, in the order written
  bool timedOut = false;             // killed at the time limit
  int status = 0;                    // as waitpid gives it
  // True when the child ended by itself with status 0 and its last record is of `kind`.
  bool EndedWith(char kind) const;
};

// Whether this build can run work in a child process (the Windows program cannot yet).
#ifdef _WIN32
constexpr bool kChildProcessesAvailable = false;
#else
constexpr bool kChildProcessesAvailable = true;
#endif

// Runs `work` in a child process (fork) that then ends with _exit(0). The parent reads the records
// until the child closes the pipe, or kills it when `timeoutSeconds` pass first. The child keeps only
// stdio and its own pipe end: no other worker's child pipe stays open in it. Raises OsError when the
// pipe or the child cannot be made.
IsolatedRun RunInChildProcess(const std::function<void(RecordWriter&)>& work,
                              std::optional<double> timeoutSeconds);

// Why a child gave no result: "died in its child process: killed by signal 11 (...)", or "ended its
// child process with status 0 before " and `result` ("the tests gave a verdict").
std::string DeathNotice(int status, const std::string& result);

}  // namespace strlenbv
