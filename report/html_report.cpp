#include "report/html_report.h"

#include <cmath>
#include <map>
#include <optional>

#include "benchmark/change.h"
#include "platform/regional_formats.h"
#include "report/html_style.h"
#include "report/result_charts.h"
#include "report/svg_chart.h"
#include "report/sweep_charts.h"

namespace strlenbv {
namespace {

using svg::Escape;

std::string Fixed(double value, int decimals) {
  return FormatFixed(value, decimals, ".");
}

std::string Figure(const std::string& id, const std::string& svgText) {
  return "<figure id=\"" + id + "\">\n" + svgText + "</figure>\n";
}

std::string Kind(const ReportRun& run) {
  return run.IsBenchmark() ? "benchmark" : run.command;
}

std::string RunTitle(const ReportRun& run) {
  const char* what = run.command == "validate"    ? "Validation"
                     : run.command == "sweep"     ? "Sweep"
                     : run.command == "benchtest" ? "Bench Test"
                                                  : "Benchmark";
  return std::string(what) + ": " + run.source;
}

std::string Description(const ReportRun& run) {
  std::string html = "<table class=\"machine\">\n";
  for (const auto& [label, text] : run.description)
    html += "<tr><th>" + Escape(label) + "</th><td>" + Escape(text) + "</td></tr>\n";
  html += "</table>\n";
  if (!run.noise.empty()) {
    html += "<div class=\"warning\"><strong>Timings may be unreliable on this machine:</strong><ul>\n";
    for (const std::string& finding : run.noise) html += "<li>" + Escape(finding) + "</li>\n";
    html += "</ul></div>\n";
  }
  return html;
}

std::string VerdictCell(bool good, const std::string& text) {
  return std::string("<td class=\"") + (good ? "passed" : "failed") + "\">" + Escape(text) + "</td>";
}

std::string BenchmarkSection(const ReportRun& run, const std::string& id) {
  std::string html = "<h3>Ranking</h3>\n" +
                     Figure(id + "-ranking", svg::Render(RankingChart(run.timed, run.processor), false));
  if (!CopyGroups(run.timed).empty()) {
    html += "<h3>Alignment copies</h3>\n" +
            Figure(id + "-copies", svg::Render(CopiesChart(run.timed, run.processor), false));
  }
  int failed = 0;
  std::string rows;
  for (const TimedEntry& e : run.timed) {
    if (!e.failed) continue;
    ++failed;
    rows += "<tr><td>" + Escape(e.name) + "</td><td>" + std::string(1, e.digit) + "</td>" +
            VerdictCell(false, "Failed") + "</tr>\n";
  }
  html += "<h3>Verdicts</h3>\n<p>" + std::to_string(run.timed.size() - static_cast<size_t>(failed)) +
          " timed, " + std::to_string(failed) + " failed.</p>\n";
  if (failed > 0)
    html += "<table><tr><th>Function Name</th><th>Align</th><th>Verdict</th></tr>\n" + rows + "</table>\n";
  return html;
}

std::string ValidationSection(const ReportRun& run) {
  int passed = 0;
  std::string rows;
  for (const VerdictEntry& v : run.verdicts) {
    passed += v.passed ? 1 : 0;
    rows += "<tr><td>" + Escape(v.name) + "</td><td>" + std::string(1, v.digit) + "</td>" +
            VerdictCell(v.passed, v.passed ? "Passed" : "Failed") + "</tr>\n";
  }
  std::string html = "<h3>Verdicts</h3>\n<p>" + std::to_string(passed) + " passed, " +
                     std::to_string(run.verdicts.size() - static_cast<size_t>(passed)) + " failed.</p>\n";
  return html + "<table><tr><th>Function Name</th><th>Align</th><th>Verdict</th></tr>\n" + rows +
         "</table>\n";
}

std::string SweepSection(const ReportRun& run, const std::string& id) {
  std::string html =
      "<h3>Time per call by length</h3>\n" +
      Figure(id + "-lengths",
             svg::Render(SweepLengthChart(run.sweeps, run.sweepSettings, run.processor), false));
  html += "<h3>Length by start offset</h3>\n";
  // One colour scale for all the run's maps.
  const std::vector<svg::HeatMap> maps = SweepHeatMaps(run.sweeps, run.sweepSettings, run.processor);
  for (size_t i = 0; i < maps.size(); ++i)
    html += Figure(id + "-heat-" + std::to_string(i), svg::Render(maps[i], false));
  std::string rows;
  for (const CandidateSweep& s : run.sweeps) {
    rows += "<tr><td>" + Escape(s.name) + "</td><td>" + std::string(1, s.digit) + "</td>";
    rows += s.failed
                ? VerdictCell(false, "Failed at length " + std::to_string(s.failure.length) + ", offset " +
                                         std::to_string(s.failure.offset) + ": " + s.failure.message)
                : VerdictCell(true, "Swept");
    rows += "</tr>\n";
  }
  return html + "<h3>Verdicts</h3>\n<table><tr><th>Function Name</th><th>Align</th><th>Verdict</th></tr>\n" +
         rows + "</table>\n";
}

std::string ChangeTitle(const ReportRun& before, const ReportRun& after) {
  return "Change: " + before.source + " to " + after.source;
}

// One candidate of one run, as compare sees it: failed when any entry failed, else its best value.
struct Summary {
  std::string name;
  char digit = '0';
  bool failed = false;
  std::optional<double> value;
};

std::vector<Summary> Summaries(const ReportRun& run) {
  std::vector<Summary> out;
  std::map<std::string, size_t> index;
  const auto add = [&](const std::string& name, char digit, bool failed, std::optional<double> value) {
    const auto [it, added] = index.emplace(name, out.size());
    if (added) {
      out.push_back({name, digit, failed, failed ? std::nullopt : value});
      return;
    }
    Summary& s = out[it->second];
    s.failed = s.failed || failed;
    if (!failed && value && (!s.value || *value < *s.value)) s.value = value;
  };
  for (const TimedEntry& e : run.timed) add(e.name, e.digit, e.failed, e.Bench());
  for (const VerdictEntry& v : run.verdicts) add(v.name, v.digit, !v.passed, std::nullopt);
  for (const CandidateSweep& s : run.sweeps) {
    double sum = 0;
    for (const SweepPoint& p : s.points) sum += p.nsPerCall;
    add(s.name, s.digit, s.failed, s.points.empty() ? std::nullopt : std::optional(sum / s.points.size()));
  }
  return out;
}

std::string ComparisonSection(const ReportRun& before, const ReportRun& after, double threshold,
                              const std::string& id) {
  const bool timed = Kind(after) != "validate";
  const int decimals = after.command == "sweep" ? 2 : 0;
  const std::string unit = after.command == "sweep" ? "mean ns per call" : "Bench";
  const auto valueText = [&](const Summary& s) {
    if (s.failed) return std::string("Failed");
    if (!timed || !s.value) return std::string("Passed");
    return Fixed(*s.value, decimals);
  };
  const std::vector<Summary> old = Summaries(before);
  std::map<std::string, const Summary*> oldByName;
  for (const Summary& s : old) oldByName.emplace(s.name, &s);
  int slower = 0, faster = 0, verdicts = 0;
  std::string rows;
  for (const Summary& s : Summaries(after)) {
    const auto it = oldByName.find(s.name);
    std::string change = "-", mark, markClass;
    if (it == oldByName.end()) {
      mark = "only in " + after.source;
    } else if (it->second->failed != s.failed) {
      mark = "verdict changed", markClass = "failed";
      ++verdicts;
    } else if (timed && it->second->value && s.value) {
      const double a = *it->second->value, b = *s.value;
      const double percent = ChangePercent(a, b);
      change = ChangePercentText(percent, ".");
      if (percent > threshold) mark = "slower", markClass = "slower", ++slower;
      if (percent < -threshold) mark = "faster", markClass = "faster", ++faster;
    }
    rows += "<tr><td>" + Escape(s.name) + "</td><td>" + std::string(1, s.digit) +
            "</td><td class=\"number\">" + (it == oldByName.end() ? "-" : Escape(valueText(*it->second))) +
            "</td><td class=\"number\">" + Escape(valueText(s)) + "</td><td class=\"number\">" + change +
            "</td><td class=\"" + markClass + "\">" + Escape(mark) + "</td></tr>\n";
  }
  std::string html = "<h2 id=\"" + id + "\">" + Escape(ChangeTitle(before, after)) + "</h2>\n";
  html += "<p>" + std::to_string(slower) + " slower and " + std::to_string(faster) + " faster by more than " +
          Fixed(threshold, 1) + " %, " + std::to_string(verdicts) + " changed verdict.</p>\n";
  return html + "<table><tr><th>Function Name</th><th>Align</th><th>Old " + unit + "</th><th>New " + unit +
         "</th><th>Change</th><th></th></tr>\n" + rows + "</table>\n";
}

}  // namespace

std::string HtmlReport(const std::vector<ReportRun>& runs, double threshold) {
  std::string body, contents;
  std::map<std::string, const ReportRun*> lastOfKind;
  std::string comparisons, comparisonContents;
  for (size_t i = 0; i < runs.size(); ++i) {
    const ReportRun& run = runs[i];
    const std::string id = "run-" + std::to_string(i + 1);
    contents += "<li><a href=\"#" + id + "\">" + Escape(RunTitle(run)) + "</a></li>\n";
    body += "<section id=\"" + id + "\">\n<h2>" + Escape(RunTitle(run)) + "</h2>\n" + Description(run);
    if (run.IsBenchmark()) {
      body += BenchmarkSection(run, id);
    } else if (run.command == "sweep") {
      body += SweepSection(run, id);
    } else {
      body += ValidationSection(run);
    }
    body += "</section>\n";
    // Each run against the one before it of its kind.
    const auto previous = lastOfKind.find(Kind(run));
    if (previous != lastOfKind.end()) {
      const std::string changeId = "change-" + std::to_string(i + 1);
      comparisons += ComparisonSection(*previous->second, run, threshold, changeId);
      comparisonContents +=
          "<li><a href=\"#" + changeId + "\">" + Escape(ChangeTitle(*previous->second, run)) + "</a></li>\n";
    }
    lastOfKind[Kind(run)] = &run;
  }
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<title>StrLenBV report</title>\n<style>" +
         std::string(kReportStyle) + "</style>\n</head>\n<body>\n<h1>StrLenBV report</h1>\n" +
         "<p class=\"muted\">StrLen implementations validated and timed; lower scores and times are "
         "faster.</p>\n" +
         (runs.empty() ? std::string("<p>No benchmark, validation or sweep results.</p>\n") : std::string()) +
         "<nav><ul>\n" + contents + comparisonContents + "</ul></nav>\n" + body + comparisons +
         "</body>\n</html>\n";
}

}  // namespace strlenbv
