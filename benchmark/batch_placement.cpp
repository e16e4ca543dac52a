#include "benchmark/batch_placement.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <span>
#include <tuple>
#include <vector>

#include "benchmark/timed_batch.h"
#include "platform/code_address.h"
#include "platform/code_copy.h"

extern "C" {
extern const char strlenbv_timed_batch_end[];
extern const char strlenbv_fixed_batch_end[];
#ifdef __i386__
extern const char strlenbv_timed_batch_c_end[];
extern const char strlenbv_fixed_batch_c_end[];
#endif
#ifdef _WIN64
// The program's TLS index: the slot of its thread-local memory in each thread's TLS array.
extern unsigned int _tls_index;
#endif
}

namespace strlenbv {
namespace {

// Within this distance a call reaches the candidate with a 32-bit displacement, as within the program.
constexpr uint64_t kReach = uint64_t{1} << 31;

// The program's batch and the end of its bytes.
struct ProgramCode {
  TimedBatch batch;
  const char* end;
};

ProgramCode ProgramBatch(CallConvention convention, BatchKind kind) {
  const bool fixed = kind == BatchKind::kFixed;
#ifdef __i386__
  if (convention == CallConvention::kC) {
    return fixed ? ProgramCode{strlenbv_fixed_batch_c, strlenbv_fixed_batch_c_end}
                 : ProgramCode{strlenbv_timed_batch_c, strlenbv_timed_batch_c_end};
  }
#else
  (void)convention;
#endif
  return fixed ? ProgramCode{strlenbv_fixed_batch, strlenbv_fixed_batch_end}
               : ProgramCode{strlenbv_timed_batch, strlenbv_timed_batch_end};
}

std::span<const std::byte> ProgramBatchBytes(const ProgramCode& code) {
  const auto* start = reinterpret_cast<const std::byte*>(code.batch);
  return {start, static_cast<size_t>(reinterpret_cast<const std::byte*>(code.end) - start)};
}

#ifdef _WIN64
// The batch finds its thread's area through the program's TLS index, which it loads relative to its own
// address (mov r32, [rip + _tls_index]); a copy far from the program could not reach it. The index is
// fixed for the life of the process, so the copy loads it as an immediate instead: mov r32, imm32 and
// no-operations to the load's length. The instructions are those whose 32-bit displacement gives the
// index's address from its place; four bytes elsewhere that happen to do so are as good as impossible
// in a few hundred bytes of code, and the opcode and addressing form are checked too.
struct IndexLoad {
  size_t at;      // the instruction's first byte
  size_t length;  // 6, or 7 with a REX prefix
  uint8_t rex;    // 0 or 0x41: the target register is R8D to R15D
  uint8_t reg;    // the target register's low three bits
};

std::vector<IndexLoad> TlsIndexLoads(std::span<const std::byte> code) {
  std::vector<IndexLoad> loads;
  const auto index = reinterpret_cast<intptr_t>(&_tls_index);
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(code[i]); };
  for (size_t i = 2; i + 4 <= code.size(); ++i) {
    int32_t displacement = 0;
    std::memcpy(&displacement, code.data() + i, 4);
    if (reinterpret_cast<intptr_t>(code.data() + i + 4) + displacement != index) continue;
    const uint8_t modrm = byte(i - 1);
    if (byte(i - 2) != 0x8B || (modrm & 0xC7) != 0x05) return {};  // not mov r32, [rip + disp32]
    const bool prefixed = i >= 3 && (byte(i - 3) & 0xF0) == 0x40;
    if (prefixed && (byte(i - 3) & 0x0B) != 0) return {};  // REX.W, X or B: not the plain load
    const bool high = prefixed && (byte(i - 3) & 0x04) != 0;
    loads.push_back({i - (prefixed ? 3 : 2), prefixed ? 7u : 6u, static_cast<uint8_t>(high ? 0x41 : 0),
                     static_cast<uint8_t>((modrm >> 3) & 7)});
  }
  return loads;
}

CodeCopy BatchCopyNear(const void* routine, std::span<const std::byte> code) {
  const std::vector<IndexLoad> loads = TlsIndexLoads(code);
  if (loads.empty()) return CodeCopy();
  return CodeCopy::Near(routine, kReach, code, [&](std::byte* start) {
    const uint32_t value = _tls_index;
    for (const IndexLoad& load : loads) {
      std::byte* at = start + load.at;
      std::byte* const end = at + load.length;
      if (load.rex != 0) *at++ = std::byte{load.rex};
      *at++ = static_cast<std::byte>(0xB8 + load.reg);
      std::memcpy(at, &value, 4);
      std::fill(at + 4, end, std::byte{0x90});
    }
  });
}
#else
CodeCopy BatchCopyNear(const void* routine, std::span<const std::byte> code) {
  return CodeCopy::Near(routine, kReach, code);
}
#endif

}  // namespace

BatchPlacement TimedBatchFor(TStrLenFunction candidate, CallConvention convention, BatchKind kind) {
  const ProgramCode code = ProgramBatch(convention, kind);
  const TimedBatch own = code.batch;
  const auto* routine = reinterpret_cast<const void*>(candidate);
  if (InSameLoadedObject(routine, reinterpret_cast<const void*>(own))) return {own, false};
  static std::mutex lock;
  static std::map<std::tuple<const void*, CallConvention, BatchKind>, CodeCopy> copies;
  const std::lock_guard<std::mutex> hold(lock);
  auto [place, added] = copies.try_emplace({routine, convention, kind});
  if (added) place->second = BatchCopyNear(routine, ProgramBatchBytes(code));
  if (!place->second) return {own, false};
  return {reinterpret_cast<TimedBatch>(const_cast<std::byte*>(place->second.Start())), true};
}

}  // namespace strlenbv
