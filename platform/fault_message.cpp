#include "platform/fault_guard.h"

#include <cstdio>

#include "platform/code_address.h"

namespace strlenbv {
namespace {

std::string Hex(uintptr_t value) {
  char text[2 + 2 * sizeof(uintptr_t) + 1];
  std::snprintf(text, sizeof text, "%0*llX", static_cast<int>(2 * sizeof(uintptr_t)),
                static_cast<unsigned long long>(value));
  return text;
}

#ifdef _WIN32
std::string RaisedExceptionText(uint32_t code) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(code));
  // The codes of a C++ throw: GCC's runtime on x64, Microsoft's.
  if (code == 0x20474343 || code == 0xE06D7363)
    return std::string("C++ exception (exception code ") + text + ")";
  return std::string("Exception ") + text + " raised";
}
#endif

}  // namespace

CandidateFault::CandidateFault(const FaultInfo& info) : std::runtime_error(FaultMessage(info)), info_(info) {}

std::string FaultMessage(const FaultInfo& info) {
  switch (info.signal) {
    case SIGSEGV:
      return "Access violation at address " + Hex(info.instruction) + ". Access of address " +
             Hex(info.address);
    case SIGBUS:
      return "Misaligned data access at address " + Hex(info.instruction);
    case SIGILL:
      return "Privileged or illegal instruction at address " + Hex(info.instruction);
    case SIGFPE:
      switch (info.code) {
        case FPE_FLTDIV:
        case FPE_INTDIV:
          return info.code == FPE_INTDIV ? "Integer divide by zero" : "Floating point division by zero";
        case FPE_FLTOVF:
          return "Floating point overflow";
        case FPE_INTOVF:
          return "Integer overflow";
        default:
          return "Invalid floating point operation";
      }
    case SIGTRAP:
      return "Breakpoint at address " + Hex(info.instruction);
    case kTimeoutSignal:
      return "Time limit exceeded";
#ifdef _WIN32
    case kRaisedExceptionSignal:
      return RaisedExceptionText(static_cast<uint32_t>(info.code));
    case SIGABRT:
      return "Abnormal end: abort called (as a C++ exception that nothing catches ends)";
#endif
    default:
      return "Signal " + std::to_string(info.signal) + " in candidate";
  }
}

std::string FaultReason(const FaultInfo& info) {
  const std::string place = info.signal == kTimeoutSignal ? "" : CodePlace(info.instruction);
  return FaultMessage(info) + (place.empty() ? "" : " (code at " + place + ")");
}

}  // namespace strlenbv
