// Windows has no fork: the child is the program started anew with kChildWorkArgument, told its work by
// the request on its command line, and it writes its records to the one pipe end it inherits.
#include "platform/child_process.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/os_error.h"
#include "platform/win32/wide_text.h"

namespace strlenbv {
namespace {

[[noreturn]] void RaiseLastOsError() {
  RaiseOsError(static_cast<int>(GetLastError()));
}

class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() { Close(); }
  Handle(Handle&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }
  HANDLE* out() { return &handle_; }
  void Close() {
    if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  HANDLE handle_ = nullptr;
};

// One argument as the C runtime's command-line parser takes it back: in quotes when it holds a space,
// a tab or a quote (or is empty), a quote escaped by a backslash, and the backslashes before a quote
// or the closing quote doubled.
std::wstring QuotedArgument(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') backslashes = 2 * backslashes + 1;
    quoted.append(backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, L'\\');
  quoted += L'"';
  return quoted;
}

std::wstring OwnProgramFile() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) RaiseLastOsError();
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(2 * path.size());
  }
}

// The attribute list that limits what the child inherits to `handles`.
class InheritedHandles {
 public:
  explicit InheritedHandles(std::vector<HANDLE> handles) : handles_(std::move(handles)) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_ = std::make_unique<char[]>(size);
    list_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.get());
    if (!InitializeProcThreadAttributeList(list_, 1, 0, &size)) RaiseLastOsError();
    if (!UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                   handles_.size() * sizeof(HANDLE), nullptr, nullptr)) {
      const DWORD code = GetLastError();
      DeleteProcThreadAttributeList(list_);
      RaiseOsError(static_cast<int>(code));
    }
  }
  ~InheritedHandles() { DeleteProcThreadAttributeList(list_); }
  InheritedHandles(const InheritedHandles&) = delete;
  InheritedHandles& operator=(const InheritedHandles&) = delete;
  LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }

 private:
  std::vector<HANDLE> handles_;
  std::unique_ptr<char[]> storage_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

// A job that ends every process in it when it is closed: the child and whatever it starts.
Handle KillingJob() {
  Handle job(CreateJobObjectW(nullptr, nullptr));
  if (job.get() == nullptr) RaiseLastOsError();
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits))
    RaiseLastOsError();
  return job;
}

// Starts the program anew as the child of `request`, its records to `writeEnd`, its stdout and stderr
// to `outputEnd`, its stdin empty, inside `job`. The child inherits these handles and no other,
// whatever other threads start at the time.
PROCESS_INFORMATION StartChild(const std::string& request, HANDLE writeEnd, HANDLE outputEnd, HANDLE job) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  Handle input(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                           OPEN_EXISTING, 0, nullptr));
  if (input.get() == INVALID_HANDLE_VALUE) RaiseLastOsError();
  for (HANDLE h : {writeEnd, outputEnd}) {
    if (!SetHandleInformation(h, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) RaiseLastOsError();
  }
  const InheritedHandles list(std::vector<HANDLE>{writeEnd, outputEnd, input.get()});

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = input.get();
  startup.StartupInfo.hStdOutput = outputEnd;
  startup.StartupInfo.hStdError = outputEnd;
  startup.lpAttributeList = list.get();

  const std::wstring program = OwnProgramFile();
  std::wstring commandLine = QuotedArgument(program) + L" " + WideText(kChildWorkArgument) + L" " +
                             std::to_wstring(reinterpret_cast<uintptr_t>(writeEnd)) + L" " +
                             QuotedArgument(WideText(request));
  PROCESS_INFORMATION process{};
  // Suspended until it is in the job, so that nothing it starts escapes it.
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                      EXTENDED_STARTUPINFO_PRESENT | CREATE_SUSPENDED, nullptr, nullptr, &startup.StartupInfo,
                      &process))
    RaiseLastOsError();
  if (!AssignProcessToJobObject(job, process.hProcess) ||
      ResumeThread(process.hThread) == static_cast<DWORD>(-1)) {
    const DWORD code = GetLastError();
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    RaiseOsError(static_cast<int>(code));
  }
  return process;
}

// Reads a pipe until it ends, keeping the first `keep` bytes and counting all.
void ReadPipe(HANDLE read, std::string& bytes, size_t keep, size_t& count) {
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    count += got;
    if (bytes.size() < keep) bytes.append(buffer, std::min<size_t>(got, keep - bytes.size()));
  }
}

DWORD WaitMilliseconds(std::optional<double> seconds) {
  if (!seconds) return INFINITE;
  const double ms = *seconds * 1000.0 + 1.0;
  return ms >= static_cast<double>(INFINITE - 1) ? INFINITE - 1 : static_cast<DWORD>(ms);
}

