// The QVR byte scans' own cases: IA32_18 and IA32_19 zero only CL, so whatever the rest of ECX/RCX
// holds on entry must not matter; IA32_19's loop head and result computation sit at fixed distances
// from its entry.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "candidates/registry.h"
#include "platform/fault_guard.h"

extern "C" {
// Calls `fn(s)` under the candidate contract with ECX/RCX = `rcx` on entry (a tail jump, so the
// candidate returns straight to the caller).
uint32_t strlenbv_test_call_with_rcx(const void* fn, const char* s, uintptr_t rcx);
// A broken IA32_18: the same CL scan without XOR CL,CL, so it compares with whatever CL came in.
uint32_t STRLENBV_CANDIDATE_CC strlenbv_test_scan_with_incoming_cl(const char* s);
}

#ifdef __x86_64__
asm(R"(
  .intel_syntax noprefix
  .text
  .globl strlenbv_test_call_with_rcx
  .type strlenbv_test_call_with_rcx, @function
strlenbv_test_call_with_rcx:
  mov rax, rdi
  mov rdi, rsi
  mov rcx, rdx
  jmp rax
  .size strlenbv_test_call_with_rcx, . - strlenbv_test_call_with_rcx

  .globl strlenbv_test_scan_with_incoming_cl
  .type strlenbv_test_scan_with_incoming_cl, @function
strlenbv_test_scan_with_incoming_cl:
  mov rax, rdi
  mov rdx, rax
  cmp cl, byte ptr [rax]
  je 2f
1:
  add rax, 1
  cmp cl, byte ptr [rax]
  jne 1b
2:
  sub rax, rdx
  ret
  .size strlenbv_test_scan_with_incoming_cl, . - strlenbv_test_scan_with_incoming_cl
  .att_syntax prefix
)");
#else
asm(R"(
  .intel_syntax noprefix
  .text
  .globl strlenbv_test_call_with_rcx
  .type strlenbv_test_call_with_rcx, @function
strlenbv_test_call_with_rcx:
  mov edx, [esp + 4]
  mov eax, [esp + 8]
  mov ecx, [esp + 12]
  jmp edx
  .size strlenbv_test_call_with_rcx, . - strlenbv_test_call_with_rcx

  .globl strlenbv_test_scan_with_incoming_cl
  .type strlenbv_test_scan_with_incoming_cl, @function
strlenbv_test_scan_with_incoming_cl:
  mov edx, eax
  cmp cl, byte ptr [eax]
  je 2f
1:
  add eax, 1
  cmp cl, byte ptr [eax]
  jne 1b
2:
  sub eax, edx
  ret
  .size strlenbv_test_scan_with_incoming_cl, . - strlenbv_test_scan_with_incoming_cl
  .att_syntax prefix
)");
#endif

