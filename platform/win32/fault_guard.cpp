#include "platform/fault_guard.h"

#include <windows.h>
// After windows.h, which it needs.
#include <malloc.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/candidate_stack.h"
#include "platform/page_protection.h"
#include "platform/thread_owned.h"
#include "platform/x87.h"

// The linker's name for the start of the image that holds this code.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace strlenbv {
namespace {

// A candidate that exhausts its stack leaves too little of it to recover on: the thread resumes on
// this stack, and the long jump takes it back to the guard's frame.
constexpr size_t kLandingStackSize = 64 * 1024;
// What the system keeps free below the stack's guard page for the handler of a stack overflow.
constexpr ULONG kStackGuarantee = 32 * 1024;

constexpr DWORD kFlagAlignmentCheck = STRLENBV_EFLAGS_AC;
constexpr DWORD kFlagDirection = STRLENBV_EFLAGS_DF;
constexpr DWORD kFlagTrap = 0x100;
// A SIMD floating-point exception (the XM fault), as Windows names it.
constexpr DWORD kFloatMultipleTraps = 0xC00002B5;
constexpr DWORD kFloatMultipleFaults = 0xC00002B4;

PVOID g_handler = nullptr;
std::mutex g_handlerMutex;
using LandingStack = std::array<char, kLandingStackSize>;
thread_local bool t_stackOverflowed = false;
thread_local bool t_candidateStackGuardTaken = false;

// The guard page under the calling thread's candidate stack (a GuardedStack's lowest page of stack,
// right under its depth), or null before the thread has one.
char* CandidateStackGuardPage() {
  const uintptr_t top = strlenbv_thunk_area.stackTop;
  if (top == 0) return nullptr;
  return reinterpret_cast<char*>(top - kCandidateStackBytes - kPageSize);
}

// A touch of the candidate stack's guard page: the candidate ran out of its stack. The system took
// the page's guard away with the exception; RecoverAfterFault gives it back.
bool OnCandidateStackGuard(const EXCEPTION_RECORD& record) {
  if (record.ExceptionCode != EXCEPTION_GUARD_PAGE || record.NumberParameters < 2) return false;
  const uintptr_t guard = reinterpret_cast<uintptr_t>(CandidateStackGuardPage());
  return guard != 0 && record.ExceptionInformation[1] - guard < kPageSize;
}

// The processor fault behind an exception code, or false for an exception that is none (a C++
// throw, a debugger's notice, ...), which the handler leaves to the others.
bool FaultOf(const EXCEPTION_RECORD& record, FaultInfo& info) {
  info.address = 0;
  info.code = 0;
  switch (record.ExceptionCode) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_GUARD_PAGE:
    case EXCEPTION_STACK_OVERFLOW:
      info.signal = SIGSEGV;
      if (record.NumberParameters >= 2) info.address = record.ExceptionInformation[1];
      return true;
    case EXCEPTION_DATATYPE_MISALIGNMENT:
      info.signal = SIGBUS;
      return true;
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
      info.signal = SIGILL;
      return true;
    case EXCEPTION_BREAKPOINT:
    case EXCEPTION_SINGLE_STEP:
      info.signal = SIGTRAP;
      return true;
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
      info.signal = SIGFPE;
      info.code = FPE_INTDIV;
      return true;
    case EXCEPTION_INT_OVERFLOW:
      info.signal = SIGFPE;
      info.code = FPE_INTOVF;
      return true;
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
      info.signal = SIGFPE;
      info.code = FPE_FLTDIV;
      return true;
    case EXCEPTION_FLT_OVERFLOW:
      info.signal = SIGFPE;
      info.code = FPE_FLTOVF;
      return true;
    case EXCEPTION_FLT_UNDERFLOW:
      info.signal = SIGFPE;
      info.code = FPE_FLTUND;
      return true;
    case EXCEPTION_FLT_INEXACT_RESULT:
      info.signal = SIGFPE;
      info.code = FPE_FLTRES;
      return true;
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_STACK_CHECK:
    case kFloatMultipleTraps:
    case kFloatMultipleFaults:
      info.signal = SIGFPE;
      info.code = FPE_FLTINV;
      return true;
    default:
      return false;
  }
}

