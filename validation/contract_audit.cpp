#include "validation/contract_audit.h"

#include <cpuid.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>

#include "candidates/call_convention.h"
#include "platform/audit_thunk.h"
#include "platform/call_thunk_layout.h"
#include "platform/candidate_stack.h"
#include "platform/fault_guard.h"
#include "platform/x87.h"
#include "validation/guard_block.h"
#include "validation/read_only_strings.h"

namespace strlenbv {
namespace {

constexpr uintptr_t kDirectionFlag = STRLENBV_EFLAGS_DF;
constexpr uintptr_t kAlignmentCheckFlag = STRLENBV_EFLAGS_AC;

// Lengths that meet every prologue, block edge and per-position exit of the families.
constexpr int kStartLengths[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100};
constexpr int kEdgeExtraLengths[] = {100, 255, 1000, 4095};  // besides 0 to 64
constexpr int kBlockOffsets = 16;

std::string Hex(uintptr_t value, int digits) {
  char text[24];
  std::snprintf(text, sizeof text, "%0*llX", digits, static_cast<unsigned long long>(value));
  return text;
}

uint16_t Word(const uint8_t* image, int offset) {
  uint16_t w;
  std::memcpy(&w, image + offset, sizeof w);
  return w;
}

// One audit string: where it starts, its length, and the text that says where it lies.
struct AuditString {
  const char* start;
  int length;
  std::string where;
};

class Auditor {
 public:
  explicit Auditor(TStrLenFunction candidate)
      : candidate_(candidate),
        cConvention_(ConventionOf(candidate) == CallConvention::kC),
        ymm_(AuditsYmm()) {}

  // False when the audit of this candidate cannot go on (a time limit).
  bool Check(const AuditString& s) {
    StrLenBVAuditRecord first{}, second{};
    if (!Call(s, first) || !Call(s, second)) return !stopped_;
    const uint64_t result = Result(first), again = Result(second);
    if (result != static_cast<uint64_t>(s.length)) {
      Note("result", "wrong result " + std::to_string(result) + " for " + s.where);
    }
    if (result != again) {
      Note("repeat", "second call gave " + std::to_string(again) + " after " + std::to_string(result) +
                         " for " + s.where);
    }
    return true;
  }

  std::vector<std::string> Deviations() const { return deviations_; }

 private:
  // A candidate's result is its EAX; a C function's is the whole size_t (all of RAX on x86-64).
  uint64_t Result(const StrLenBVAuditRecord& record) const {
    return cConvention_ ? static_cast<uint64_t>(record.result) : static_cast<uint32_t>(record.result);
  }

  // The audit thunk of the candidate's convention.
  void AuditCall(const char* s, StrLenBVAuditRecord& record) const {
    const void* const fn = reinterpret_cast<const void*>(candidate_);
#ifdef __i386__
    if (cConvention_) return strlenbv_audit_call_c(fn, s, &record);
#endif
    strlenbv_audit_call(fn, s, &record);
  }

  // The call's frame at the top of the candidate stack, the fence above it.
  uintptr_t* PrepareFence(StrLenBVAuditRecord& record) const {
    const int words = AuditFenceWords(cConvention_);
    auto* const fence = reinterpret_cast<uintptr_t*>(CandidateStackTop() - words * kAuditSlot);
    for (int i = 0; i < words; ++i) fence[i] = STRLENBV_THUNK_FENCE(i);
    record.stackTop = reinterpret_cast<uintptr_t>(fence) + kAuditFenceInside;
    return fence;
  }

  // Whether the routine left the words above its return address that are not its own as the thunk
  // and the harness put them: the sentinel (the Microsoft x64 home space holds it, and on i386 a C
  // routine's argument comes before it) and the fence.
  bool KeptCallerFrame(const StrLenBVAuditRecord& record, const uintptr_t* fence) const {
    for (int i = 0; i < AuditFenceWords(cConvention_); ++i) {
      if (fence[i] != static_cast<uintptr_t>(STRLENBV_THUNK_FENCE(i))) return false;
    }
    if (record.after[kAuditPreservedCount] != record.expectedStackPointer) return true;
    const auto* sentinel = reinterpret_cast<const uintptr_t*>(record.expectedStackPointer);
#ifdef _WIN64
    return true;
#elif defined(__i386__)
    if (cConvention_) ++sentinel;
#endif
    return *sentinel == record.sentinel;
  }