namespace strlenbv {
namespace {

// Register values on entry: CL not zero (and equal to the string's bytes below), CL zero with the
// upper bits set, and on x86-64 garbage in the upper half of RCX.
const std::vector<uintptr_t>& EntryRcxValues() {
  static const std::vector<uintptr_t> values = {
      0xFFFFFFFF,         0x80000041,         0xDEADBE01,         0xFFFFFF00,
#ifdef __x86_64__
      0xFFFFFFFFFFFFFFFF, 0xDEADBEEF12345680, 0x8000000100000000,
#endif
  };
  return values;
}

constexpr int kMaxLength = 16;  // more than twice the bytes IA32_19 tests before and in one pass

// Calls `fn` with `rcx` in ECX/RCX on strings of 0 to kMaxLength bytes equal to CL of `rcx` ('x' when
// CL is 0), each followed by one more such byte after its terminator, where a scan that compares with
// the incoming CL stops. Returns the first length reported wrong, or -1 when all were right.
int FirstWrongLength(const void* fn, uintptr_t rcx, uint32_t& reported) {
  const char fill = (rcx & 0xFF) != 0 ? static_cast<char>(rcx & 0xFF) : 'x';
  char text[kMaxLength + 2];
  for (int length = 0; length <= kMaxLength; ++length) {
    std::memset(text, fill, length + 2);
    text[length] = 0;
    RunGuarded([&] { reported = strlenbv_test_call_with_rcx(fn, text, rcx); });
    if (reported != static_cast<uint32_t>(length)) return length;
  }
  return -1;
}

std::vector<CandidateRow> RowsOf(const std::string& family) {
  std::vector<CandidateRow> rows;
  for (const CandidateRow& row : Registry()) {
    if (std::string(row.name).starts_with(family + "_")) rows.push_back(row);
  }
  return rows;
}

TEST(QvrByteScan, Ia32_18And19IgnoreTheUpperBitsOfEcxOnEntry) {
  for (const char* family : {"StrLen_QVR_IA32_18", "StrLen_QVR_IA32_19"}) {
    const auto rows = RowsOf(family);
    ASSERT_EQ(rows.size(), 4u) << family;
    for (const CandidateRow& row : rows) {
      for (uintptr_t rcx : EntryRcxValues()) {
        uint32_t reported = 0;
        const int length = FirstWrongLength(reinterpret_cast<const void*>(row.entry), rcx, reported);
        EXPECT_EQ(length, -1) << row.name << " with RCX 0x" << std::hex << rcx << std::dec << " reported "
                              << reported << " for length " << length;
      }
    }
  }
}

// The case above must be able to fail: a scan that compares with the incoming CL passes the
// terminator and stops at the byte after it.
TEST(QvrByteScan, IncomingClCaseCatchesAScanThatDoesNotZeroCl) {
  const void* broken = reinterpret_cast<const void*>(strlenbv_test_scan_with_incoming_cl);
  uint32_t reported = 0;
  EXPECT_EQ(FirstWrongLength(broken, 0xFFFFFF00, reported), -1);
  EXPECT_EQ(FirstWrongLength(broken, 0x80000041, reported), 0);
  EXPECT_EQ(reported, 1u);
}

// One instruction of a disassembled routine: its distance from the entry and its text.
struct Instruction {
  uintptr_t offset;
  std::string text;
};

std::vector<Instruction> Disassemble(const std::string& name) {
  const std::string command = "objdump -d --no-show-raw-insn -M intel --disassemble=" + name + " /proc/" +
                              std::to_string(getpid()) + "/exe";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::vector<Instruction> code;
  if (pipe == nullptr) return code;
  char line[512];
  uintptr_t entry = 0;
  while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
    const char* tab = std::strstr(line, ":\t");
    if (tab == nullptr) continue;
    const uintptr_t address = std::strtoull(line, nullptr, 16);
    if (code.empty()) entry = address;
    std::string text(tab + 2);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    code.push_back({address - entry, text});
  }
  return code;
}

// The target of a branch as its distance from the entry ("je 1234 <StrLen_..._a+0x20>"), or -1.
long BranchTarget(const Instruction& instruction) {
  const auto plus = instruction.text.find("+0x");
  if (instruction.text[0] != 'j' || plus == std::string::npos) return -1;
  return std::strtol(instruction.text.c_str() + plus + 3, nullptr, 16);
}

constexpr uintptr_t kLoopHeadDistance = 16;
constexpr uintptr_t kResultDistance = 32;

// The exit from the result computation on: register moves and the subtraction only, since a copy
// of the start through the stack (push, pop) would cost a store and a load on every call.
#ifdef __x86_64__
const std::vector<std::string> kExit = {"mov eax,edi", "sub eax,edx", "ret"};
#else
const std::vector<std::string> kExit = {"sub eax,edx", "ret"};
#endif

// objdump's text with its runs of blanks made one.
std::string Squeezed(const std::string& text) {
  std::string squeezed;
  for (char c : text) {
    if (c == ' ' && !squeezed.empty() && squeezed.back() == ' ') continue;
    squeezed += c;
  }
  return squeezed;
}

TEST(QvrByteScan, Ia32_19LoopHeadAndResultLieAtFixedDistancesFromTheEntry) {
  const auto rows = RowsOf("StrLen_QVR_IA32_19");
  ASSERT_EQ(rows.size(), 4u);
  for (const CandidateRow& row : rows) {
    const auto code = Disassemble(row.name);
    ASSERT_FALSE(code.empty()) << "objdump showed no code for " << row.name;
    int forwardExits = 0;
    int backBranches = 0;
    bool headFound = false;
    bool resultFound = false;
    for (size_t i = 0; i < code.size(); ++i) {
      const Instruction& instruction = code[i];
      if (instruction.offset == kLoopHeadDistance) {
        headFound = true;
        EXPECT_TRUE(instruction.text.starts_with("add")) << row.name << " loop head: " << instruction.text;
      }
      if (instruction.offset == kResultDistance) {
        resultFound = true;
        ASSERT_LE(i + kExit.size(), code.size()) << row.name;
        for (size_t k = 0; k < kExit.size(); ++k) {
          EXPECT_EQ(Squeezed(code[i + k].text), kExit[k]) << row.name << " exit instruction " << k;
        }
      }
      EXPECT_FALSE(instruction.text.starts_with("push") || instruction.text.starts_with("pop"))
          << row.name << " at +" << instruction.offset << ": " << instruction.text;
      const long target = BranchTarget(instruction);
      if (instruction.text.starts_with("je")) {
        EXPECT_EQ(target, static_cast<long>(kResultDistance)) << row.name << ": " << instruction.text;
        ++forwardExits;
      } else if (instruction.text.starts_with("jne")) {
        EXPECT_EQ(target, static_cast<long>(kLoopHeadDistance)) << row.name << ": " << instruction.text;
        ++backBranches;
      } else if (instruction.text.find("nop") != std::string::npos || instruction.text.starts_with("xchg")) {
        // The gaps are filled with one-byte no-operations, not with multi-byte ones.
        EXPECT_EQ(instruction.text, "nop") << row.name << " at +" << instruction.offset;
      }
    }
    EXPECT_TRUE(headFound) << row.name << ": no instruction starts " << kLoopHeadDistance << " bytes in";
    EXPECT_TRUE(resultFound) << row.name << ": no instruction starts " << kResultDistance << " bytes in";
    EXPECT_EQ(forwardExits, 3) << row.name;  // two tests before the loop, one inside it
    EXPECT_EQ(backBranches, 1) << row.name;
  }
}

}  // namespace
}  // namespace strlenbv