// Notices for a debugger that the system raises and handles itself (OutputDebugString, a thread's
// name): a candidate that makes them breaks nothing.
constexpr DWORD kDebugPrint = 0x40010006;
constexpr DWORD kDebugPrintWide = 0x4001000A;
constexpr DWORD kThreadName = 0x406D1388;
// The codes of GCC's runtime on x64 for a C++ throw, its unwinding and a forced unwinding (their first
// parameter is the thrown _Unwind_Exception, whose cleanup routine lies in the runtime that threw it).
constexpr DWORD kGccThrow = 0x20474343;
constexpr DWORD kGccUnwind = 0x21474343;
constexpr DWORD kGccForcedUnwind = 0x22474343;

// The tool's own image: a C++ exception its own runtime throws is the tool's, not a candidate's.
bool InOwnImage(uintptr_t address) {
  const auto base = reinterpret_cast<uintptr_t>(&__ImageBase);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + __ImageBase.e_lfanew);
  return address >= base && address - base < nt->OptionalHeader.SizeOfImage;
}

bool Readable(uintptr_t address, size_t size) {
  MEMORY_BASIC_INFORMATION region{};
  if (VirtualQuery(reinterpret_cast<const void*>(address), &region, sizeof region) == 0) return false;
  constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                              PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
  const auto end = reinterpret_cast<uintptr_t>(region.BaseAddress) + region.RegionSize;
  return region.State == MEM_COMMIT && (region.Protect & kReadable) != 0 &&
         (region.Protect & PAGE_GUARD) == 0 && address + size <= end;
}

// A C++ exception of the tool's own code, thrown while a guard's body runs (the body's harness code,
// not the candidate): its unwinder handles it as any other.
bool ThrownByOwnRuntime(const EXCEPTION_RECORD& record) {
  const DWORD code = record.ExceptionCode;
  if ((code != kGccThrow && code != kGccUnwind && code != kGccForcedUnwind) || record.NumberParameters < 1)
    return false;
  struct UnwindException {
    uint64_t exceptionClass;
    uintptr_t cleanup;
  };
  const uintptr_t thrown = record.ExceptionInformation[0];
  if (!Readable(thrown, sizeof(UnwindException))) return false;
  return InOwnImage(reinterpret_cast<const UnwindException*>(thrown)->cleanup);
}

// An exception raised by software while a candidate runs (RaiseException, a C++ throw crossing the
// call): the candidate's, unless the system handles it itself or the tool's own code threw it.
bool RaisedByCandidate(const EXCEPTION_RECORD& record, FaultInfo& info) {
  switch (record.ExceptionCode) {
    case kDebugPrint:
    case kDebugPrintWide:
    case kThreadName:
      return false;
    default:
      break;
  }
  if (ThrownByOwnRuntime(record)) return false;
  info.signal = kRaisedExceptionSignal;
  info.code = static_cast<int>(record.ExceptionCode);
  info.address = 0;
  return true;
}

// Where the handler sends a faulting thread: ordinary code on the landing stack, outside the
// exception dispatch, which the long jump leaves for the guard's frame.
[[noreturn]] void Land() {
  strlenbv_guard_longjmp(detail::ThreadGuardState().current);
}

// Resumes `context` in Land on the landing stack `top`, as if Land had been called there.
void RedirectToLanding(CONTEXT& context, char* top) {
  auto stack = reinterpret_cast<uintptr_t>(top) & ~uintptr_t{15};
#ifdef _WIN64
  // A called routine finds its return address and 32 bytes of home space for its arguments above it.
  context.Rsp = stack - 64 - 8;
  context.Rip = reinterpret_cast<DWORD64>(&Land);
#else
  context.Esp = stack - 16 - 4;
  context.Eip = reinterpret_cast<DWORD>(&Land);
#endif
  // The harness runs on with the flags it expects, whatever the candidate left; a SIMD exception
  // flag left set would fault again at the harness's next SSE instruction.
  context.EFlags &= ~(kFlagAlignmentCheck | kFlagDirection | kFlagTrap);
#ifdef _WIN64
  context.MxCsr = kDefaultMxcsr;
  context.FltSave.MxCsr = kDefaultMxcsr;
  context.FltSave.StatusWord = 0;
#else
  context.FloatSave.StatusWord = 0;
  // The FXSAVE image's MXCSR.
  std::memcpy(context.ExtendedRegisters + 24, &kDefaultMxcsr, sizeof kDefaultMxcsr);
#endif
}

