// The change rule of benchmark/statistics.h over two results documents of runs in rounds: for each
// candidate (matched by display name) in both summaries, JudgeChange of OLD's roundBench against NEW's.
//   strlenbv-bench-judge OLD.json NEW.json [THRESHOLD_PERCENT]
// Prints one line per candidate and a last line "changed C of N (slower S, faster F)".
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "benchmark/statistics.h"

namespace {

std::map<std::string, std::vector<double>> RoundBench(const char* fileName) {
  std::ifstream in(fileName);
  const nlohmann::json document = nlohmann::json::parse(in);
  std::map<std::string, std::vector<double>> byName;
  for (const auto& entry : document.at("summary"))
    byName[entry.at("name").get<std::string>()] = entry.at("roundBench").get<std::vector<double>>();
  return byName;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: strlenbv-bench-judge OLD.json NEW.json [THRESHOLD_PERCENT]\n");
    return 2;
  }
  const double threshold = argc > 3 ? std::atof(argv[3]) : 2.0;
  const auto before = RoundBench(argv[1]);
  const auto after = RoundBench(argv[2]);
  int compared = 0, slower = 0, faster = 0;
  for (const auto& [name, old] : before) {
    const auto found = after.find(name);
    if (found == after.end()) continue;
    const strlenbv::ChangeVerdict v = strlenbv::JudgeChange(old, found->second, threshold);
    ++compared;
    const char* mark = "";
    if (v.changed) {
      mark = v.changePercent > 0 ? "slower" : "faster";
      ++(v.changePercent > 0 ? slower : faster);
    }
    std::printf("%s\t%+.2f %%\tp %.4f\t%s\n", name.c_str(), v.changePercent, v.p, mark);
  }
  std::printf("changed %d of %d (slower %d, faster %d)\n", slower + faster, compared, slower, faster);
  return 0;
}
