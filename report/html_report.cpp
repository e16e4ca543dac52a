#include "report/html_report.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "benchmark/sweep_analysis.h"
#include "platform/regional_formats.h"
#include "report/html_style.h"
#include "report/result_charts.h"
#include "report/svg_chart.h"
#include "report/sweep_charts.h"
#include "results/run_comparison.h"
#include "results/shown_text.h"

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
                     : run.command == "lines"     ? "Align Check and other lines"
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

// The panel's other lines as they stand, a cell per tab-separated field.
std::string LinesSection(const ReportRun& run) {
  std::string rows;
  for (const std::vector<std::string>& fields : run.lines) {
    rows += "<tr>";
    for (const std::string& field : fields) rows += "<td>" + Escape(field) + "</td>";
    rows += "</tr>\n";
  }
  return "<table>\n" + rows + "</table>\n";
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

// The grid a candidate's heat map spans: the whole grid for a candidate swept to its end; for one that
// failed, the lengths it measured, and no map when its points would fill too little of it (a map's size
// follows its grid, so a document that claims a large grid and holds few points would make a page far
// larger than itself).
std::optional<SweepSettings> HeatMapGrid(const CandidateSweep& sweep, const SweepSettings& settings) {
  if (!sweep.failed) return settings;
  if (sweep.points.empty()) return std::nullopt;
  SweepSettings measured = settings;
  const auto [shortest, longest] =
      std::minmax_element(sweep.points.begin(), sweep.points.end(),
                          [](const SweepPoint& a, const SweepPoint& b) { return a.length < b.length; });
  measured.lengthFirst = shortest->length;
  measured.lengthLast = longest->length;
  const int64_t cells = (int64_t{measured.lengthLast} - measured.lengthFirst) / measured.lengthStep + 1;
  const int64_t offsets = int64_t{measured.offsetLast} - measured.offsetFirst + 1;
  if (cells * offsets > 4 * (static_cast<int64_t>(sweep.points.size()) + offsets)) return std::nullopt;
  return measured;
}

// Each candidate's time per call over the load limit's at the lengths of kLoadLimitLengths.
std::string LoadLimitTable(const ReportRun& run, const CandidateSweep& limit) {
  std::string html =
      "<h3>Against the load limit</h3>\n<p>Time per call over that of the load limit (" +
      Escape(run.loadLimitWidth) +
      " loads of the string's bytes up to its terminator, nothing compared): 1.00 would be a scan "
      "as fast as reading the string.</p>\n<table><tr><th>Function Name</th>";
  for (const int length : kLoadLimitLengths) html += "<th>" + std::to_string(length) + " bytes</th>";
  html += "</tr>\n";
  for (const CandidateSweep& s : run.sweeps) {
    html += "<tr><td>" + Escape(s.name) + "</td>";
    for (const int length : kLoadLimitLengths) {
      const std::optional<double> ratio = LoadLimitRatio(s, limit, length);
      char text[32] = "–";
      if (ratio) std::snprintf(text, sizeof text, "%.2f×", *ratio);
      html += "<td>" + std::string(text) + "</td>";
    }
    html += "</tr>\n";
  }
  return html + "</table>\n";
}

std::string SweepSection(const ReportRun& run, const std::string& id) {
  const std::optional<double> floor = run.floor ? FloorTime(*run.floor) : std::nullopt;
  std::string html =
      "<h3>Time per call by length</h3>\n" +
      Figure(id + "-lengths", svg::Render(SweepLengthChart(run.sweeps, run.sweepSettings, run.processor,
                                                           floor, run.loadLimit ? &*run.loadLimit : nullptr),
                                          false));
  if (floor) {
    char text[96];
    std::snprintf(text, sizeof text, "%.3f ns per call", *floor);
    html += "<p>Harness floor: " + std::string(text) +
            " (a routine that returns at once, swept with the candidates; the median over the lengths): what "
            "the timed loop and the call cost without any routine.</p>\n";
  }
  if (run.loadLimit) html += LoadLimitTable(run, *run.loadLimit);
  html += "<h3>Length by start offset</h3>\n";
  // One colour scale for all the run's maps, each over the grid its candidate measured.
  std::vector<CandidateSweep> mapped;
  std::vector<SweepSettings> grids;
  std::vector<size_t> mappedIndex;
  for (size_t i = 0; i < run.sweeps.size(); ++i) {
    const std::optional<SweepSettings> drawn = HeatMapGrid(run.sweeps[i], run.sweepSettings);
    if (!drawn) {
      html += "<p>" + Escape(run.sweeps[i].name) + ": too few points measured for a map.</p>\n";
      continue;
    }
    mapped.push_back(run.sweeps[i]);
    grids.push_back(*drawn);
    mappedIndex.push_back(i);
  }
  const std::vector<svg::HeatMap> maps = SweepHeatMaps(mapped, grids, run.processor);
  for (size_t k = 0; k < maps.size(); ++k)
    html += Figure(id + "-heat-" + std::to_string(mappedIndex[k]), svg::Render(maps[k], false));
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

std::string ComparisonSection(const ReportRun& before, const ReportRun& after, const ReportOptions& options,
                              const std::string& id) {
  std::string html = "<h2 id=\"" + id + "\">" + Escape(ChangeTitle(before, after)) + "</h2>\n";
  const std::optional<DocumentDifference> settings = SettingsDifference(*before.document, *after.document);
  const std::optional<DocumentDifference> machine = MachineDifference(*before.document, *after.document);
  const bool judged = !settings && (!machine || options.crossMachine);
  const Comparison c = CompareRuns(*before.document, *after.document, options.thresholdPercent);
  if (settings) {
    html += "<p class=\"warning\">Not compared, shown side by side: the settings differ (" +
            Escape(settings->Text()) + ").</p>\n";
  } else if (!judged) {
    html +=
        "<p class=\"warning\">Not compared, shown side by side: the runs are of different machines or builds "
        "(" +
        Escape(machine->Text()) + "); --cross-machine compares them.</p>\n";
  } else {
    if (machine) {
      html += "<p class=\"warning\">Cross-machine comparison: " + Escape(machine->Text()) + ".</p>\n";
    }
    html += "<p>" + std::to_string(c.slower) + " slower and " + std::to_string(c.faster) +
            " faster (Mann-Whitney p &lt; 0.05 and more than " + Fixed(options.thresholdPercent, 1) +
            " %), " + std::to_string(c.verdictsChanged) + " changed verdict.</p>\n";
  }
  const std::string unit = after.command == "sweep" ? "median ns per call" : "Bench";
  std::string rows;
  for (const ComparisonRow& row : c.rows) {
    const CandidateFigures& f = row.Either();
    rows += "<tr><td>" + Escape(ShownText(f.name)) + "</td><td>" + std::string(1, f.digit) +
            "</td><td class=\"number\">" + Escape(FigureText(c, row, true, ".")) +
            "</td><td class=\"number\">" + Escape(FigureText(c, row, false, ".")) + "</td>";
    if (judged) {
      const std::string markClass = row.verdictChanged ? "failed"
                                    : row.Slower()     ? "slower"
                                    : row.Faster()     ? "faster"
                                                       : "";
      rows += "<td class=\"number\">" + ChangeText(row, ".") + "</td><td class=\"" + markClass + "\">" +
              Escape(JudgementText(c, row, before.document->source, after.document->source, ".")) + "</td>";
    }
    rows += "</tr>\n";
  }
  return html + "<table><tr><th>Function Name</th><th>Align</th><th>Old " + unit + "</th><th>New " + unit +
         "</th>" + (judged ? "<th>Change</th><th></th>" : "") + "</tr>\n" + rows + "</table>\n";
}

}  // namespace

std::string HtmlReport(const std::vector<ReportRun>& runs, const ReportOptions& options) {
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
    } else if (run.command == "lines") {
      body += LinesSection(run);
    } else {
      body += ValidationSection(run);
    }
    body += "</section>\n";
    // Each run against the one before it of its kind.
    const auto previous = lastOfKind.find(Kind(run));
    if (previous != lastOfKind.end() && previous->second->document && run.document) {
      const std::string changeId = "change-" + std::to_string(i + 1);
      comparisons += ComparisonSection(*previous->second, run, options, changeId);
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
