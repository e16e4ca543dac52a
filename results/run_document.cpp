/*
 * Turns the text of a saved run into a RunDocument, or throws BadDocument at the first value that
 * breaks a rule, with the source and the path to that value in the message. ReadRunDocument parses
 * the text into a JSON tree under size limits, checks format, version and command, and then lets
 * ReadHead and either ReadResults or ReadSweep copy the tree into one RunDocument. The order
 * matters, as later readers consult what earlier ones stored: the command picks the allowed
 * verdicts, the rounds decide which members are needed, and the sweep settings define the grid
 * that points are checked against.
 */
#include "results/run_document.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace strlenbv {
namespace {

using nlohmann::json;

// Where in the document a check is made: the source and the path to the member.
class Where {
 public:
  // The prefix is complete as given, with its closing colon and space, because Fail puts the
  // message right behind it.
  explicit Where(std::string prefix) : prefix_(std::move(prefix)) {}
  // Returns a longer copy and leaves this one as it was, so one Where serves many siblings. For a
  // source a.json, At("results[3]") gives the prefix "a.json": results[3]: and a further At adds
  // the next step of the path.
  Where At(const std::string& part) const { return Where(prefix_ + part + ": "); }
  // Being noreturn, a call ends the reader on the spot: the code after a failed check may use the
  // pointer or type just checked without an else.
  [[noreturn]] void Fail(const std::string& what) const { throw BadDocument(prefix_ + what); }