  // One call under the guard and the audit thunk; false when it faulted.
  bool Call(const AuditString& s, StrLenBVAuditRecord& record) {
    ResetFloatingPointState();
    record.checkYmm = ymm_ ? 1 : 0;
    const uintptr_t* const fence = PrepareFence(record);
    try {
      RunGuarded([&] { AuditCall(s.start, record); });
    } catch (const CandidateFault& fault) {
      ResetFloatingPointState();
      NoteFault(fault.info(), s);
      return false;
    }
    ResetFloatingPointState();
    CompareState(record, s);
    if (!KeptCallerFrame(record, fence)) {
      Note("frame", "wrote into its caller's frame above its return address for " + s.where);
    }
    return true;
  }

  void CompareState(const StrLenBVAuditRecord& r, const AuditString& s) {
    for (int i = 0; i < kAuditPreservedCount; ++i) {
      if (r.after[i] != AuditPoison(i)) {
        Note(kAuditPreservedNames[i], std::string(kAuditPreservedNames[i]) + " changed for " + s.where);
      }
    }
#ifdef _WIN64
    for (int n = 6; n <= 15; ++n) {
      bool changed = false;
      for (uint8_t byte : r.xmmAfter[n - 6]) changed = changed || byte != STRLENBV_AUDIT_XMM_POISON(n);
      const std::string name = "XMM" + std::to_string(n);
      if (changed) Note(name, name + " changed for " + s.where);
    }
#endif
    const uintptr_t sp = r.after[kAuditPreservedCount];
    if (sp != r.expectedStackPointer) {
      const long long off = static_cast<long long>(sp - r.expectedStackPointer);
      Note("sp", std::string(kAuditStackPointerName) + " off by " + (off > 0 ? "+" : "") +
                     std::to_string(off) + " for " + s.where);
    }
    if (r.flags & kDirectionFlag) Note("df", "direction flag left set for " + s.where);
    if (r.flags & kAlignmentCheckFlag) Note("ac", "alignment-check flag left set for " + s.where);
    if (r.mxcsrAfter != r.mxcsrBefore) {
      Note("mxcsr", "MXCSR " + Hex(r.mxcsrBefore, 4) + " -> " + Hex(r.mxcsrAfter, 4) + " for " + s.where);
    }
    const struct {
      const char* key;
      const char* name;
      int offset;
    } words[] = {{"fcw", "x87 control word", 0}, {"fsw", "x87 status word", 4}, {"ftw", "x87 tag word", 8}};
    for (const auto& w : words) {
      const uint16_t before = Word(r.fpuBefore, w.offset), after = Word(r.fpuAfter, w.offset);
      if (before == after) continue;
      std::string text = std::string(w.name) + " " + Hex(before, 4) + " -> " + Hex(after, 4);
      if (w.offset == 8 && before == kEmptyTagWord) text += " (MMX or x87 state left without EMMS)";
      Note(w.key, text + " for " + s.where);
    }
    if (ymm_) {
      for (int n = 0; n < kAuditYmmCount; ++n) {
        const uint8_t* upper = r.ymmUpper[n];
        bool dirty = false;
        for (int b = 0; b < 16; ++b) dirty = dirty || upper[b] != 0;
        if (dirty) Note("ymm", "upper half of YMM" + std::to_string(n) + " left non-zero for " + s.where);
      }
    }
  }

