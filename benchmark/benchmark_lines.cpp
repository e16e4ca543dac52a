#include "benchmark/benchmark_lines.h"

#include "platform/regional_formats.h"

namespace strlenbv {

std::string FormatScore(double score) {
  return FormatFixed(score, 0, ".");
}

std::string BenchmarkLine(const std::string& name, char digit, double subBench1, double subBench2) {
  return name + '\t' + digit + '\t' + FormatScore(subBench1) + '\t' + FormatScore(subBench2) + '\t' +
         FormatScore(subBench1 + subBench2);
}

std::string FailureLine(const std::string& name) {
  return NotRunLine(name, "Failed");
}

std::string NotRunLine(const std::string& name, const std::string& why) {
  return name + '\t' + why + '\t' + kFailedScore + '\t' + kFailedScore + '\t' + kFailedScore;
}

}  // namespace strlenbv
