// strlenbv-cli sweep: each candidate timed at every string length and start offset.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <utility>

#include "app/text_file.h"
#include "benchmark/harness_floor_kernel.h"
#include "benchmark/load_limit.h"
#include "benchmark/sweep.h"
#include "benchmark/sweep_analysis.h"
#include "cli/candidate_selection.h"
#include "cli/commands.h"
#include "cli/results_option.h"
#include "cli/sweep_csv.h"
#include "cli/sweep_json.h"
#include "cli/timing_noise_check.h"
#include "report/sweep_charts.h"

namespace strlenbv {
namespace {

struct SweepOptions {
  std::vector<std::string> targets;
  std::string lengths = "0-256", offsets = "0-15";
  std::string calls, repetitions, rounds, seed;  // checked against their limits before any work
  std::string baseline;
  SweepSettings settings;
  std::string jsonFile, svgFile, csvFile;
  bool loadLimit = false;
  bool floor = false;
};

// "Yard_AVX2  to the load limit (AVX (32 bytes) loads): 64: 1.52×, 256: 1.10×" at the lengths of
// kLoadLimitLengths that the sweep has.
std::string LoadLimitLine(const CandidateSweep& sweep, const CandidateSweep& limit) {
  std::string line = sweep.name + "  to the load limit (" + LoadLimitWidth() + " loads):";
  bool any = false;
  for (const int length : kLoadLimitLengths) {
    const std::optional<double> ratio = LoadLimitRatio(sweep, limit, length);
    if (!ratio) continue;
    char text[64];
    std::snprintf(text, sizeof text, "%s %d: %.2f×", any ? "," : "", length, *ratio);
    line += text;
    any = true;
  }
  return any ? line : line + " none of the lengths 64, 256, 1024, 4096 swept";
}

bool ParseInt(std::string_view text, int& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// "A-B" or, where a step is allowed, "A-B:STEP"; a single "A" is the range A-A.
void ParseRange(const std::string& option, const std::string& text, bool withStep, int& first, int& last,
                int* step, const std::string& limits) {
  std::string_view range = text;
  const std::string form = withStep ? "A-B[:STEP]" : "A-B";
  const auto bad = [&] {
    return std::invalid_argument(option + ": expects " + form + " with " + limits + ", not '" + text + "'");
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

// A whole number from `low` to `high`; anything else, however long, names the option and the limits.
long long ParseBounded(const std::string& option, const std::string& text, long long low, long long high) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    throw std::invalid_argument(option + ": give a whole number from " + std::to_string(low) + " to " +
                                std::to_string(high) + ", not '" + text + "'");
  }
  return value;
}

std::string NsText(double ns) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", ns);
  return text;
}

// "±0.8 %": the half width of the point's interval; with fewer rounds than a 95 % interval needs, the
// interval is the rounds' range, and the field says so.
std::string IntervalText(const SweepPoint& p) {
  if (!p.HasInterval()) return "";
  Estimate e{p.nsPerCall, p.low, p.high, false};
  char text[48];
  std::snprintf(text, sizeof text, "%s±%.1f %%",
                MedianEstimate(p.roundTimes).shortOfConfidence ? "range " : "", e.HalfWidthPercent());
  return text;
}

void ReadSettings(SweepOptions& o) {
  SweepSettings& s = o.settings;
  const std::string maxLength = std::to_string(kSweepMaxLength);
  ParseRange("--lengths", o.lengths, true, s.lengthFirst, s.lengthLast, &s.lengthStep,
             "0 <= A <= B <= " + maxLength + " and STEP 1 to " + maxLength);
  ParseRange("--offsets", o.offsets, false, s.offsetFirst, s.offsetLast, nullptr,
             "0 <= A <= B <= " + std::to_string(kSweepLineSize - 1));
  if (!o.calls.empty()) s.calls = static_cast<uint32_t>(ParseBounded("--calls", o.calls, 1, kSweepMaxCalls));
  if (!o.repetitions.empty())
    s.repetitions = static_cast<int>(ParseBounded("--repetitions", o.repetitions, 1, kSweepMaxRepetitions));
  if (!o.rounds.empty()) s.rounds = static_cast<int>(ParseBounded("--rounds", o.rounds, 1, kSweepMaxRounds));
  if (!o.seed.empty()) {
    s.seed = static_cast<uint32_t>(ParseBounded("--seed", o.seed, 0, UINT32_MAX));
  } else {
    // The clock too, for a library whose random_device repeats itself from run to run.
    s.seed = std::random_device{}() ^
             static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  CheckSweepSettings(s);
}

int Sweep(CliContext& context, SweepOptions o) {
  Workbench& w = context.workbench;
  TerminalView& view = context.view;
  SweepSettings& s = o.settings;
  ReadSettings(o);
  std::vector<int> positions = ResolveCandidates(w.Candidates(), o.targets);
  // A routine this processor cannot run is named and left out.
  std::erase_if(positions, [&](int position) {
    const CandidateRow& row = w.Candidates().at(static_cast<size_t>(position));
    if (Runnable(row)) return false;
    view.ReportLineAdded(std::string(row.name) + "\tneeds " + row.missing);
    return true;
  });
  int baseline = -1;
  if (!o.baseline.empty()) {
    int row = 0;
    try {
      row = ResolveCandidates(w.Candidates(), {o.baseline}).front();
    } catch (const std::invalid_argument& error) {
      throw std::invalid_argument(std::string("--baseline: ") + error.what());
    }
    const CandidateRow& chosen = w.Candidates().at(static_cast<size_t>(row));
    if (!Runnable(chosen)) {
      throw std::invalid_argument(std::string("--baseline: ") + chosen.name + " needs " + chosen.missing +
                                  ", which this processor lacks");
    }
    const auto it = std::find(positions.begin(), positions.end(), row);
    // A baseline that is not among the candidates is swept with them, last.
    if (it == positions.end()) positions.push_back(row);
    baseline = static_cast<int>(std::find(positions.begin(), positions.end(), row) - positions.begin());
  }
  if (!o.jsonFile.empty()) CheckResultsFileWritable(o.jsonFile);
  if (!o.svgFile.empty()) CheckOutputFileWritable("--svg", o.svgFile);
  if (!o.csvFile.empty()) CheckOutputFileWritable("--csv", o.csvFile);

  SweepRun run;
  const bool described = !o.jsonFile.empty() || !o.svgFile.empty();
  const ResultsMachine machine = described ? SystemResultsMachine() : ResultsMachine{};
  run.counterFrequency = w.CounterFrequency;
  if (baseline >= 0)
    s.baseline = w.Candidates().at(static_cast<size_t>(positions[static_cast<size_t>(baseline)])).name;
  RunRequest request{RunKind::Sweep, false, positions, 1};
  request.sweep = s;
  // The load limit and the harness floor are swept as two more routines after the rows, and kept apart
  // from them afterwards.
  if (o.loadLimit) request.kernels.push_back({kLoadLimitName, LoadLimitKernel()});
  if (o.floor) request.kernels.push_back({kHarnessFloorName, HarnessFloorKernel()});
  std::fprintf(stderr, "strlenbv-cli: sweep of %d rounds in the order of seed %u (--seed %u repeats it)\n",
               s.rounds, s.seed, s.seed);
  run.start = std::chrono::system_clock::now();
  if (!w.Run(request)) return kExitFailed;
  run.candidates = std::exchange(w.Sweeps, {});
  run.end = std::chrono::system_clock::now();
  const auto takeLast = [&] {
    CandidateSweep sweep = std::move(run.candidates.back());
    run.candidates.pop_back();
    return sweep;
  };
  if (o.floor) run.floor = takeLast();
  if (o.loadLimit) {
    run.loadLimit = takeLast();
    run.loadLimitWidth = LoadLimitWidth();
  }
  run.settings = s;
  run.indices = positions;
  run.baseline = baseline;

  bool anyFailed = false;
  for (size_t c = 0; c < run.candidates.size(); ++c) {
    CandidateSweep& sweep = run.candidates[c];
    const bool ratios = baseline >= 0 && static_cast<int>(c) != baseline;
    if (ratios) SetRatios(sweep, run.candidates[static_cast<size_t>(baseline)]);
    for (const SweepPoint& p : sweep.points) {
      std::string line = sweep.name + '\t' + std::to_string(p.length) + '\t' + std::to_string(p.offset) +
                         '\t' + NsText(p.nsPerCall) + '\t' + IntervalText(p);
      if (ratios) line += '\t' + (p.ratio ? RatioText(*p.ratio) : std::string("no ratio"));
      view.ReportLineAdded(line);
    }
    if (sweep.failed) {
      anyFailed = true;
      const SweepFailure& f = sweep.failure;
      view.ReportLineAdded(sweep.name + '\t' + std::to_string(f.length) + '\t' + std::to_string(f.offset) +
                           "\tFailed");
    }
  }
  // A kernel's points come as a candidate's do, without ratios.
  const auto kernelLines = [&](const CandidateSweep& kernel) {
    for (const SweepPoint& p : kernel.points) {
      view.ReportLineAdded(kernel.name + '\t' + std::to_string(p.length) + '\t' + std::to_string(p.offset) +
                           '\t' + NsText(p.nsPerCall) + '\t' + IntervalText(p));
    }
    if (kernel.failed) {
      anyFailed = true;
      view.ReportLineAdded(kernel.name + '\t' + std::to_string(kernel.failure.length) + '\t' +
                           std::to_string(kernel.failure.offset) + "\tFailed");
    }
    return !kernel.failed;
  };
  if (run.loadLimit && kernelLines(*run.loadLimit)) {
    for (const CandidateSweep& sweep : run.candidates)
      view.ReportLineAdded(LoadLimitLine(sweep, *run.loadLimit));
  }
  std::optional<double> floorTime;
  if (run.floor && kernelLines(*run.floor)) {
    floorTime = FloorTime(*run.floor);
    if (floorTime) {
      view.ReportLineAdded(std::string(kHarnessFloorName) + "  " + NsText(*floorTime) +
                           " ns per call (a routine that returns at once; the median over the lengths)");
    }
  }
  if (baseline >= 0) {
    const CandidateSweep& base = run.candidates[static_cast<size_t>(baseline)];
    for (size_t c = 0; c < run.candidates.size(); ++c) {
      if (static_cast<int>(c) == baseline) continue;
      const RatioSummary summary = SummariseRatios(run.candidates[c], base);
      std::string line = run.candidates[c].name + "  ";
      line += summary.ratio ? RatioSentence(*summary.ratio, base.name)
                            : "no ratio: no round in which both measured a point, against " + base.name;
      line += "; points: " + std::to_string(summary.faster) + " faster, " + std::to_string(summary.slower) +
              " slower, " + std::to_string(summary.noDifference) + " no difference shown";
      view.ReportLineAdded(line);
    }
  }
  if (context.noiseWatch) run.environment = TimingEnvironmentJson(*context.noiseWatch);

  if (!o.jsonFile.empty()) SaveResultsDocument(o.jsonFile, SweepDocument(run, machine));
  if (!o.csvFile.empty()) SaveText(o.csvFile, SweepCsv(run));
  if (!o.svgFile.empty()) {
    SaveText(o.svgFile, svg::Render(SweepLengthChart(run.candidates, s, machine.processorDescription,
                                                     floorTime, run.loadLimit ? &*run.loadLimit : nullptr),
                                    true));
  }
  return anyFailed ? kExitFailed : kExitPassed;
}

}  // namespace

void AddSweepCommand(CLI::App& app, CommandRun& run) {
  CLI::App* sweep = app.add_subcommand(
      "sweep",
      "Time candidates on one fixed string per length and start offset, through the benchmark's guard and a "
      "fixed-pointer variant of its timed loop, "
      "in rounds: each round measures every point of every candidate once (the fastest of a few "
      "repetitions of many calls), the points in a new random order, a point's candidates one after the "
      "other. Then one line per point: name, length, offset, ns per call (the median of the rounds) and "
      "the half width of its 95 % interval; with --baseline also the ratio to the baseline's point, and a "
      "summary line per candidate. A candidate that faults, breaks the contract or returns a wrong length "
      "gets a failure line (name, length, offset, Failed), the later rounds skip it and the sweep goes on. "
      "Exit status 0 when every candidate was swept, 1 when any failed, 2 for a bad command line.");
  auto o = std::make_shared<SweepOptions>();
  const std::string maxLength = std::to_string(kSweepMaxLength);
  sweep->add_option("candidates", o->targets, "Indices or display names of the candidates to sweep")
      ->required();
  sweep
      ->add_option("--lengths", o->lengths,
                   "String lengths A to B in steps of STEP (default 0-256:1; 0 <= A <= B <= " + maxLength +
                       ", STEP 1 to " + maxLength + ", at most " + std::to_string(kSweepMaxPoints) +
                       " points with the offsets)")
      ->type_name("A-B[:STEP]");
  sweep
      ->add_option("--offsets", o->offsets,
                   "Start offsets A to B within a 64-byte line (default 0-15; 0 <= A <= B <= 63)")
      ->type_name("A-B");
  sweep
      ->add_option("--calls", o->calls,
                   "Calls per timed repetition (default " + std::to_string(kSweepDefaultCalls) + "; 1 to " +
                       std::to_string(kSweepMaxCalls) + "); more calls average out the counter's resolution")
      ->type_name("N");
  sweep
      ->add_option("--repetitions", o->repetitions,
                   "Timed repetitions per point and round, the fastest kept (default " +
                       std::to_string(kSweepDefaultRepetitions) + "; 1 to " +
                       std::to_string(kSweepMaxRepetitions) + "); the first warms the candidate up")
      ->type_name("N");
  sweep
      ->add_option("--rounds", o->rounds,
                   "Rounds over all points (default " + std::to_string(kSweepDefaultRounds) + "; 1 to " +
                       std::to_string(kSweepMaxRounds) +
                       "); a point's time is the median of its rounds, with a 95 % interval from 6 rounds on")
      ->type_name("N");
  sweep
      ->add_option(
          "--seed", o->seed,
          "Seed of the rounds' random orders (0 to 4294967295; default: a new one, printed on stderr)")
      ->type_name("S");
  sweep
      ->add_option("--baseline", o->baseline,
                   "Also give every other candidate's points and the whole sweep as a ratio to this "
                   "candidate's (index or display name; swept too when not among the candidates), paired "
                   "by round")
      ->type_name("NAME");
  sweep->add_flag(
      "--load-limit", o->loadLimit,
      "Also sweep the load limit: a kernel that reads each string's bytes up to its terminator in "
      "aligned blocks of the widest loads the processor has, and compares nothing. Its points "
      "come as lines of \"load limit\", then a line per candidate with its time over the "
      "limit's at lengths 64, 256, 1024 and 4096 where swept; the chart draws it as a line and "
      "the --json document keeps it in \"loadLimit\"");
  sweep->add_flag("--floor", o->floor,
                  "Also sweep the harness floor: a kernel that returns at once with the string's length, so "
                  "that its time per call is what the timed loop and the call cost without any routine. Its "
                  "points come as lines of \"harness floor\", then one line with its median over the "
                  "lengths; the chart of time per call draws that as a line and the --json document keeps "
                  "its sweep in \"floor\"");
  AddJsonOption(*sweep, o->jsonFile);
  sweep
      ->add_option("--svg", o->svgFile,
                   "Also draw time per call against length (with --baseline: the ratio to the baseline) as "
                   "an SVG chart into FILE")
      ->type_name("FILE");
  sweep
      ->add_option("--csv", o->csvFile,
                   "Also write the points as comma-separated values into FILE: name, length, offset, median, "
                   "low, high [, ratio, ratio_low, ratio_high]")
      ->type_name("FILE");
  sweep->callback([&run, o] { run = [o](CliContext& context) { return Sweep(context, *o); }; });
}

}  // namespace strlenbv
