// strlenbv-cli sweep: each candidate timed at every string length and start offset.
#include <charconv>
#include <cstdio>
#include <memory>
#include <string>

#include "app/text_file.h"
#include "benchmark/sweep.h"
#include "cli/candidate_selection.h"
#include "cli/commands.h"
#include "cli/results_option.h"
#include "cli/sweep_json.h"
#include "cli/timing_noise_check.h"
#include "platform/watchdog.h"
#include "report/sweep_charts.h"

namespace strlenbv {
namespace {

struct SweepOptions {
  std::vector<std::string> targets;
  std::string lengths = "0-256", offsets = "0-15";
  SweepSettings settings;
  std::string jsonFile, svgFile;
};

bool ParseInt(std::string_view text, int& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// "A-B" or, where a step is allowed, "A-B:STEP"; a single "A" is the range A-A.
void ParseRange(const std::string& option, const std::string& text, bool withStep, int& first, int& last,
                int* step) {
  std::string_view range = text;
  const std::string form = withStep ? "A-B[:STEP]" : "A-B";
  const auto bad = [&] {
    return std::invalid_argument(option + ": expects " + form + ", not '" + text + "'");
  };
  if (withStep) {
    const size_t colon = range.find(':');
    if (colon != std::string_view::npos) {
      if (!ParseInt(range.substr(colon + 1), *step)) throw bad();
      range = range.substr(0, colon);
    }
  }
  const size_t dash = range.find('-', 1);
  if (dash == std::string_view::npos) {
    if (!ParseInt(range, first)) throw bad();
    last = first;
    return;
  }
  if (!ParseInt(range.substr(0, dash), first) || !ParseInt(range.substr(dash + 1), last)) throw bad();
}

std::string NsText(double ns) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", ns);
  return text;
}

int Sweep(CliContext& context, SweepOptions o) {
  Workbench& w = context.workbench;
  TerminalView& view = context.view;
  SweepSettings& s = o.settings;
  ParseRange("--lengths", o.lengths, true, s.lengthFirst, s.lengthLast, &s.lengthStep);
  ParseRange("--offsets", o.offsets, false, s.offsetFirst, s.offsetLast, nullptr);
  CheckSweepSettings(s);
  const std::vector<int> positions = ResolveCandidates(w.Candidates(), o.targets);
  if (!o.jsonFile.empty()) CheckResultsFileWritable(o.jsonFile);

  SweepRun run;
  run.settings = s;
  const bool described = !o.jsonFile.empty() || !o.svgFile.empty();
  const ResultsMachine machine = described ? SystemResultsMachine() : ResultsMachine{};
  run.start = std::chrono::system_clock::now();
  run.counterFrequency = w.CounterFrequency;

  const int points = s.PointCount();
  view.StartProgress(points * static_cast<int>(positions.size()));
  int done = 0;
  bool anyFailed = false;
  for (int position : positions) {
    w.SetItemIndex(position);
    const std::string name = w.SelectedName();
    std::string failure;
    CandidateSweep sweep;
    {
      CandidateDeadline deadline(w.Limits.timeoutSeconds);
      view.Progress(done, name);
      sweep = SweepCandidate(w.StrLenFunction, s, w.Counter(), w.CounterFrequency, [&](const SweepPoint& p) {
        view.ReportLineAdded(name + '\t' + std::to_string(p.length) + '\t' + std::to_string(p.offset) + '\t' +
                             NsText(p.nsPerCall));
        // A progress line per point would cost more than a point of a fast candidate.
        if (++done % 32 == 0) view.Progress(done, name);
      });
    }
    sweep.name = name;
    sweep.digit = w.SelectedAlignmentDigit();
    if (sweep.failed) {
      anyFailed = true;
      done += points - static_cast<int>(sweep.points.size());
      const SweepFailure& f = sweep.failure;
      view.ReportLineAdded(name + '\t' + std::to_string(f.length) + '\t' + std::to_string(f.offset) +
                           "\tFailed");
      std::fprintf(stderr, "strlenbv-cli: %s failed at length %d, offset %d: %s\n", name.c_str(), f.length,
                   f.offset, f.message.c_str());
    }
    run.indices.push_back(position);
    run.candidates.push_back(std::move(sweep));
  }
  view.EndProgress();
  run.end = std::chrono::system_clock::now();
  if (context.noiseWatch) run.environment = TimingEnvironmentJson(*context.noiseWatch);

  if (!o.jsonFile.empty()) SaveResultsDocument(o.jsonFile, SweepDocument(run, machine));
  if (!o.svgFile.empty()) {
    SaveText(o.svgFile, svg::Render(SweepLengthChart(run.candidates, s, machine.processorDescription), true));
  }
  return anyFailed ? kExitFailed : kExitPassed;
}

}  // namespace

void AddSweepCommand(CLI::App& app, CommandRun& run) {
  CLI::App* sweep = app.add_subcommand(
      "sweep",
      "Time candidates on one fixed string per length and start offset, through the benchmark's timed loop "
      "(the fastest of several repetitions of many calls), and print one line per point: name, length, "
      "offset, ns per call. A candidate that faults, breaks the contract or returns a wrong length gets a "
      "failure line (name, length, offset, Failed) and the sweep goes on. Exit status 0 when every "
      "candidate was swept, 1 when any failed.");
  auto o = std::make_shared<SweepOptions>();
  sweep->add_option("candidates", o->targets, "Indices or display names of the candidates to sweep")
      ->required();
  sweep->add_option("--lengths", o->lengths, "String lengths A to B in steps of STEP (default 0-256:1)")
      ->type_name("A-B[:STEP]");
  sweep->add_option("--offsets", o->offsets, "Start offsets A to B within a 64-byte line (default 0-15)")
      ->type_name("A-B");
  sweep
      ->add_option("--calls", o->settings.calls,
                   "Calls per timed repetition (default " + std::to_string(kSweepDefaultCalls) +
                       "); more calls average out the counter's resolution")
      ->type_name("N");
  sweep
      ->add_option("--repetitions", o->settings.repetitions,
                   "Timed repetitions per point, the fastest kept (default " +
                       std::to_string(kSweepDefaultRepetitions) +
                       "); more repetitions filter out interruptions")
      ->type_name("N");
  AddJsonOption(*sweep, o->jsonFile);
  sweep->add_option("--svg", o->svgFile, "Also draw time per call against length as an SVG chart into FILE")
      ->type_name("FILE");
  sweep->callback([&run, o] { run = [o](CliContext& context) { return Sweep(context, *o); }; });
}

}  // namespace strlenbv
