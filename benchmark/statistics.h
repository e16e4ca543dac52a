// How sure a timing is: the median of rounds with a distribution-free confidence interval, paired
// ratios to a baseline, and the rank test that decides whether two sets of times differ.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace strlenbv {

constexpr double kConfidence = 0.95;

// A figure and its confidence interval; low <= value <= high.
struct Estimate {
  double value = 0;
  double low = 0;
  double high = 0;
  // True when the interval's coverage is below kConfidence because there were too few values (fewer
  // than six: then the interval is the whole range of the values).
  bool shortOfConfidence = false;

  bool Holds(double x) const { return low <= x && x <= high; }
  // Half the interval's width relative to the value, in percent (0 when the value is 0).
  double HalfWidthPercent() const;
};

// The median of `values` (the mean of the middle two for an even count); `values` must not be empty.
double Median(std::span<const double> values);

// The median with the order-statistic interval: the k-th smallest and k-th largest values, k the
// largest rank whose binomial(n, 1/2) tail stays within (1 - kConfidence) / 2 on each side. It needs
// no assumption about the times' distribution. `values` must not be empty.
Estimate MedianEstimate(std::span<const double> values);

// The ratio of each round's `candidate` time to the same round's `baseline` time, and their median
// with its interval. The spans are paired by index and of one length; a baseline time of 0 gives an
// infinite ratio.
std::vector<double> PairedRatios(std::span<const double> candidate, std::span<const double> baseline);
Estimate RatioEstimate(std::span<const double> candidate, std::span<const double> baseline);

// The two-sided p-value of the Mann-Whitney U test that `a` and `b` come from one distribution: exact
// for small samples without ties, otherwise the normal approximation with the tie correction and
// the continuity correction. 1 when either side is empty.
double MannWhitneyP(std::span<const double> a, std::span<const double> b);

// The one rule for "this changed": the rank test at p < 0.05 and a change of the medians larger than
// `thresholdPercent` (|after / before - 1| * 100 > threshold).
constexpr double kSignificanceLevel = 0.05;
struct ChangeVerdict {
  double changePercent = 0;  // of the medians, after against before
  double p = 1;
  bool significant = false;  // p < kSignificanceLevel
  bool changed = false;      // significant and beyond the threshold
};
ChangeVerdict JudgeChange(std::span<const double> before, std::span<const double> after,
                          double thresholdPercent);

// "12.41 ns ±0.8 %": the value with `decimals` decimals, `unit` and the half width of its interval.
std::string EstimateText(const Estimate& estimate, int decimals, const std::string& unit);
// "0.93× [0.91, 0.95]".
std::string RatioText(const Estimate& ratio);

// The seeded shuffle of 0..count-1 that orders a round; the same seed and round give the same order on
// every platform (a plain 64-bit generator, not std::shuffle, whose order the library may change).
std::vector<int> RoundOrder(int count, uint64_t seed, int round);

}  // namespace strlenbv