// The exception codes a child's death shows by name.
const char* ExceptionName(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
      return "access violation";
    case EXCEPTION_STACK_OVERFLOW:
      return "stack overflow";
    case EXCEPTION_ILLEGAL_INSTRUCTION:
      return "illegal instruction";
    case EXCEPTION_PRIV_INSTRUCTION:
      return "privileged instruction";
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
      return "integer division by zero";
    case EXCEPTION_INT_OVERFLOW:
      return "integer overflow";
    case EXCEPTION_DATATYPE_MISALIGNMENT:
      return "datatype misalignment";
    case EXCEPTION_IN_PAGE_ERROR:
      return "in-page error";
    case EXCEPTION_BREAKPOINT:
      return "breakpoint";
    case EXCEPTION_SINGLE_STEP:
      return "single step";
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
      return "floating-point division by zero";
    case EXCEPTION_FLT_INVALID_OPERATION:
      return "floating-point invalid operation";
    case EXCEPTION_FLT_OVERFLOW:
      return "floating-point overflow";
    case EXCEPTION_FLT_UNDERFLOW:
      return "floating-point underflow";
    case EXCEPTION_FLT_INEXACT_RESULT:
      return "floating-point inexact result";
    case EXCEPTION_FLT_DENORMAL_OPERAND:
      return "floating-point denormal operand";
    case EXCEPTION_FLT_STACK_CHECK:
      return "floating-point stack check";
    case 0xC00002B4:
      return "multiple floating-point faults";
    case 0xC00002B5:
      return "multiple floating-point traps";
    case 0xC0000409:
      return "stack buffer overrun";
    case 0xC0000374:
      return "heap corruption";
    case 0xE06D7363:
      return "C++ exception";
    default:
      return nullptr;
  }
}

// An exit code that is an exception's: one named above, or any of error severity (0xC0000000 and up).
bool IsExceptionCode(DWORD code) {
  return ExceptionName(code) != nullptr || code >= 0xC0000000;
}

LONG WINAPI EndWithExceptionCode(EXCEPTION_POINTERS* pointers) {
  TerminateProcess(GetCurrentProcess(), pointers->ExceptionRecord->ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void RecordWriter::Write(char kind, std::string_view payload) {
  std::string record;
  AppendRecord(record, kind, payload);
  const char* p = record.data();
  size_t left = record.size();
  while (left > 0) {
    DWORD written = 0;
    const DWORD chunk = left > (1u << 20) ? (1u << 20) : static_cast<DWORD>(left);
    // The parent has gone; nobody is left to tell.
    if (!WriteFile(reinterpret_cast<HANDLE>(channel_), p, chunk, &written, nullptr) || written == 0)
      std::_Exit(127);
    p += written;
    left -= written;
  }
}

bool IsolatedRun::EndedWith(char kind) const {
  return !timedOut && status == 0 && !records.empty() && records.back().kind == kind;
}

IsolatedRun RunInChildProcess(const ChildWork& work, std::optional<double> timeoutSeconds) {
  if (work.request.empty()) throw std::invalid_argument("a child process started anew needs its request");
  Handle readEnd, writeEnd, outputRead, outputWrite;
  if (!CreatePipe(readEnd.out(), writeEnd.out(), nullptr, 0)) RaiseLastOsError();
  if (!CreatePipe(outputRead.out(), outputWrite.out(), nullptr, 0)) RaiseLastOsError();
  const Handle job = KillingJob();
  // A candidate that calls exit flushes only the child's buffers; the parent's lines go first.
  std::fflush(nullptr);
  const PROCESS_INFORMATION started = StartChild(work.request, writeEnd.get(), outputWrite.get(), job.get());
  Handle process(started.hProcess);
  CloseHandle(started.hThread);
  // Only the child's copies are left: the pipes end when the child's job does.
  writeEnd.Close();
  outputWrite.Close();

  std::string bytes;
  IsolatedRun run;
  size_t recordBytes = 0;
  std::thread reader, outputReader;
  try {
    reader = std::thread(ReadPipe, readEnd.get(), std::ref(bytes), SIZE_MAX, std::ref(recordBytes));
    outputReader = std::thread(ReadPipe, outputRead.get(), std::ref(run.output), kKeptChildOutput,
                               std::ref(run.outputBytes));
  } catch (...) {
    TerminateJobObject(job.get(), 1);
    WaitForSingleObject(process.get(), INFINITE);
    if (reader.joinable()) reader.join();
    throw;
  }
  if (WaitForSingleObject(process.get(), WaitMilliseconds(timeoutSeconds)) == WAIT_TIMEOUT) {
    run.timedOut = true;
    TerminateProcess(process.get(), 1);
    WaitForSingleObject(process.get(), INFINITE);
  }
  // What the child started ends with it, and with them the last copies of the pipes' write ends.
  TerminateJobObject(job.get(), 1);
  reader.join();
  outputReader.join();
  DWORD code = 0;
  if (!GetExitCodeProcess(process.get(), &code)) RaiseLastOsError();
  run.status = static_cast<int>(code);
  run.records = ParseRecords(bytes);
  return run;
}

namespace detail {

void PrepareStartedChild(std::intptr_t channel) {
  // A process the candidate starts does not keep the parent waiting on the pipe.
  SetHandleInformation(reinterpret_cast<HANDLE>(channel), HANDLE_FLAG_INHERIT, 0);
  // A fault outside the tool's guard ends the child with its exception code, which the parent reads:
  // no error box, no debugger.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  SetUnhandledExceptionFilter(EndWithExceptionCode);
}

}  // namespace detail

void OnForkedChild(void (*)()) {}

std::string DeathNotice(int status, const std::string& result) {
  const auto code = static_cast<DWORD>(status);
  if (IsExceptionCode(code)) {
    char text[96];
    const char* name = ExceptionName(code);
    std::snprintf(text, sizeof text, "died in its child process: exception 0x%08lX%s%s%s",
                  static_cast<unsigned long>(code), name != nullptr ? " (" : "", name != nullptr ? name : "",
                  name != nullptr ? ")" : "");
    return text;
  }
  return "ended its child process with status " + std::to_string(code) + " before " + result;
}

}  // namespace strlenbv
