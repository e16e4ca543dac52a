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

namespace strlenbv {
namespace {

constexpr uintptr_t kDirectionAndAlignmentFlags = STRLENBV_EFLAGS_DF | STRLENBV_EFLAGS_AC;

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

// What the batch's own registers, stack and flags say of the candidate after a whole batch: null when
// it kept the contract, else the error that fails it.
const char* BatchBreach(TStrLenFunction candidate, BatchKind kind, const Workload& workload, uint32_t start) {
  const StrLenBVBatchArea& area = strlenbv_batch_area;
  if (area.unbalanced != 0 || area.endStack != area.loopStack) {
    return "Candidate returned with an unbalanced stack";
  }
  if (area.sentinelsIntact != 1) return "Candidate wrote into its caller's frame above its return address";
  if (area.endFunction != reinterpret_cast<uintptr_t>(candidate) ||
      area.endBase != reinterpret_cast<uintptr_t>(workload.string) || area.endBound != workload.bound ||
      static_cast<uint32_t>(area.endCount) != 0 ||
      static_cast<uint32_t>(area.endState) != StateAfterBatch(kind, start, workload.calls)) {
    return "Candidate changed a register it must preserve";
  }
  if ((area.endFlags & kDirectionAndAlignmentFlags) != 0) {
    return "Candidate left the direction or alignment-check flag set";
  }
  return nullptr;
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
  try {
    RunGuarded([&] {
      if (warmUpCalls > 0) {
        area.faulted = 0;
        Workload warmUp = workload;
        warmUp.calls = warmUpCalls;
        last = batch(fn, warmUp.string, warmUp.bound, warmUp.calls, start);
        if (const char* breach = BatchBreach(candidate, kind, warmUp, start))
          throw std::runtime_error(breach);
      }
      for (int64_t& ticks : runTimes) {
        start = state;
        area.faulted = 0;
        const int64_t begin = ReadCounter(counter);
        last = batch(fn, workload.string, workload.bound, workload.calls, start);
        // After a breach too the state is that of a whole batch: the draws it was to make. The fixed
        // batch's count starts from the same value each time.
        if (kind == BatchKind::kDrawn) state = AdvanceRandomState(start, workload.calls);
        if (const char* breach = BatchBreach(candidate, kind, workload, start)) {
          throw std::runtime_error(breach);
        }
        const int64_t end = ReadCounter(counter);
        // A signed difference of the raw values, as the counter wraps.
        const int64_t elapsed =
            static_cast<int64_t>(static_cast<uint64_t>(end) - static_cast<uint64_t>(begin));
        if (elapsed < 0) throw std::runtime_error("Tick counter wrapped around");
        ticks = elapsed;
        if (repetitionDone) repetitionDone(static_cast<int>(&ticks - runTimes.data()) + 1);
      }
    });
  } catch (const CandidateFault&) {
    if (area.active != 0) {
      if (kind == BatchKind::kDrawn) state = StateAfterFault(start, workload.calls);
      area.active = 0;
    }
    throw;
  }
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
