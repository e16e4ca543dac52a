// Work in a child process: what it sends back, in records on a pipe, and how it ended.
//
//   const IsolatedRun run = RunInChildProcess({request, [&](RecordWriter& out) { out.Write('V', ...); }},
//   limit);
//
// A candidate that ends, damages or hangs its process then takes only the child with it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace strlenbv {

// The child's end of the pipe: records of a kind byte and a text.
class RecordWriter {
 public:
  // `channel`: the pipe's descriptor, or on Windows its handle.
  explicit RecordWriter(std::intptr_t channel) : channel_(channel) {}
  void Write(char kind, std::string_view payload);

 private:
  std::intptr_t channel_;
};

struct ChildRecord {
  char kind;
  std::string payload;
};

// A record as it crosses a pipe: the kind, the payload's length (32 bits, host order), the payload.
void AppendRecord(std::string& bytes, char kind, std::string_view payload);
// Takes records apart; a record cut short (the child died while writing it) ends the list.
std::vector<ChildRecord> ParseRecords(std::string_view bytes);

// How much of what a child writes to its stdout and stderr is kept.
constexpr size_t kKeptChildOutput = 4096;

struct IsolatedRun {
  std::vector<ChildRecord> records;  // every whole record, in the order written
  // What the child wrote to its stdout and stderr, which are not the parent's: the first
  // kKeptChildOutput bytes, and the count of all.
  std::string output;
  size_t outputBytes = 0;
  bool timedOut = false;  // killed at the time limit
  int status = 0;         // as waitpid gives it; on Windows the process's exit code
  // True when the child ended by itself with status 0 and its last record is of `kind`.
  bool EndedWith(char kind) const;
};

// Whether a child process is the program started anew (Windows, which has no fork) rather than a fork
// of this one: the child then knows its work only from ChildWork::request.
#ifdef _WIN32
constexpr bool kChildStartsAnew = true;
#else
constexpr bool kChildStartsAnew = false;
#endif

// One piece of work for a child process, in the two forms the two kinds of child can take.
struct ChildWork {
  // The work as text, for a child that starts the program anew (kChildStartsAnew); it reaches the
  // child's ServeChildWork.
  std::string request;
  // The work itself, for a forked child.
  std::function<void(RecordWriter&)> here;
};

// Runs `work` in a child process: a fork that runs `work.here` and then ends with _exit(0), or the
// program started anew with kChildWorkArgument and `work.request`. The parent reads the records until
// the child ends, or kills it when `timeoutSeconds` pass first. The child speaks only through its
// records: its stdin is empty, its stdout and stderr go to the parent's IsolatedRun::output, and it
// keeps no other descriptor or handle (no other worker's child pipe stays open in it). It runs in a
// process group of its own (on Windows a job), which is killed when it ends: nothing it started is
// waited for or left behind. Raises OsError when the pipes or the child cannot be made.
IsolatedRun RunInChildProcess(const ChildWork& work, std::optional<double> timeoutSeconds);

// The program's first argument in a child started anew: "PROGRAM --child-work CHANNEL REQUEST". Its
// main hands such a call to ServeChildWork before it reads any option.
constexpr const char* kChildWorkArgument = "--child-work";
bool IsChildWorkCall(int argc, char** argv);
// In a child started anew: prepares the process (on Windows a fault that escapes the tool's guard ends
// it with its exception code, without an error box or a debugger), then has `serve` do the request of
// the command line with a writer on the inherited pipe, and ends the process: with status 0 once
// `serve` returned, 126 when it threw or the call is malformed.
[[noreturn]] void ServeChildWork(
    int argc, char** argv, const std::function<void(std::string_view request, RecordWriter& out)>& serve);

namespace detail {
// What ServeChildWork does to the process first, as each system needs; `channel` is its pipe end.
void PrepareStartedChild(std::intptr_t channel);
}  // namespace detail

// Has `handler` run in the child of every later fork of this process; on Windows, which has no fork,
// it does nothing.
void OnForkedChild(void (*handler)());

// Why a child gave no result: "died in its child process: killed by signal 11 (...)" (Windows:
// "died in its child process: exception 0xC0000005 (access violation)"), or "ended its child process
// with status 0 before " and `result` ("the tests gave a verdict").
std::string DeathNotice(int status, const std::string& result);

// What a candidate wrote to its child's stdout and stderr, for the terminal: "wrote 24 bytes to its
// output in its child process: \"StrLen_X\\t0\\tPassed\\n\"" (control characters escaped, long
// output cut short); empty when it wrote nothing.
std::string ChildOutputNotice(const IsolatedRun& run);

}  // namespace strlenbv
