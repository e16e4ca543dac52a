#include "report/result_charts.h"

#include <algorithm>
#include <map>

#include "benchmark/spreads.h"
#include "platform/regional_formats.h"

namespace strlenbv {
namespace {

constexpr double kFailureBench = 9999;
constexpr const char* kNoSpread = "#999999";  // a group of one timed copy has no spread

double RankValue(const TimedEntry& e) {
  return e.failed ? kFailureBench : e.Bench();
}

bool IsCopyName(const std::string& name) {
  return name.size() > 2 && name[name.size() - 2] == '_' && name.back() >= 'a' && name.back() <= 'd';
}

const char* SpreadColour(double spread) {
  if (spread > 2.0) return svg::kRed;
  if (spread > 1.0) return svg::kYellow;
  return svg::kGreen;
}

std::string Whole(double value) {
  return FormatFixed(value, 0, ".");
}

}  // namespace

svg::BarChart RankingChart(const std::vector<TimedEntry>& entries, const std::string& processor) {
  std::vector<TimedEntry> ranked = entries;
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const TimedEntry& a, const TimedEntry& b) { return RankValue(a) < RankValue(b); });
  svg::BarChart chart;
  chart.titles = {"Ranking by Bench score (SubBench1 + SubBench2; lower is faster)", processor};
  chart.xLabel = "score [points: 1/2780 s of workload 1, 1/3180 s of workload 2]";
  chart.partNames = {"SubBench1 (lengths 1-24)", "SubBench2 (lengths 26-249)"};
  for (const TimedEntry& e : ranked) {
    svg::Bar bar{e.name + " (" + std::string(1, e.digit) + ")", {}, "Failed", {}};
    if (!e.failed) {
      bar.parts = {e.subBench1, e.subBench2};
      bar.note = Whole(e.Bench());
    }
    chart.bars.push_back(std::move(bar));
  }
  return chart;
}

std::vector<CopyGroup> CopyGroups(const std::vector<TimedEntry>& entries) {
  std::vector<CopyGroup> groups;
  std::map<std::string, size_t> groupOf;
  for (const TimedEntry& e : entries) {
    if (!IsCopyName(e.name)) continue;
    const std::string stem = e.name.substr(0, e.name.size() - 2);
    const auto [it, added] = groupOf.emplace(stem, groups.size());
    if (added) groups.push_back({stem, {}, 0});
    std::vector<TimedEntry>& copies = groups[it->second].copies;
    auto copy =
        std::find_if(copies.begin(), copies.end(), [&](const TimedEntry& c) { return c.name == e.name; });
    if (copy == copies.end()) {
      copies.push_back(e);
    } else if (copy->failed || (!e.failed && e.Bench() < copy->Bench())) {
      *copy = e;  // the best timed entry of the copy
    }
  }
  for (CopyGroup& g : groups) {
    for (size_t i = 0; i < g.copies.size(); ++i) {
      for (size_t j = i + 1; j < g.copies.size(); ++j) {
        if (g.copies[i].failed || g.copies[j].failed) continue;
        g.spread = std::max(g.spread, Spread(g.copies[i].Bench(), g.copies[j].Bench()));
      }
    }
  }
  return groups;
}

svg::BarChart CopiesChart(const std::vector<TimedEntry>& entries, const std::string& processor) {
  svg::BarChart chart;
  chart.titles = {
      "Alignment spread: the four copies of each algorithm, entry offsets 0, 4, 8 and 12 (Bench score)",
      processor};
  chart.xLabel = "Bench score [points; lower is faster]";
  chart.extraLegend = {{svg::kGreen, "spread up to 1 %"},
                       {svg::kYellow, "up to 2 %"},
                       {svg::kRed, "above 2 %"},
                       {kNoSpread, "no spread (one timed copy)"}};
  const std::vector<CopyGroup> groups = CopyGroups(entries);
  for (size_t g = 0; g < groups.size(); ++g) {
    if (g > 0) chart.bars.push_back({});  // a gap between algorithms
    const auto timed = std::count_if(groups[g].copies.begin(), groups[g].copies.end(),
                                     [](const TimedEntry& e) { return !e.failed; });
    const bool lone = timed < 2;
    for (size_t c = 0; c < groups[g].copies.size(); ++c) {
      const TimedEntry& e = groups[g].copies[c];
      svg::Bar bar{e.name + " (" + std::string(1, e.digit) + ")",
                   {},
                   "Failed",
                   lone ? kNoSpread : SpreadColour(groups[g].spread)};
      if (!e.failed) {
        bar.parts = {e.Bench()};
        bar.note = Whole(e.Bench());
      }
      // With fewer than two timed copies there is no spread to show.
      if (c == 0)
        bar.note += "   spread " + (lone ? std::string("–") : FormatFixed(groups[g].spread, 1, ".") + " %");
      chart.bars.push_back(std::move(bar));
    }
  }
  return chart;
}

}  // namespace strlenbv
