#include "benchmark/sub_benchmark.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "benchmark/batch_placement.h"
#include "benchmark/bench_strings.h"
#include "benchmark/score.h"
#include "benchmark/timed_batch.h"
#include "candidates/call_convention.h"
#include "candidates/random_state.h"
#include "platform/candidate_stack.h"
#include "platform/fault_guard.h"
#include "platform/processor_state.h"
#include "validation/contract_breach.h"
#include "validation/floating_point_control.h"
#include "validation/read_only_strings.h"

namespace strlenbv {
namespace {

constexpr uintptr_t kDirectionFlag = STRLENBV_EFLAGS_DF;
constexpr uintptr_t kAlignmentCheckFlag = STRLENBV_EFLAGS_AC;

// Where the batch keeps its state and its count (timed_batch.S), among FaultRegisters::preserved.
constexpr int kStateRegister = 0;  // RBX, EBX
#ifdef __x86_64__
constexpr int kCountRegister = 5;  // R15
#else
constexpr int kCountRegister = 2;  // EDI
#endif

int64_t ReadCounter(HighResolutionCounter& counter) {
  int64_t ticks = 0;
  if (!counter.QueryCounter(ticks)) throw std::runtime_error("QueryPerformanceCounter failed");
  return ticks;
}

// The fault observer: a fault inside a batch leaves its state and count registers for StateAfterFault.
void NoteBatchFault(const FaultRegisters& registers) {
  StrLenBVBatchArea& area = strlenbv_batch_area;
  if (area.active == 0) return;
  area.faultState = registers.preserved[kStateRegister];
  area.faultCount = registers.preserved[kCountRegister];
  area.faulted = 1;
}

// The state after the draws a batch made before its candidate faulted. Every draw comes before its
// call, so at the fault of call i (from 1) the count register holds calls - i + 1 and the state
// register the state after i draws. The two copies are taken only when they agree; otherwise the
// candidate had the registers in use (saved, or clobbered) when it faulted, the number of draws is not
// known, and the state stays that of the batch's start, after the last whole batch.
uint32_t StateAfterFault(uint32_t start, uint32_t calls) {
  const StrLenBVBatchArea& area = strlenbv_batch_area;
  if (area.faulted == 0) return start;
  const auto left = static_cast<uint32_t>(area.faultCount);
  if (left == 0 || left > calls) return start;
  const auto state = static_cast<uint32_t>(area.faultState);
  return state == AdvanceRandomState(start, calls - left + 1) ? state : start;
}

// What the fixed batch holds in its state register (it counts the calls up from there) and its bound
// register: values no candidate leaves there by chance, such as 0, a length or an address.
constexpr uint32_t kFixedBatchState = 0x9E3779B9;
constexpr uint32_t kFixedBatchBound = 0x6A09E667;

// The state after a whole batch from `start`: the generator's after its draws, or the fixed batch's
// count of its calls.
uint32_t StateAfterBatch(BatchKind kind, uint32_t start, uint32_t calls) {
  return kind == BatchKind::kFixed ? start + calls : AdvanceRandomState(start, calls);
}

// The loop's registers by what they hold (timed_batch.S), and the stack pointer.
#ifdef __x86_64__
constexpr const char* kStateName = "RBX";
constexpr const char* kCountName = "R15";
constexpr const char* kFunctionName = "R12";
constexpr const char* kBaseName = "R13";
constexpr const char* kBoundName = "R14";
constexpr const char* kStackName = "RSP";
#else
constexpr const char* kStateName = "EBX";
constexpr const char* kCountName = "EDI";
constexpr const char* kFunctionName = "EBP";
constexpr const char* kBaseName = "ESI";
// The bound is kept in memory: changed, it was written above the return address.
constexpr const char* kStackName = "ESP";
#endif

// What the batch's own registers, stack and flags say of the candidate after a whole batch: empty when
// it kept the contract, else the breach that fails it.
std::string BatchBreach(TStrLenFunction candidate, BatchKind kind, const Workload& workload, uint32_t start) {
  const StrLenBVBatchArea& area = strlenbv_batch_area;
  if (area.unbalanced != 0 || area.endStack != area.loopStack) {
    return Breach(kUnbalancedStackBreach, kStackName);
  }
  if (area.sentinelsIntact != 1) return kFrameBreach;
  const char* changed = nullptr;
  if (static_cast<uint32_t>(area.endState) != StateAfterBatch(kind, start, workload.calls)) {
    changed = kStateName;
  } else if (area.endFunction != reinterpret_cast<uintptr_t>(candidate)) {
    changed = kFunctionName;
  } else if (area.endBase != reinterpret_cast<uintptr_t>(workload.string)) {
    changed = kBaseName;
  } else if (area.endBound != workload.bound) {
#ifdef __x86_64__
    changed = kBoundName;
#else
    return kFrameBreach;
#endif
  } else if (static_cast<uint32_t>(area.endCount) != 0) {
    changed = kCountName;
#ifdef __x86_64__
  } else if (area.endRbp != reinterpret_cast<uintptr_t>(workload.string)) {
    changed = "RBP";
#endif
  }
  if (changed != nullptr) return Breach(kPreservedRegisterBreach, changed);
  if ((area.endFlags & kDirectionFlag) != 0) return Breach(kFlagsBreach, "DF");
  if ((area.endFlags & kAlignmentCheckFlag) != 0) return Breach(kFlagsBreach, "AC");
  return {};
}

// What the floating-point unit says of the candidate after a whole batch against `control`, the state
// it was given: empty when it left it so, else the change. The harness's state is back in force.
std::string FloatingPointBreach(const FloatingPointControl& control) {
  const StrLenBVBatchArea& area = strlenbv_batch_area;
  FloatingPointControl after = control;
  after.controlWord = static_cast<uint16_t>(area.endControlWord);
  after.mxcsr = static_cast<uint32_t>(area.endMxcsr) & kMxcsrControlBits;
  if (after == control && area.endX87Stack == 0) return {};
  LoadFloatingPointControl(control);
  if (area.endX87Stack == 0) return FloatingPointChange(control, after);
  // The batch does not keep the tag word, only that ST(0) was in use or an exception pending.
  std::string change = FloatingPointChange(control, after);
  return change + (change.empty() ? "" : "; ") +
         "left the x87 register stack in use or an x87 exception pending";
}

// A breach the batch found, named as the validation tests name it where one call on the batch's first
// string breaks the contract so; else as the batch found it.
[[noreturn]] void FailBatch(TStrLenFunction candidate, const Workload& workload, const std::string& found) {
  std::string reason = BreachOfOneCall(candidate, workload.string);
  throw std::runtime_error(reason.empty() ? found : reason);
}

// The start of the call that raised `fault` in a batch of `kind` from `start`, where the batch's
// registers tell it; else the workload's first string.
const char* FaultingString(BatchKind kind, const Workload& workload, uint32_t start) {
  const StrLenBVBatchArea& area = strlenbv_batch_area;
  if (kind == BatchKind::kFixed || area.faulted == 0) return workload.string;
  const auto left = static_cast<uint32_t>(area.faultCount);
  if (left == 0 || left > workload.calls) return workload.string;
  const auto state = static_cast<uint32_t>(area.faultState);
  if (state != AdvanceRandomState(start, workload.calls - left + 1)) return workload.string;
  return workload.string + ((static_cast<uint64_t>(state) * workload.bound) >> 32);
}

// A fault in a batch as the validation tests name it: a write into the candidate's string, or a breach
// of the contract that one call shows before the fault comes; else the fault itself, rethrown.
[[noreturn]] void FailFaultedBatch(TStrLenFunction candidate, BatchKind kind, const Workload& workload,
                                   uint32_t start, const CandidateFault& fault) {
  const FaultInfo& info = fault.info();
  if (info.signal != kTimeoutSignal) {
    const std::string write = StringWriteReason(info, FaultingString(kind, workload, start));
    if (!write.empty()) throw std::runtime_error(write + ": " + FaultReason(info));
    const std::string breach = BreachOfOneCall(candidate, workload.string);
    if (!breach.empty()) throw std::runtime_error(breach);
  }
  throw fault;
}

}  // namespace

Workload Workload1() {
  return {BenchString1, BenchString1Size - 1, SubBench1Calls, SubBench1Scale};
}

Workload Workload2() {
  return {BenchString2, (BenchString2Size - BenchString1Size) - 1, SubBench2Calls, SubBench2Scale};
}

namespace {

// The repetitions of `kind`'s batch on `workload`, from `state`, after an untimed batch of
// `warmUpCalls` calls where that is not 0; returns the last result.
uint32_t RunBatches(TStrLenFunction candidate, BatchKind kind, const Workload& workload,
                    HighResolutionCounter& counter, int64_t frequency, std::span<int64_t> runTimes,
                    uint32_t& state, uint32_t warmUpCalls = 0, const RepetitionDone& repetitionDone = {}) {
  static const bool observing = (SetFaultObserver(NoteBatchFault), true);
  (void)observing;
  // Without a frequency there is no time; the division would give infinity or NaN.
  if (frequency <= 0) throw std::runtime_error("QueryPerformanceFrequency failed");
  const TimedBatch batch = TimedBatchFor(candidate, ConventionOf(candidate), kind).batch;
  const void* const fn = reinterpret_cast<const void*>(candidate);
  StrLenBVBatchArea& area = strlenbv_batch_area;
  // The stack every candidate call runs on, the batch's frame at its top.
  area.stackTop = reinterpret_cast<uintptr_t>(CandidateStackTop());
  uint32_t last = 0;
  uint32_t start = state;
  // The floating-point control as the candidate found it, against what the batch's exit path found
  // (which then put the harness's back): a change fails the candidate, named as the validation names it.
  // Read inside the guard, which gives the thread the candidates' control word the first time.
  FloatingPointControl control;
  // The benchmark's strings are read-only: a write into one is named as the validation tests name it.
  const ReadOnlyStrings benchStrings(BenchString1 - BenchString1Offset, kBenchStringsBlockSize);
  Workload warmUp = workload;
  warmUp.calls = warmUpCalls;
  bool warming = warmUpCalls > 0;
  // The first breach a batch found; the body stops there and the guard is left before it is named.
  std::string breach;
  try {
    RunGuarded([&] {
      control = ReadFloatingPointControl();
      if (warming) {
        area.faulted = 0;
        last = batch(fn, warmUp.string, warmUp.bound, warmUp.calls, start);
        breach = BatchBreach(candidate, kind, warmUp, start);
        if (breach.empty()) breach = FloatingPointBreach(control);
        if (!breach.empty()) return;
      }
      warming = false;
      for (int64_t& ticks : runTimes) {
        start = state;
        area.faulted = 0;
        const int64_t begin = ReadCounter(counter);
        last = batch(fn, workload.string, workload.bound, workload.calls, start);
        // After a breach too the state is that of a whole batch: the draws it was to make. The fixed
        // batch's count starts from the same value each time.
        if (kind == BatchKind::kDrawn) state = AdvanceRandomState(start, workload.calls);
        breach = BatchBreach(candidate, kind, workload, start);
        if (!breach.empty()) return;
        const int64_t end = ReadCounter(counter);
        // A signed difference of the raw values, as the counter wraps.
        const int64_t elapsed =
            static_cast<int64_t>(static_cast<uint64_t>(end) - static_cast<uint64_t>(begin));
        if (elapsed < 0) throw std::runtime_error("Tick counter wrapped around");
        ticks = elapsed;
        breach = FloatingPointBreach(control);
        if (!breach.empty()) return;
        if (repetitionDone) repetitionDone(static_cast<int>(&ticks - runTimes.data()) + 1);
      }
    });
  } catch (const CandidateFault& fault) {
    const uint32_t faultStart = start;
    if (area.active != 0) {
      if (kind == BatchKind::kDrawn) state = StateAfterFault(start, workload.calls);
      area.active = 0;
    }
    FailFaultedBatch(candidate, kind, warming ? warmUp : workload, faultStart, fault);
  }
  if (!breach.empty()) FailBatch(candidate, warming ? warmUp : workload, breach);
  return last;
}

}  // namespace

SubBenchmarkResult RunSubBenchmark(TStrLenFunction candidate, const Workload& workload,
                                   HighResolutionCounter& counter, int64_t frequency,
                                   std::span<int64_t> runTimes, uint32_t& state,
                                   const RepetitionDone& repetitionDone) {
  const uint32_t last = RunBatches(candidate, BatchKind::kDrawn, workload, counter, frequency, runTimes,
                                   state, 0, repetitionDone);
  const std::span<const int64_t> times(runTimes);
  return {Score(FastestRepetition(times), frequency, workload.scale), last};
}

uint32_t RunFixedStringBatches(TStrLenFunction candidate, const char* string, uint32_t calls,
                               HighResolutionCounter& counter, int64_t frequency,
                               std::span<int64_t> runTimes) {
  if (calls > kBatchMaxCalls)
    throw std::invalid_argument("at most " + std::to_string(kBatchMaxCalls) + " calls per batch");
  const Workload workload{string, kFixedBatchBound, calls, 0.0};
  uint32_t state = kFixedBatchState;
  return RunBatches(candidate, BatchKind::kFixed, workload, counter, frequency, runTimes, state,
                    std::min(calls, kWarmUpCalls));
}

}  // namespace strlenbv
