/*
 * Turns finished sweeps into ratios, verdicts and figures per length. Sweeps are matched point by
 * point on length and offset, and their round times are paired by index, so index r must mean the
 * same round in both. SetRatios stores a ratio in each matched point, and SummariseRatios counts
 * verdicts from those stored ratios, so it has to run afterwards. The other functions work
 * directly from the points' times.
 */
#include "benchmark/sweep_analysis.h"

#include <cmath>
#include <map>
#include <utility>

namespace strlenbv {
namespace {

using PointKey = std::pair<int, int>;  // length, offset

// The map holds pointers into sweep.points, so that vector must not grow or go away while the map
// is in use. If a point occurs twice, the later one wins.
std::map<PointKey, const SweepPoint*> ByPoint(const CandidateSweep& sweep) {
  std::map<PointKey, const SweepPoint*> points;
  for (const SweepPoint& p : sweep.points) points[{p.length, p.offset}] = &p;
  return points;
}

// Per round, the geometric mean of the ratios of the pairs' round times, over the pairs that have the
// round; then their median with its interval, or none when no round has a pair.
std::optional<Estimate> RoundGeometricMean(
    const std::vector<std::pair<const SweepPoint*, const SweepPoint*>>& pairs) {
  std::vector<double> sums, counts;
  for (const auto& [point, base] : pairs) {
    const size_t rounds = std::min(point->roundTimes.size(), base->roundTimes.size());
    // Grows to the longest pair seen so far; the rounds already summed keep their values.
    if (sums.size() < rounds) sums.resize(rounds, 0), counts.resize(rounds, 0);
    for (size_t r = 0; r < rounds; ++r) {
      const double ratio = point->roundTimes[r] / base->roundTimes[r];
      // Written as !(ratio > 0) so that NaN, from 0 / 0, is skipped as well.
      if (!(ratio > 0) || !std::isfinite(ratio)) continue;  // a baseline time of 0 says nothing
      // Adding logarithms lets opposite ratios cancel: 2 and 0.5 sum to 0, and exp(0) is 1, where
      // a plain average would say 1.25.
      sums[r] += std::log(ratio);
      counts[r] += 1;
    }
  }
  std::vector<double> means;
  for (size_t r = 0; r < sums.size(); ++r) {
    // Divides by the pairs that counted in this round, which may be fewer than all of them. A
    // round without any adds no mean.
    if (counts[r] > 0) means.push_back(std::exp(sums[r] / counts[r]));
  }
  if (means.empty()) return std::nullopt;
  return MedianEstimate(means);
}

}  // namespace

// The whole interval must lie on one side of 1: 0.90 to 0.98 is faster, but 0.97 to 1.00 shows no
// difference because the comparison is strict.
RatioVerdict VerdictOf(const Estimate& ratio) {
  if (ratio.high < 1) return RatioVerdict::kFaster;
  if (ratio.low > 1) return RatioVerdict::kSlower;
  return RatioVerdict::kNoDifference;
}

std::string VerdictName(RatioVerdict verdict) {
  switch (verdict) {
    case RatioVerdict::kFaster:
      return "faster";
    case RatioVerdict::kSlower:
      return "slower";
    default:
      return "no difference shown";
  }
}

std::string RatioSentence(const Estimate& ratio, const std::string& baseline) {
  const RatioVerdict verdict = VerdictOf(ratio);
  return RatioText(ratio) + " " + VerdictName(verdict) +
         (verdict == RatioVerdict::kNoDifference ? " against " : " than ") + baseline;
}

void SetRatios(CandidateSweep& sweep, const CandidateSweep& baseline) {
  const auto base = ByPoint(baseline);
  for (SweepPoint& p : sweep.points) {
    // Clears a ratio from an earlier baseline, which would otherwise survive at points this
    // baseline lacks.
    p.ratio.reset();
    const auto it = base.find({p.length, p.offset});
    if (it == base.end()) continue;
    // A sweep that ended early has fewer rounds. With 6 against 4, the first 4 of each are paired.
    const size_t rounds = std::min(p.roundTimes.size(), it->second->roundTimes.size());
    if (rounds == 0) continue;
    p.ratio =
        RatioEstimate(std::span(p.roundTimes).first(rounds), std::span(it->second->roundTimes).first(rounds));
  }
}

RatioSummary SummariseRatios(const CandidateSweep& sweep, const CandidateSweep& baseline) {
  RatioSummary summary;
  const auto base = ByPoint(baseline);
  std::vector<std::pair<const SweepPoint*, const SweepPoint*>> pairs;
  for (const SweepPoint& p : sweep.points) {
    const auto it = base.find({p.length, p.offset});
    if (it != base.end()) pairs.emplace_back(&p, it->second);
    // A point without a stored ratio enters none of the three counts, though its pair still goes
    // into the overall ratio.
    if (!p.ratio) continue;
    switch (VerdictOf(*p.ratio)) {
      case RatioVerdict::kFaster:
        ++summary.faster;
        break;
      case RatioVerdict::kSlower:
        ++summary.slower;
        break;
      default:
        ++summary.noDifference;
    }
  }
  summary.ratio = RoundGeometricMean(pairs);
  return summary;
}

// Takes the median over the offsets within each round first, then the median of those over the
// rounds. Round medians of 6, 7 and 8 ns give 7 ns, with an interval that reflects the spread
// between rounds.
std::vector<LengthFigure> TimeByLength(const CandidateSweep& sweep) {
  std::map<int, std::vector<const SweepPoint*>> byLength;
  for (const SweepPoint& p : sweep.points) byLength[p.length].push_back(&p);
  std::vector<LengthFigure> figures;
  for (const auto& [length, points] : byLength) {
    LengthFigure figure{length, {}, false};
    size_t rounds = 0;
    for (const SweepPoint* p : points) rounds = std::max(rounds, p->roundTimes.size());
    std::vector<double> perRound;
    for (size_t r = 0; r < rounds; ++r) {
      std::vector<double> values;
      for (const SweepPoint* p : points) {
        // Points can have different numbers of rounds; a round uses the offsets that have it, and
        // at least one does.
        if (r < p->roundTimes.size()) values.push_back(p->roundTimes[r]);
      }
      perRound.push_back(Median(values));
    }
    if (!perRound.empty()) {
      figure.value = MedianEstimate(perRound);
      figure.fromRounds = true;
    } else {
      // With no round times at all, the points' own medians are used, and low and high collapse
      // onto the value because no spread is known.
      std::vector<double> values;
      for (const SweepPoint* p : points) values.push_back(p->nsPerCall);
      const double median = Median(values);
      figure.value = {median, median, median, false};
    }
    figures.push_back(figure);
  }
  return figures;
}

std::vector<LengthFigure> RatioByLength(const CandidateSweep& sweep, const CandidateSweep& baseline) {
  const auto base = ByPoint(baseline);
  std::map<int, std::vector<std::pair<const SweepPoint*, const SweepPoint*>>> byLength;
  for (const SweepPoint& p : sweep.points) {
    const auto it = base.find({p.length, p.offset});
    if (it != base.end()) byLength[p.length].emplace_back(&p, it->second);
  }
  std::vector<LengthFigure> figures;
  for (const auto& [length, pairs] : byLength) {
    // A length whose pairs share no usable round is left out. The map keeps the figures in
    // ascending length.
    if (const std::optional<Estimate> ratio = RoundGeometricMean(pairs))
      figures.push_back({length, *ratio, true});
  }
  return figures;
}

std::optional<double> LoadLimitRatio(const CandidateSweep& sweep, const CandidateSweep& limit, int length) {
  const auto at = [length](const CandidateSweep& s) -> std::optional<double> {
    for (const LengthFigure& f : TimeByLength(s))
      if (f.length == length) return f.value.value;
    return std::nullopt;
  };
  const std::optional<double> time = at(sweep), floor = at(limit);
  // No ratio if either sweep lacks the length or the limit's time is zero or NaN. Otherwise 6 ns
  // over 4 ns gives 1.5.
  if (!time || !floor || !(*floor > 0)) return std::nullopt;
  return *time / *floor;
}

std::optional<double> FloorTime(const CandidateSweep& floor) {
  std::vector<double> times;
  // Each length counts once, however many offsets it was timed at.
  for (const LengthFigure& f : TimeByLength(floor)) times.push_back(f.value.value);
  if (times.empty()) return std::nullopt;
  return Median(times);
}

}  // namespace strlenbv