  void NoteFault(const FaultInfo& info, const AuditString& s) {
    if (info.signal == kTimeoutSignal) {
      Note("timeout", "timed out on " + s.where);
      stopped_ = true;
      return;
    }
    if (info.signal != SIGSEGV) {
      NoteFault("fault" + std::to_string(info.signal), FaultKind(info) + " for " + s.where);
      return;
    }
    const uintptr_t start = reinterpret_cast<uintptr_t>(s.start);
    const uintptr_t terminator = start + static_cast<uintptr_t>(s.length);
    const uintptr_t pageEnd = (terminator | (kPageSize - 1)) + 1;
    const uintptr_t startPage = start & ~uintptr_t{kPageSize - 1};
    const uintptr_t a = info.address;
    if (ReadOnlyStrings::Hold(a)) {
      NoteFault("write", "wrote to its string at offset " + std::to_string(static_cast<intptr_t>(a - start)) +
                             " for " + s.where);
    } else if (a < start && a + kPageSize >= startPage) {
      NoteFault("before",
                "access fault before the string (start-" + std::to_string(start - a) + ") for " + s.where);
    } else if (a >= pageEnd && a < pageEnd + kPageSize) {
      NoteFault("after", "access fault after the terminator's page (page end+" + std::to_string(a - pageEnd) +
                             ") for " + s.where);
    } else {
      NoteFault("elsewhere",
                "access fault elsewhere (address " + Hex(a, 2 * sizeof(uintptr_t)) + ") for " + s.where);
    }
  }

  static std::string FaultKind(const FaultInfo& info) {
    switch (info.signal) {
      case SIGILL:
        return "illegal instruction";
      case SIGBUS:
        return "misaligned access (alignment check)";
      case SIGTRAP:
        return "breakpoint";
      default:
        return FaultMessage(info);
    }
  }

  // A fault of a kind already seen ends the audit of the candidate: faults repeat, and some (a stack
  // overflow) are slow.
  void NoteFault(const std::string& kind, const std::string& text) {
    if (seen_.count(kind) != 0) stopped_ = true;
    Note(kind, text);
  }

  void Note(const std::string& kind, const std::string& text) {
    if (seen_.emplace(kind, true).second) deviations_.push_back(text);
  }

  TStrLenFunction candidate_;
  bool cConvention_;
  bool ymm_;
  bool stopped_ = false;
  std::map<std::string, bool> seen_;
  std::vector<std::string> deviations_;
};

// Non-zero bytes that cycle through 1 to 255.
char Filler(int i) {
  return static_cast<char>(i % 255 + 1);
}

}  // namespace

bool AuditsYmm() {
  unsigned a, b, c, d;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  const bool avx = (c & bit_AVX) != 0, osxsave = (c & bit_OSXSAVE) != 0;
  if (!avx || !osxsave) return false;
  uint32_t lo, hi;
  asm volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  return (lo & 6) == 6;  // XMM and YMM state enabled by the system
}

std::vector<std::string> AuditCandidate(TStrLenFunction candidate) {
  Auditor auditor(candidate);
  GuardBlock block;
  char* const edge = block.Edge();
  char* const page = block.StringPage();
  // Strings that end at the page edge: every length from 0 to 64, so every start offset, and long ones.
  std::vector<int> edgeLengths;
  for (int n = 0; n <= 64; ++n) edgeLengths.push_back(n);
  edgeLengths.insert(edgeLengths.end(), std::begin(kEdgeExtraLengths), std::end(kEdgeExtraLengths));
  for (int n : edgeLengths) {
    std::memset(page, 0, kPageSize);
    char* s = edge - 1 - n;
    for (int i = 0; i < n; ++i) s[i] = Filler(i);
    if (!auditor.Check({block.ReadOnly(s), n, "length " + std::to_string(n) + " ending at the page edge"}))
      return auditor.Deviations();
  }
  // Strings that start at the string page, at each offset of its first 16-byte block, with non-zero
  // bytes after the terminator.
  for (int offset = 0; offset < kBlockOffsets; ++offset) {
    for (int n : kStartLengths) {
      std::memset(page, 0x80, kPageSize);
      page[kPageSize - 1] = 0;
      char* s = page + offset;
      for (int i = 0; i < n; ++i) s[i] = Filler(i);
      s[n] = 0;
      const std::string where =
          "length " + std::to_string(n) + " at offset " + std::to_string(offset) + " of the page start";
      if (!auditor.Check({block.ReadOnly(s), n, where})) return auditor.Deviations();
    }
  }
  return auditor.Deviations();
}

std::string AuditLine(const std::string& name, char digit, const std::vector<std::string>& deviations) {
  std::string line = name + '\t' + digit + '\t';
  if (deviations.empty()) return line + "clean";
  for (size_t i = 0; i < deviations.size(); ++i) line += (i ? "; " : "") + deviations[i];
  return line;
}

}  // namespace strlenbv
