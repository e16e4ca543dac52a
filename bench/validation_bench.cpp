// Time per validation test for the reference and for a fast C++ routine, and the cost of test 11's
// own machinery against a minimal loop that makes the same stores and the same calls.
//
//   build/x86-64/bench/strlenbv-validation-bench [--skip-rtl]
//   build/x86-64/bench/strlenbv-validation-bench FILE:SYMBOL
//
// The second form times each test of a C function size_t SYMBOL(const char*) loaded from FILE, as
// `validate --candidate` runs it, in the thread's processor time (what a shared machine's other work
// does not add to).
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "candidates/call_convention.h"
#include "candidates/registry.h"
#include "platform/fault_guard.h"
#include "platform/shared_library.h"
#include "tests/support/silent_reporter.h"
#include "tests/support/word_strlen.h"
#include "validation/validation_tests.h"

namespace strlenbv {
namespace {

using testing_support::SilentReporter;
using testing_support::WordStrLen;

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void TimeTests(const char* name, TStrLenFunction candidate, bool processorTime = false) {
  SilentReporter reporter;
  ValidationTests tests(candidate, reporter);
  double total = 0;
  std::printf("%s\n", name);
  for (int number = 1; number <= kValidationTestCount; ++number) {
    const auto start = std::chrono::steady_clock::now();
    const double startCpu = ThreadSeconds();
    const bool passed = tests.RunTest(number);
    const double seconds =
        processorTime ? ThreadSeconds() - startCpu : Seconds(std::chrono::steady_clock::now() - start);
    total += seconds;
    std::printf("  test %2d  %9.4f s  %s\n", number, seconds, passed ? "passed" : "FAILED");
  }
  std::printf("  all      %9.4f s\n", total);
}

// Test 11's stores and calls and nothing else: no guard, no report hooks. `calls` makes the repeat
// check's two calls and returns whether they agree.
template <class Calls>
double MinimalTest11(Calls calls) {
  std::vector<uint32_t> words(5, 0);
  const char* s = reinterpret_cast<const char*>(words.data());
  uint32_t disagreements = 0;
  const auto start = std::chrono::steady_clock::now();
  for (uint32_t a = 0; a <= 200; ++a) {
    words[0] = a;
    for (uint32_t b = 0; b <= 200; ++b) {
      words[1] = b;
      for (uint32_t c = 0; c <= 200; ++c) {
        words[2] = c;
        for (uint32_t d = 0; d <= 200; ++d) {
          words[3] = d;
          disagreements += !calls(s);
        }
      }
    }
  }
  const double seconds = Seconds(std::chrono::steady_clock::now() - start);
  if (disagreements != 0) std::printf("  (the routine disagreed with itself %u times)\n", disagreements);
  return seconds;
}

void CompareTest11(const char* name, TStrLenFunction candidate) {
  SilentReporter reporter;
  ValidationTests tests(candidate, reporter);
  auto start = std::chrono::steady_clock::now();
  tests.Validate11();
  const double tool = Seconds(std::chrono::steady_clock::now() - start);
  const double thunked = MinimalTest11([candidate](const char* s) {
    const RepeatedCall both = CallCandidateTwice(candidate, s);
    return both.first == both.second;
  });
  const double direct = MinimalTest11([candidate](const char* s) { return candidate(s) == candidate(s); });
  std::printf(
      "%s, test 11 (3.26e9 calls): tool %.2f s, minimal loop through the two-call thunk %.2f s (%+.1f %%), "
      "minimal loop with direct calls %.2f s\n",
      name, tool, thunked, (tool / thunked - 1) * 100, direct);
}

}  // namespace
}  // namespace strlenbv

int main(int argc, char** argv) {
  using namespace strlenbv;
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  PrepareCandidateThread();
  if (argc > 1 && std::strchr(argv[1], ':') != nullptr) {
    const std::string option = argv[1];
    const size_t colon = option.rfind(':');
    SharedLibrary library;
    std::string error;
    if (!library.Open(option.substr(0, colon), error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 2;
    }
    const void* routine = library.Find(option.substr(colon + 1), error);
    if (routine == nullptr) {
      std::fprintf(stderr, "no symbol %s\n", option.c_str());
      return 2;
    }
    const auto entry = reinterpret_cast<TStrLenFunction>(const_cast<void*>(routine));
    const CConventionMark mark(entry);
    TimeTests((option + " (processor time)").c_str(), entry, true);
    return 0;
  }
  const bool skipRtl = argc > 1 && std::strcmp(argv[1], "--skip-rtl") == 0;
  TimeTests("FastReference (C++, 8-byte words)", WordStrLen);
  if (!skipRtl) TimeTests("StrLen_RTL (REPNE SCASB)", StrLen_RTL);
  CompareTest11("FastReference", WordStrLen);
  if (!skipRtl) CompareTest11("StrLen_RTL", StrLen_RTL);
  return 0;
}