// Hands the faulting thread's callee-saved registers to the observer, in the order FaultRegisters names
// (x64: RBX RBP R12-R15, as on Linux; i686: EBX ESI EDI EBP).
void NotifyFaultObserver(const CONTEXT& context) {
  const FaultObserver observer = detail::CurrentFaultObserver();
  if (observer == nullptr) return;
  FaultRegisters registers{};
#ifdef _WIN64
  const DWORD64 preserved[] = {context.Rbx, context.Rbp, context.R12, context.R13, context.R14, context.R15};
#else
  const DWORD preserved[] = {context.Ebx, context.Esi, context.Edi, context.Ebp};
#endif
  int i = 0;
  for (auto value : preserved) registers.preserved[i++] = static_cast<uintptr_t>(value);
  observer(registers);
}

LONG CALLBACK GuardHandler(EXCEPTION_POINTERS* pointers) {
  detail::GuardState& state = detail::ThreadGuardState();
  // A fault of the tool's own code, or no fault at all: the system's handling (a crash report, not a
  // hidden error; a C++ exception its unwinder).
  if (state.current == nullptr) return EXCEPTION_CONTINUE_SEARCH;
  FaultInfo info;
  // Software exceptions only while the body runs: the guard's own throw of CandidateFault comes after.
  if (!FaultOf(*pointers->ExceptionRecord, info) &&
      (state.interruptible == 0 || !RaisedByCandidate(*pointers->ExceptionRecord, info))) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  info.instruction = reinterpret_cast<uintptr_t>(pointers->ExceptionRecord->ExceptionAddress);
  state.fault = info;
  state.interruptible = 0;
  if (pointers->ExceptionRecord->ExceptionCode == EXCEPTION_STACK_OVERFLOW) t_stackOverflowed = true;
  if (OnCandidateStackGuard(*pointers->ExceptionRecord)) t_candidateStackGuardTaken = true;
  NotifyFaultObserver(*pointers->ContextRecord);
  RedirectToLanding(*pointers->ContextRecord, state.landingStackTop);
  return EXCEPTION_CONTINUE_EXECUTION;
}

// abort() inside a candidate (a C++ exception that no handler took ends in it where the unwinder
// cannot pass the call, on i686): the candidate fails. Elsewhere the C runtime ends the process as
// always, with status 3.
void AbortHandler(int) {
  detail::GuardState& state = detail::ThreadGuardState();
  if (state.current == nullptr || state.interruptible == 0) return;
  // The runtime put the default back before the call.
  std::signal(SIGABRT, AbortHandler);
  state.interruptible = 0;
  state.fault = FaultInfo{SIGABRT, 0, 0, 0};
  strlenbv_guard_longjmp(state.current);
}

// What ends the process when an exception reaches no handler (a fault of the tool's own code, one on a
// thread a candidate started): a line on standard error and a failure status. The status is the
// exception's code, unless its low byte is 0 (E0000100): shells that keep only the low byte of a
// status (MSYS, Wine) would read that as success, so such a code ends it with 255.
LONG WINAPI EndOnUnhandledException(EXCEPTION_POINTERS* pointers) {
  const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
  char line[160];
  const int length = std::snprintf(line, sizeof line, "The process ended by exception %08lX at address %p\n",
                                   static_cast<unsigned long>(record.ExceptionCode), record.ExceptionAddress);
  DWORD written = 0;
  if (length > 0)
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, static_cast<DWORD>(length), &written, nullptr);
  const UINT status = (record.ExceptionCode & 0xFF) != 0 ? record.ExceptionCode : 255;
  TerminateProcess(GetCurrentProcess(), status);
  return EXCEPTION_EXECUTE_HANDLER;
}