 private:
  std::string prefix_;
};

// Stands in for a null in "intervals" and "ratios", so those vectors keep one element per point.
// It is a NaN and compares unequal even to itself; test for it with std::isnan.
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

std::string Quoted(const char* key) {
  return std::string("\"") + key + "\"";
}

// Gives nullptr for an absent key, and also when `object` is no JSON object, since find then
// returns end(). A member that is present but null is found, so callers that accept null have to
// ask for it themselves.
const json* Find(const json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// The reference points into the parsed tree, which has to outlive it; ReadRunDocument holds that
// tree until all readers are done.
const json& Member(const json& object, const char* key, const Where& where) {
  const json* value = Find(object, key);
  if (value == nullptr) where.Fail(Quoted(key) + " is missing");
  return *value;
}

const json& Object(const json& object, const char* key, const Where& where) {
  const json& value = Member(object, key, where);
  if (!value.is_object()) where.Fail(Quoted(key) + " is not an object");
  return value;
}

const json& Array(const json& object, const char* key, const Where& where) {
  const json& value = Member(object, key, where);
  if (!value.is_array()) where.Fail(Quoted(key) + " is not an array");
  return value;
}

// The limit counts bytes, not characters, so a UTF-8 name with accents reaches it sooner. The
// length is checked on a reference into the tree, before the string is copied for the caller.
std::string Text(const json& object, const char* key, const Where& where, size_t limit = kMaxDocumentText) {
  const json& value = Member(object, key, where);
  if (!value.is_string()) where.Fail(Quoted(key) + " is not a string");
  const std::string& text = value.get_ref<const std::string&>();
  if (text.size() > limit) where.Fail(Quoted(key) + " is longer than " + std::to_string(limit) + " bytes");
  return text;
}

int64_t WholeValue(const json& value, const std::string& what, int64_t least, int64_t most,
                   const Where& where) {
  // The test is on how the number was written: 1000 is an integer to the parser, 1000.0 and 1e3
  // are floating point and are refused.
  if (!value.is_number_integer()) where.Fail(what + " is not a whole number");
  const bool inRange = value.is_number_unsigned()
                           ? value.get<uint64_t>() <= static_cast<uint64_t>(most)
                           : value.get<int64_t>() >= least && value.get<int64_t>() <= most;
  if (!inRange) {
    where.Fail(what + " is " + value.dump() + ", outside " + std::to_string(least) + " to " +
               std::to_string(most));
  }
  return value.get<int64_t>();
}

// Looks the member up and passes its quoted key on as the name used in messages; values that have
// no key of their own, such as array elements, go to WholeValue directly.
int64_t Whole(const json& object, const char* key, int64_t least, int64_t most, const Where& where) {
  return WholeValue(Member(object, key, where), Quoted(key), least, most, where);
}

// A time or a score: a finite number of 0 or more.
double Measure(const json& value, const std::string& what, const Where& where) {
  if (!value.is_number()) where.Fail(what + " is not a number");
  const double x = value.get<double>();
  // Written as !(x >= 0) rather than x < 0 so that a NaN fails too, as every comparison with NaN
  // is false.
  if (!(x >= 0) || std::isinf(x)) where.Fail(what + " is not a time of 0 or more");
  return x;
}

std::vector<double> Measures(const json& array, const std::string& what, size_t most, const Where& where) {
  if (!array.is_array()) where.Fail(what + " is not an array");
  // Checked before the reserve below, so the count in the document can't ask for more memory than
  // `most` values. An empty array passes and gives an empty vector.
  if (array.size() > most) where.Fail(what + " has more than " + std::to_string(most) + " values");
  std::vector<double> values;
  values.reserve(array.size());
  for (size_t i = 0; i < array.size(); ++i)
    values.push_back(Measure(array[i], what + "[" + std::to_string(i) + "]", where));
  return values;
}

std::string Name(const json& object, const Where& where) {
  std::string name = Text(object, "name", where, kMaxDocumentName);
  if (name.empty()) where.Fail("\"name\" is empty");
  return name;
}

char Digit(const json& object, const Where& where) {
  const std::string digit = Text(object, "alignment", where);
  // isxdigit also accepts a to f, hence the second test: "A" passes, "a" and "10" don't. The casts
  // to unsigned char are needed because a negative char is undefined behaviour for the cctype
  // functions.
  if (digit.size() != 1 || !std::isxdigit(static_cast<unsigned char>(digit[0])) ||
      std::islower(static_cast<unsigned char>(digit[0])))
    where.Fail("\"alignment\" is not one of the digits 0 to 9 and A to F");
  return digit[0];
}

// The caller names the two words its command may use, so a "Passed" in a benchmark run or a
// "Timed" in a validation run is refused. The comparison is exact, including case.
std::string Verdict(const json& object, const Where& where, const char* good, const char* bad) {
  const std::string verdict = Text(object, "verdict", where);
  if (verdict != good && verdict != bad)
    where.Fail("\"verdict\" \"" + verdict + "\" does not belong to this command");
  return verdict;
}

// Fills what both document kinds have in common. "tool" and "machine" are required with all their
// texts, the other members are optional and leave the RunDocument's defaults when absent.
void ReadHead(const json& d, RunDocument& run, const Where& where) {
  const json& tool = Object(d, "tool", where);
  const json& machine = Object(d, "machine", where);
  const Where inTool = where.At("tool"), inMachine = where.At("machine");
  DocumentMachine& m = run.machine;
  m.toolVersion = Text(tool, "version", inTool);
  m.compiler = Text(tool, "compiler", inTool);
  m.compilerSettings = Text(tool, "compilerSettings", inTool);
  m.processorDescription = Text(machine, "processorDescription", inMachine);
  m.vendorAndInstructionSets = Text(machine, "vendorAndInstructionSets", inMachine);
  m.tuningTargetName = Text(machine, "tuningTargetName", inMachine);
  m.operatingSystemDescription = Text(machine, "operatingSystemDescription", inMachine);
  if (Find(d, "start") != nullptr) run.start = Text(d, "start", where);
  if (Find(d, "end") != nullptr) run.end = Text(d, "end", where);
  // A null environment counts as absent. This differs from "start", "end" and "baseline", where
  // null is found by Find and then fails as not a string.
  if (const json* environment = Find(d, "environment"); environment != nullptr && !environment->is_null()) {
    if (!environment->is_object()) where.Fail("\"environment\" is not an object");
    if (const json* findings = Find(*environment, "findings")) {
      const Where inFindings = where.At("environment");
      if (!findings->is_array()) inFindings.Fail("\"findings\" is not an array");
      for (size_t i = 0; i < findings->size(); ++i) {
        const json& finding = (*findings)[i];
        const Where at = inFindings.At("findings[" + std::to_string(i) + "]");
        if (!finding.is_object()) at.Fail("is not an object");
        // Text and advice become one line per finding, and both are required.
        run.noise.push_back(Text(finding, "text", at) + " " + Text(finding, "advice", at));
      }
    }
  }
  if (const json* rounds = Find(d, "rounds"))
    run.rounds = static_cast<int>(WholeValue(*rounds, "\"rounds\"", 1, kMaxDocumentRounds, where));
  if (const json* seed = Find(d, "seed"))
    run.seed = static_cast<uint64_t>(WholeValue(*seed, "\"seed\"", 0, UINT32_MAX, where));
  if (Find(d, "baseline") != nullptr) run.baseline = Text(d, "baseline", where, kMaxDocumentName);
}

// Appends one entry to run.entries. The command and the rounds must already be in `run`, since
// they select the verdict words and whether "round" is required.
void ReadEntry(const json& r, RunDocument& run, const Where& at) {
  if (!r.is_object()) at.Fail("is not an object");
  DocumentEntry e;
  e.name = Name(r, at);
  e.digit = Digit(r, at);
  e.verdict = run.IsBenchmark() ? Verdict(r, at, "Timed", "Failed") : Verdict(r, at, "Passed", "Failed");
  if (run.rounds > 0) e.round = static_cast<int>(Whole(r, "round", 1, run.rounds, at));
  if (Find(r, "reason") != nullptr) {
    // A reason is optional for a failed entry and an error for the others, so code that sees a
    // reason can rely on the verdict being "Failed".
    if (e.verdict != "Failed") at.Fail("\"reason\" of an entry that did not fail");
    e.reason = Text(r, "reason", at);
  }
  // Reached by benchmark runs alone, as validation entries can't have this verdict. Failed entries
  // keep the default scores, and scores present in them are not read.
  if (e.verdict == "Timed") {
    e.subBench1 = Whole(r, "SubBench1", 0, INT64_MAX, at);
    e.subBench2 = Whole(r, "SubBench2", 0, INT64_MAX, at);
    e.bench = Whole(r, "Bench", 0, INT64_MAX, at);
    const json* times1 = Find(r, "SubBench1Times");
    const json* times2 = Find(r, "SubBench2Times");
    // The two time arrays come together or not at all; an entry without them is valid and has just
    // its scores. The message names the one that is absent.
    if ((times1 == nullptr) != (times2 == nullptr))
      at.Fail(std::string(times1 ? "\"SubBench2Times\"" : "\"SubBench1Times\"") + " is missing");
    if (times1 != nullptr) {
      e.subBench1Times = Measures(*times1, "\"SubBench1Times\"", kMaxDocumentRepetitions, at);
      e.subBench2Times = Measures(*times2, "\"SubBench2Times\"", kMaxDocumentRepetitions, at);
      // Index i means the same repetition in both arrays, and the exact Bench of a repetition is
      // computed from both, so unequal lengths would leave a repetition with half its figures.
      if (e.subBench1Times.size() != e.subBench2Times.size())
        at.Fail("\"SubBench1Times\" and \"SubBench2Times\" have different lengths");
    }
  }
  run.entries.push_back(std::move(e));
}

void ReadResults(const json& d, RunDocument& run, const Where& where) {
  // The offsets are optional, but once the object is there both strings need theirs. They are
  // positions within a 4096 byte page, so 4095 is the last.
  if (const json* offsets = Find(d, "benchStringPageOffsets")) {
    const Where at = where.At("benchStringPageOffsets");
    if (!offsets->is_object()) where.Fail("\"benchStringPageOffsets\" is not an object");
    run.benchStringOffsets = std::array<int64_t, 2>{Whole(*offsets, "BenchString1", 0, 4095, at),
                                                    Whole(*offsets, "BenchString2", 0, 4095, at)};
  }
  const json& results = Array(d, "results", where);
  run.entries.reserve(results.size());
  for (size_t i = 0; i < results.size(); ++i)
    ReadEntry(results[i], run, where.At("results[" + std::to_string(i) + "]"));
  const json* summary = Find(d, "summary");
  // "summary" and "rounds" imply each other: with no rounds a summary is refused and the reading
  // ends here, with rounds a summary is required.
  if (run.rounds == 0 && summary != nullptr) where.Fail("\"summary\" without \"rounds\"");
  if (run.rounds == 0) return;
  if (summary == nullptr) where.Fail("\"summary\" is missing (the document has \"rounds\")");
  if (!summary->is_array()) where.Fail("\"summary\" is not an array");
  std::unordered_map<std::string, size_t> timedEntries;
  // A failed entry adds 0 but still creates the name's key. A candidate timed twice in each of 3
  // rounds reaches 6, and one that failed in one of those entries reaches 5.
  for (const DocumentEntry& e : run.entries) timedEntries[e.name] += e.verdict == "Timed" ? 1 : 0;
  for (size_t i = 0; i < summary->size(); ++i) {
    const json& s = (*summary)[i];
    const Where at = where.At("summary[" + std::to_string(i) + "]");
    if (!s.is_object()) at.Fail("is not an object");
    DocumentSummaryRow row{Name(s, at), Digit(s, at), Verdict(s, at, "Timed", "Failed"), {}};
    // One value per timed entry of the candidate (a Bench Test times some candidates more than once a round).
    const auto timed = timedEntries.find(row.name);
    // An upper limit, not an exact count. A row whose name has no timed entry gets 0, so it passes
    // only with an empty "roundBench".
    const size_t most = timed == timedEntries.end() ? 0 : timed->second;
    row.roundBench = Measures(Member(s, "roundBench", at), "\"roundBench\"", most, at);
    run.summary.push_back(std::move(row));
  }
  // The samples of a document with rounds come from its summary: every candidate needs its row.
  std::unordered_set<std::string> summed;
  // The check is by name alone and needs the whole summary read first. It points at the entry in
  // "results" that lacks a row, as that is where the name can be found.
  for (const DocumentSummaryRow& row : run.summary) summed.insert(row.name);
  for (size_t i = 0; i < run.entries.size(); ++i) {
    if (summed.count(run.entries[i].name) == 0)
      where.At("results[" + std::to_string(i) + "]").Fail("\"name\" has no row in \"summary\"");
  }
}

// The grid's size without making it: lengths times offsets.
int64_t GridPoints(const SweepSettings& s) {
  // Lengths 0 to 100 in steps of 32 are 0, 32, 64 and 96: 100 / 32 + 1 = 4. With offsets 0 to 3
  // the grid has 4 * 4 = 16 points. The callers' order matters: both "last" values must have been
  // found not below "first". The arithmetic is in int64_t so that the product is not limited to
  // int.
  return ((int64_t{s.lengthLast} - s.lengthFirst) / s.lengthStep + 1) *
         (int64_t{s.offsetLast} - s.offsetFirst + 1);
}

bool OnGrid(const SweepSettings& s, int64_t length, int64_t offset) {
  // The last length need not be on the grid: from 0 to 100 in steps of 32, 96 is a point and 100
  // is not, as 100 % 32 is 4. Offsets have no step, each one in the range counts.
  return length >= s.lengthFirst && length <= s.lengthLast && (length - s.lengthFirst) % s.lengthStep == 0 &&
         offset >= s.offsetFirst && offset <= s.offsetLast;
}

// Takes exactly `count` numbers, 2 for an interval and 3 for a ratio, so callers may index the
// result without checking its size.
std::vector<double> Pair(const json& value, size_t count, const std::string& what, const Where& where) {
  if (!value.is_array() || value.size() != count)
    where.Fail(what + " is not an array of " + std::to_string(count) + " numbers");
  return Measures(value, what, count, where);
}

// Appends one sweep to run.sweeps, and serves the load limit and the floor as well as the
// candidates. It needs run.sweepSettings, run.rounds and the grid size in place.
void ReadSweepCandidate(const json& c, RunDocument& run, int64_t grid, const Where& at) {
  if (!c.is_object()) at.Fail("is not an object");
  const SweepSettings& s = run.sweepSettings;
  DocumentSweep entry;
  CandidateSweep& sweep = entry.sweep;
  sweep.name = Name(c, at);
  sweep.digit = Digit(c, at);
  sweep.failed = Verdict(c, at, "Swept", "Failed") == "Failed";
  const json& points = Array(c, "points", at);
  // A failed sweep may have stopped early, so it may hold fewer points than the grid, even none; a
  // completed one must have them all. More than the grid is refused for both, which also bounds
  // the reserve below.
  if (static_cast<int64_t>(points.size()) > grid ||
      (!sweep.failed && static_cast<int64_t>(points.size()) != grid))
    at.Fail("\"points\" has " + std::to_string(points.size()) + " points for a grid of " +
            std::to_string(grid));
  sweep.points.reserve(points.size());
  for (size_t k = 0; k < points.size(); ++k) {
    const std::string what = "\"points\"[" + std::to_string(k) + "]";
    const json& p = points[k];
    if (!p.is_array() || p.size() != 3) at.Fail(what + " is not [length, offset, nsPerCall]");
    const int64_t length = WholeValue(p[0], what + " length", 0, kSweepMaxLength, at);
    const int64_t offset = WholeValue(p[1], what + " offset", 0, kSweepLineSize - 1, at);
    // In range is not enough: a point between two steps of the settings would belong to no place
    // on the grid.
    if (!OnGrid(s, length, offset)) at.Fail(what + " is not a point of the settings' lengths and offsets");
    sweep.points.push_back(
        {static_cast<int>(length), static_cast<int>(offset), Measure(p[2], what + " nsPerCall", at)});
  }
  // "failure" is required for a failed candidate and says at which length and offset it failed.
  // For others it stays at its default and isn't looked at.
  if (sweep.failed) {
    const json& f = Object(c, "failure", at);
    const Where inFailure = at.At("failure");
    sweep.failure = {static_cast<int>(Whole(f, "length", 0, kSweepMaxLength, inFailure)),
                     static_cast<int>(Whole(f, "offset", 0, kSweepLineSize - 1, inFailure)),
                     Text(f, "message", inFailure)};
  }
  if (Find(c, "reason") != nullptr) {
    if (!sweep.failed) at.Fail("\"reason\" of a candidate that did not fail");
    entry.reason = Text(c, "reason", at);
  }
  // Intervals, round times and ratios are each optional, but when present they have one element
  // per point, so index k is the same point in all of them.
  if (const json* intervals = Find(c, "intervals")) {
    if (!intervals->is_array() || intervals->size() != points.size())
      at.Fail("\"intervals\" is not an array parallel to \"points\"");
    for (size_t k = 0; k < intervals->size(); ++k) {
      // null: the point has no interval (too few rounds).
      if ((*intervals)[k].is_null()) {
        // Pushed rather than skipped: leaving the null out would shift every later interval to the
        // wrong point.
        entry.intervals.push_back({kNoValue, kNoValue});
        continue;
      }
      const std::vector<double> v = Pair((*intervals)[k], 2, "\"intervals\"[" + std::to_string(k) + "]", at);
      entry.intervals.push_back({v[0], v[1]});
    }
  }
  if (const json* rounds = Find(c, "roundTimes")) {
    if (run.rounds == 0) at.Fail("\"roundTimes\" without \"settings\".\"rounds\"");
    if (!rounds->is_array() || rounds->size() != points.size())
      at.Fail("\"roundTimes\" is not an array parallel to \"points\"");
    for (size_t k = 0; k < rounds->size(); ++k) {
      // Up to one time per round, and fewer are accepted. The counts may differ from point to
      // point.
      entry.roundTimes.push_back(Measures((*rounds)[k], "\"roundTimes\"[" + std::to_string(k) + "]",
                                          static_cast<size_t>(run.rounds), at));
    }
  }
  if (const json* ratios = Find(c, "ratios")) {
    if (!ratios->is_array() || ratios->size() != points.size())
      at.Fail("\"ratios\" is not an array parallel to \"points\"");
    for (size_t k = 0; k < ratios->size(); ++k) {
      // null: the baseline has no time of the point.
      if ((*ratios)[k].is_null()) {
        // All three numbers become NaN together, and the element is kept so that the ratios stay
        // parallel to the points.
        entry.ratios.push_back({kNoValue, kNoValue, kNoValue});
        continue;
      }
      const std::vector<double> v = Pair((*ratios)[k], 3, "\"ratios\"[" + std::to_string(k) + "]", at);
      entry.ratios.push_back({v[0], v[1], v[2]});
    }
  }
  // Appended last, so run.sweeps.back() is this sweep when the function returns; ReadSweep depends
  // on that for "loadLimit" and "floor".
  run.sweeps.push_back(std::move(entry));
}

// Reads the settings in full before any candidate, because each point is checked against them.
void ReadSweep(const json& d, RunDocument& run, const Where& where) {
  const json& settings = Object(d, "settings", where);
  const Where inSettings = where.At("settings");
  const json& lengths = Object(settings, "lengths", inSettings);
  const json& offsets = Object(settings, "offsets", inSettings);
  const Where inLengths = inSettings.At("lengths"), inOffsets = inSettings.At("offsets");
  SweepSettings& s = run.sweepSettings;
  s.lengthFirst = static_cast<int>(Whole(lengths, "first", 0, kSweepMaxLength, inLengths));
  s.lengthLast = static_cast<int>(Whole(lengths, "last", 0, kSweepMaxLength, inLengths));
  s.lengthStep = static_cast<int>(Whole(lengths, "step", 1, kSweepMaxLength, inLengths));
  s.offsetFirst = static_cast<int>(Whole(offsets, "first", 0, kSweepLineSize - 1, inOffsets));
  s.offsetLast = static_cast<int>(Whole(offsets, "last", 0, kSweepLineSize - 1, inOffsets));
  s.calls = static_cast<uint32_t>(Whole(settings, "calls", 1, kMaxDocumentCalls, inSettings));
  s.repetitions = static_cast<int>(Whole(settings, "repetitions", 1, kMaxDocumentRepetitions, inSettings));
  if (Find(settings, "lineSize") != nullptr)
    Whole(settings, "lineSize", kSweepLineSize, kSweepLineSize, inSettings);
  // Sweeps carry rounds, seed and baseline inside "settings". These replace whatever ReadHead took
  // from the top level.
  if (const json* rounds = Find(settings, "rounds"))
    run.rounds = static_cast<int>(WholeValue(*rounds, "\"rounds\"", 1, kMaxDocumentRounds, inSettings));
  if (const json* seed = Find(settings, "seed"))
    run.seed = static_cast<uint64_t>(WholeValue(*seed, "\"seed\"", 0, UINT32_MAX, inSettings));
  if (Find(settings, "baseline") != nullptr)
    run.baseline = Text(settings, "baseline", inSettings, kMaxDocumentName);
  // Has to come before GridPoints, whose result would be meaningless for a range that runs
  // backwards.
  if (s.lengthLast < s.lengthFirst) inLengths.Fail("\"last\" is below \"first\"");
  if (s.offsetLast < s.offsetFirst) inOffsets.Fail("\"last\" is below \"first\"");
  const int64_t grid = GridPoints(s);
  // Refused before a candidate is read: the grid is the limit on each candidate's points, so this
  // bounds them too.
  if (grid > kMaxSweepGridPoints) {
    inSettings.Fail("\"lengths\" and \"offsets\" make a grid of " + std::to_string(grid) +
                    " points, more than " + std::to_string(kMaxSweepGridPoints));
  }
  const json& candidates = Array(d, "candidates", where);
  for (size_t i = 0; i < candidates.size(); ++i)
    ReadSweepCandidate(candidates[i], run, grid, where.At("candidates[" + std::to_string(i) + "]"));
  // The load limit has the form of a candidate, so the same reader is used. It lands at the end of
  // run.sweeps and is moved out and popped at once, or it would be listed and compared as a
  // candidate.
  if (const json* limit = Find(d, "loadLimit")) {
    const Where inLimit = where.At("loadLimit");
    ReadSweepCandidate(*limit, run, grid, inLimit);
    run.loadLimit = std::move(run.sweeps.back());
    run.sweeps.pop_back();
    run.loadLimitWidth = Text(*limit, "width", inLimit, kMaxDocumentName);
  }
  // Taken out of run.sweeps in the same way as the load limit, but without a width.
  if (const json* floor = Find(d, "floor")) {
    ReadSweepCandidate(*floor, run, grid, where.At("floor"));
    run.floor = std::move(run.sweeps.back());
    run.sweeps.pop_back();
  }
}

}  // namespace

RunDocument ReadRunDocument(std::string_view text, const std::string& source) {
  const Where where("\"" + source + "\": ");
  // Checked before parsing, so an oversized text costs no parsing time or memory.
  if (text.size() > kMaxDocumentBytes)
    where.Fail("larger than " + std::to_string(kMaxDocumentBytes) + " bytes");
  // The depth and the strings are bounded while parsing, before the tree holds them.
  const json::parser_callback_t bound = [&where](int depth, json::parse_event_t event, json& parsed) {
    // Exceeding a limit throws out of the parser right here, so the rest of the text is not read.
    if (depth > kMaxDocumentDepth)
      where.Fail("nested deeper than " + std::to_string(kMaxDocumentDepth) + " levels");
    // Keys are bounded like values, since both end up as strings in the tree.
    if ((event == json::parse_event_t::key || event == json::parse_event_t::value) && parsed.is_string() &&
        parsed.get_ref<const std::string&>().size() > kMaxDocumentText)
      where.Fail("a string longer than " + std::to_string(kMaxDocumentText) + " bytes");
    // True keeps the value; false would make the parser silently drop it from the tree.
    return true;
  };
  json d;
  try {
    // The parse_error handler must stand first, as it derives from json::exception and would
    // otherwise be reported as a number. The second handler gets the likes of 1e999, valid JSON
    // that doesn't fit a double.
    d = json::parse(text.begin(), text.end(), bound);
  } catch (const json::parse_error& error) {
    where.Fail(std::string("not a JSON document: ") + error.what());
  } catch (const json::exception& error) {
    where.Fail(std::string("a number out of range: ") + error.what());
  }
  if (!d.is_object()) where.Fail("not a results document (no JSON object)");
  const json* format = Find(d, "format");
  const std::string formatText = format != nullptr && format->is_string() ? format->get<std::string>() : "";
  if (formatText != kResultsDocumentFormat && formatText != kSweepDocumentFormat) {
    where.Fail(std::string("not a results document (\"format\" is not \"") + kResultsDocumentFormat +
               "\" or \"" + kSweepDocumentFormat + "\")");
  }
  const json* version = Find(d, "formatVersion");
  // A number is compared by value, and a version of another type, such as a string, is unequal and
  // refused. The message shows at most 40 characters of it, as it may be a large object.
  if (version == nullptr || *version != kReadDocumentVersion) {
    where.Fail("format version " +
               (version != nullptr ? version->dump().substr(0, 40) : std::string("missing")) +
               ", this tool reads " + std::to_string(kReadDocumentVersion));
  }
  RunDocument run;
  run.source = source;
  // The limit of 16 bytes also keeps the message for an unknown command short.
  run.command = Text(d, "command", where, 16);
  const bool sweep = formatText == kSweepDocumentFormat;
  // Format and command must agree: a sweep document needs a sweep command, a results document
  // "validate" or a benchmark command. After this check either one tells which reader applies.
  if (sweep != run.IsSweep() || (!sweep && run.command != "validate" && !run.IsBenchmark()))
    where.Fail("unknown \"command\" \"" + run.command + "\"");
  // Comes before both readers: ReadResults needs the top-level rounds, and ReadSweep must be able
  // to replace them.
  ReadHead(d, run, where);
  if (sweep) {
    ReadSweep(d, run, where);
  } else {
    ReadResults(d, run, where);
  }
  return run;
}

}  // namespace strlenbv
