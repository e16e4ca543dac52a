// What a sweep's rounds say: each point's ratio to a baseline, a candidate's summary against it, and
// the figure per length that the charts draw.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "benchmark/statistics.h"
#include "benchmark/sweep.h"

namespace strlenbv {

// Faster when the whole interval lies below 1, slower when above, otherwise no difference shown.
enum class RatioVerdict { kFaster, kSlower, kNoDifference };
RatioVerdict VerdictOf(const Estimate& ratio);
std::string VerdictName(RatioVerdict verdict);  // "faster", "slower", "no difference shown"
// "0.930× [0.910, 0.950] faster than StrLen_LIBC", "... no difference shown against StrLen_LIBC".
std::string RatioSentence(const Estimate& ratio, const std::string& baseline);

// Gives every point of `sweep` that the baseline has too the ratio of their round times, paired by
// round (RatioEstimate over the rounds both measured); other points get none.
void SetRatios(CandidateSweep& sweep, const CandidateSweep& baseline);

// A candidate against the baseline over the whole sweep: per round the geometric mean over the points
// of that round's ratios, and the median of those with its interval (none without common rounds);
// then how many points' own ratios are faster, slower or show no difference.
struct RatioSummary {
  std::optional<Estimate> ratio;
  int faster = 0, slower = 0, noDifference = 0;
};
RatioSummary SummariseRatios(const CandidateSweep& sweep, const CandidateSweep& baseline);

// One figure per length, lengths ascending. With round times: per round the median over the offsets
// (of the times, or the geometric mean of the ratios to the baseline), then the median of the rounds
// with its interval. Without them (a document of one value per point): the median over the offsets,
// its interval unknown (fromRounds false, low = high = value).
struct LengthFigure {
  int length = 0;
  Estimate value;
  bool fromRounds = false;
};
std::vector<LengthFigure> TimeByLength(const CandidateSweep& sweep);
std::vector<LengthFigure> RatioByLength(const CandidateSweep& sweep, const CandidateSweep& baseline);

// The lengths at which a sweep gives each candidate's ratio to the load limit, where it has them.
constexpr int kLoadLimitLengths[] = {64, 256, 1024, 4096};

// The candidate's time per call at `length` over the load limit's (each TimeByLength's figure); none when
// either lacks the length.
std::optional<double> LoadLimitRatio(const CandidateSweep& sweep, const CandidateSweep& limit, int length);

// The harness floor's one figure: the median over the lengths of its time per call at each
// (TimeByLength); none for a sweep without points.
std::optional<double> FloorTime(const CandidateSweep& floor);

}  // namespace strlenbv