// What ends the process on an exception nothing handles, and on abort inside a candidate.
void InstallEndings() {
  SetUnhandledExceptionFilter(EndOnUnhandledException);
  std::signal(SIGABRT, AbortHandler);
}

}  // namespace

namespace detail {

// First in the chain: a candidate's fault is ours before any frame-based handler sees it.
void InstallFaultHandlers() {
  std::lock_guard lock(g_handlerMutex);
  g_handler = AddVectoredExceptionHandler(1, GuardHandler);
  InstallEndings();
}

void PrepareThreadForFaults() {
  GuardState& state = ThreadGuardState();
  if (state.landingStackTop == nullptr) {
    static ThreadOwned<LandingStack> landingStacks;
    LandingStack& stack = landingStacks.Get();
    state.landingStackTop = stack.data() + stack.size();
    ULONG guarantee = kStackGuarantee;
    SetThreadStackGuarantee(&guarantee);
  }
}

void RecoverAfterFault() {
  // The stack's guard page went with the overflow; without it the next one would end the process.
  if (t_stackOverflowed) {
    t_stackOverflowed = false;
    _resetstkoflw();
  }
  // The candidate stack's guard page is armed again before the next call, or a second overflow
  // would run through it to the inaccessible page and leave the dispatch no room.
  if (t_candidateStackGuardTaken) {
    t_candidateStackGuardTaken = false;
    DWORD previous = 0;
    VirtualProtect(CandidateStackGuardPage(), kPageSize, PAGE_READWRITE | PAGE_GUARD, &previous);
  }
  ResetFloatingPointState();
}

void InterruptGuardedThread(void* thread, GuardState& state) {
  HANDLE const handle = static_cast<HANDLE>(thread);
  if (SuspendThread(handle) == static_cast<DWORD>(-1)) return;
  state.timeoutsTaken.fetch_add(1, std::memory_order_relaxed);
  state.timedOut = 1;
  if (state.current != nullptr && state.interruptible != 0) {
    CONTEXT context{};
#ifdef _WIN64
    context.ContextFlags = CONTEXT_CONTROL | CONTEXT_INTEGER | CONTEXT_FLOATING_POINT;
#else
    context.ContextFlags =
        CONTEXT_CONTROL | CONTEXT_INTEGER | CONTEXT_FLOATING_POINT | CONTEXT_EXTENDED_REGISTERS;
#endif
    if (GetThreadContext(handle, &context)) {
      state.interruptible = 0;
#ifdef _WIN64
      const uintptr_t instruction = context.Rip;
#else
      const uintptr_t instruction = context.Eip;
#endif
      state.fault = FaultInfo{kTimeoutSignal, SI_TKILL, 0, instruction};
      RedirectToLanding(context, state.landingStackTop);
      SetThreadContext(handle, &context);
    }
  }
  ResumeThread(handle);
}

}  // namespace detail

// Windows lists no vectored handlers, so a change cannot be seen: the guard's handler is put first in
// the chain again, ahead of any that a candidate added. The unhandled-exception filter and the abort
// handler are put back too.
std::vector<std::string> RestoreFaultHandlers() {
  PrepareCandidateThread();
  std::lock_guard lock(g_handlerMutex);
  PVOID const again = AddVectoredExceptionHandler(1, GuardHandler);
  if (again != nullptr) {
    if (g_handler != nullptr) RemoveVectoredExceptionHandler(g_handler);
    g_handler = again;
  }
  InstallEndings();
  return {};
}

// The stack overflow reserve is made again; a change of it cannot be seen either.
std::vector<std::string> RestoreThreadSignalState() {
  PrepareCandidateThread();
  ULONG guarantee = kStackGuarantee;
  SetThreadStackGuarantee(&guarantee);
  return {};
}

void InstallCrashStatus() {
  InstallEndings();
}

}  // namespace strlenbv
