// A sweep's ratios to a baseline, paired by round, their summary and the figures per length.
#include <gtest/gtest.h>

#include <cmath>

#include "benchmark/sweep_analysis.h"

namespace strlenbv {
namespace {

SweepPoint Point(int length, int offset, std::vector<double> rounds) {
  SweepPoint p{length, offset, Median(rounds)};
  p.roundTimes = std::move(rounds);
  return p;
}

CandidateSweep Sweep(std::vector<SweepPoint> points) {
  CandidateSweep s;
  s.points = std::move(points);
  return s;
}

TEST(SweepRatios, EachPointIsPairedRoundByRoundWithTheBaselinesSamePoint) {
  const CandidateSweep baseline = Sweep({Point(0, 0, {1, 2, 3, 4, 5, 6}), Point(0, 1, {10, 10, 10})});
  CandidateSweep sweep = Sweep({
      Point(0, 0, {2, 4, 6, 8, 10, 12}),  // twice the baseline in every round, though the rounds vary 6x
      Point(0, 1, {5, 20}),               // a failed candidate's two rounds against the baseline's first two
      Point(1, 0, {3}),                   // a point the baseline lacks
  });
  SetRatios(sweep, baseline);
  ASSERT_TRUE(sweep.points[0].ratio);
  EXPECT_DOUBLE_EQ(sweep.points[0].ratio->value, 2);
  EXPECT_DOUBLE_EQ(sweep.points[0].ratio->low, 2);
  EXPECT_DOUBLE_EQ(sweep.points[0].ratio->high, 2);
  ASSERT_TRUE(sweep.points[1].ratio);
  EXPECT_DOUBLE_EQ(sweep.points[1].ratio->value, 1.25);
  EXPECT_DOUBLE_EQ(sweep.points[1].ratio->low, 0.5);
  EXPECT_DOUBLE_EQ(sweep.points[1].ratio->high, 2);
  EXPECT_FALSE(sweep.points[2].ratio);

  const RatioSummary summary = SummariseRatios(sweep, baseline);
  // Per round the geometric mean of the pairs that have it: sqrt(2 * 0.5), sqrt(2 * 2), then 2 alone.
  ASSERT_TRUE(summary.ratio);
  EXPECT_DOUBLE_EQ(summary.ratio->value, 2);
  EXPECT_DOUBLE_EQ(summary.ratio->low, 1);
  EXPECT_DOUBLE_EQ(summary.ratio->high, 2);
  EXPECT_EQ(summary.slower, 1);
  EXPECT_EQ(summary.noDifference, 1);
  EXPECT_EQ(summary.faster, 0);
  EXPECT_FALSE(SummariseRatios(Sweep({Point(5, 5, {1})}), baseline).ratio);
}

TEST(SweepRatios, TheVerdictComesFromTheWholeInterval) {
  EXPECT_EQ(RatioSentence({0.93, 0.91, 0.95}, "StrLen_LIBC"),
            "0.930× [0.910, 0.950] faster than StrLen_LIBC");
  EXPECT_EQ(RatioSentence({1.07, 1.05, 1.09}, "B"), "1.070× [1.050, 1.090] slower than B");
  EXPECT_EQ(RatioSentence({0.99, 0.97, 1.0}, "B"), "0.990× [0.970, 1.000] no difference shown against B");
}

TEST(SweepFigures, PerLengthTheRoundsMedianOverOffsetsOrTheRatiosGeometricMean) {
  const CandidateSweep baseline =
      Sweep({Point(0, 0, {1, 1, 1}), Point(0, 1, {1, 1, 1}), Point(0, 2, {1, 1, 1}), Point(8, 0, {4, 4, 4})});
  const CandidateSweep sweep =
      Sweep({Point(0, 0, {1, 2, 3}), Point(0, 1, {5, 4, 9}), Point(0, 2, {2, 8, 1}), Point(8, 0, {2, 2, 8})});
  // Round medians over the offsets at length 0: 2, 4, 3.
  const std::vector<LengthFigure> times = TimeByLength(sweep);
  ASSERT_EQ(times.size(), 2u);
  EXPECT_EQ(times[0].length, 0);
  EXPECT_TRUE(times[0].fromRounds);
  EXPECT_DOUBLE_EQ(times[0].value.value, 3);
  EXPECT_DOUBLE_EQ(times[0].value.low, 2);
  EXPECT_DOUBLE_EQ(times[0].value.high, 4);
  EXPECT_DOUBLE_EQ(times[1].value.value, 2);

  // Round geometric means at length 0: cbrt(10), cbrt(64) = 4, cbrt(27) = 3.
  const std::vector<LengthFigure> ratios = RatioByLength(sweep, baseline);
  ASSERT_EQ(ratios.size(), 2u);
  EXPECT_NEAR(ratios[0].value.value, 3, 1e-12);
  EXPECT_NEAR(ratios[0].value.low, std::cbrt(10.0), 1e-12);
  EXPECT_NEAR(ratios[0].value.high, 4, 1e-12);
  EXPECT_NEAR(ratios[1].value.value, 0.5, 1e-12);

  // A document of one value per point: the median over the offsets, no interval.
  CandidateSweep plain = Sweep({{3, 0, 7.0}, {3, 1, 1.0}, {3, 2, 2.0}});
  const std::vector<LengthFigure> flat = TimeByLength(plain);
  ASSERT_EQ(flat.size(), 1u);
  EXPECT_FALSE(flat[0].fromRounds);
  EXPECT_DOUBLE_EQ(flat[0].value.value, 2);
  EXPECT_TRUE(RatioByLength(plain, baseline).empty());
}

}  // namespace
}  // namespace strlenbv
