// The report lines a benchmark writes.
#pragma once

#include <string>

namespace strlenbv {

// The failure line's value in each of its three score fields.
constexpr const char* kFailedScore = "9999";

// A whole-number score as plain decimal text: no sign, separators or decimal point.
std::string FormatScore(double score);

// "name<TAB>digit<TAB>SubBench1<TAB>SubBench2<TAB>Bench", Bench being subBench1 + subBench2.
std::string BenchmarkLine(const std::string& name, char digit, double subBench1, double subBench2);

// "name<TAB>Failed<TAB>9999<TAB>9999<TAB>9999".
std::string FailureLine(const std::string& name);

// The line of a candidate that was not run, for `why` ("needs AVX-512BW"): the failure line with `why`
// in place of "Failed", so that it ranks with the failures.
std::string NotRunLine(const std::string& name, const std::string& why);

}  // namespace strlenbv
