// One timed sub-benchmark: RepeatCount batches of calls, each timed by the high-resolution counter,
// the fastest turned into a score.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "candidates/strlen_function.h"
#include "platform/counter.h"

namespace strlenbv {

constexpr int RepeatCount = 22;
constexpr uint32_t SubBench1Calls = 12'000'000;
constexpr uint32_t SubBench2Calls = 5'000'000;
constexpr double SubBench1Scale = 2780.0;
constexpr double SubBench2Scale = 3180.0;
// The most calls a batch runs in full: it counts them down as a signed 32-bit number.
constexpr uint32_t kBatchMaxCalls = 0x7FFF'FFFF;

// Each call passes `string` + RandomBelow(bound).
struct Workload {
  const char* string;
  uint32_t bound;
  uint32_t calls;
  double scale;  // score points per second of the fastest repetition
};

// Short strings: lengths 24 down to 1 from BenchString1.
Workload Workload1();
// Long strings: lengths 249 down to 26 from BenchString2; the bound is (250 - 25) - 1.
Workload Workload2();

struct SubBenchmarkResult {
  double score;
  uint32_t lastResult;  // what the candidate returned on the last call
};

// After each timed repetition, outside its timing: the count of repetitions done.
using RepetitionDone = std::function<void(int done)>;

// Runs one repetition per element of `runTimes` and stores its ticks there, drawing from `state`.
// Raises "QueryPerformanceCounter failed" and "Tick counter wrapped around"; a processor fault inside
// the candidate arrives as CandidateFault. The guard is armed once for all repetitions.
SubBenchmarkResult RunSubBenchmark(TStrLenFunction candidate, const Workload& workload,
                                   HighResolutionCounter& counter, int64_t frequency,
                                   std::span<int64_t> runTimes, uint32_t& state,
                                   const RepetitionDone& repetitionDone = {});

// Untimed calls before a point's timed repetitions: the first repetition of a sweep's first point took
// twice as long as the next (the routine's code, the batch's copy and its stack not yet in use).
constexpr uint32_t kWarmUpCalls = 100;

// The same repetitions, guard and checks through the fixed batch: each of `calls` calls gets `string`
// itself, no draws, after an untimed batch of min(calls, kWarmUpCalls). Returns what the candidate
// returned on the last call; raises as RunSubBenchmark does, and std::invalid_argument for more than
// kBatchMaxCalls calls.
uint32_t RunFixedStringBatches(TStrLenFunction candidate, const char* string, uint32_t calls,
                               HighResolutionCounter& counter, int64_t frequency,
                               std::span<int64_t> runTimes);

}  // namespace strlenbv
