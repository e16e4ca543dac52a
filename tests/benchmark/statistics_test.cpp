// The statistics behind every uncertain figure: known intervals, known p-values, seeded orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "benchmark/statistics.h"

namespace strlenbv {
namespace {

std::vector<double> OneTo(int n) {
  std::vector<double> v;
  for (int i = 1; i <= n; ++i) v.push_back(i);
  return v;
}

TEST(Statistics, MedianIntervalUsesTheBinomialOrderStatistics) {
  // Ranks of the 95 % interval for the median: n=6 -> 1..6, n=10 -> 2..9, n=20 -> 6..15, n=50 -> 18..33.
  struct Case {
    int n, low, high;
  };
  for (const Case c : {Case{6, 1, 6}, Case{10, 2, 9}, Case{20, 6, 15}, Case{50, 18, 33}}) {
    std::vector<double> v = OneTo(c.n);
    std::reverse(v.begin(), v.end());  // order of arrival must not matter
    const Estimate e = MedianEstimate(v);
    EXPECT_EQ(e.low, c.low) << c.n;
    EXPECT_EQ(e.high, c.high) << c.n;
    EXPECT_DOUBLE_EQ(e.value, (c.n + 1) / 2.0) << c.n;
    EXPECT_FALSE(e.shortOfConfidence) << c.n;
  }
}

TEST(Statistics, FewerThanSixValuesCannotReachTheConfidence) {
  const std::vector<double> v{3, 1, 2};
  const Estimate e = MedianEstimate(v);
  EXPECT_TRUE(e.shortOfConfidence);
  EXPECT_EQ(e.low, 1);
  EXPECT_EQ(e.high, 3);
  EXPECT_EQ(e.value, 2);
}

TEST(Statistics, RatiosArePairedByRound) {
  // Round-to-round drift hits both alike: the paired ratio is exact although the times vary by 2x.
  const std::vector<double> base{10, 20, 15, 12, 18, 11, 14};
  std::vector<double> cand;
  for (double b : base) cand.push_back(b * 0.9);
  const Estimate r = RatioEstimate(cand, base);
  EXPECT_NEAR(r.value, 0.9, 1e-12);
  EXPECT_NEAR(r.low, 0.9, 1e-12);
  EXPECT_NEAR(r.high, 0.9, 1e-12);
  EXPECT_FALSE(r.Holds(1.0));
}

TEST(Statistics, MannWhitneyMatchesKnownValues) {
  // Fully separated samples of 5 and 5: p = 2 / C(10, 5) = 2 / 252.
  EXPECT_NEAR(MannWhitneyP(OneTo(5), std::vector<double>{6, 7, 8, 9, 10}), 2.0 / 252, 1e-12);
  // Interleaved samples: no evidence.
  EXPECT_NEAR(MannWhitneyP(std::vector<double>{1, 3, 5, 7}, std::vector<double>{2, 4, 6, 8}), 48.0 / 70,
              1e-9);
  // Identical samples (all ties): p = 1.
  EXPECT_DOUBLE_EQ(MannWhitneyP(std::vector<double>{2, 2, 2}, std::vector<double>{2, 2, 2}), 1.0);
  // Large separated samples take the normal approximation and are far below 0.05.
  std::vector<double> a = OneTo(40), b;
  for (double x : a) b.push_back(x + 40);
  EXPECT_LT(MannWhitneyP(a, b), 1e-10);
  EXPECT_DOUBLE_EQ(MannWhitneyP({}, b), 1.0);
}

TEST(Statistics, AChangeNeedsSignificanceAndTheThreshold) {
  const std::vector<double> before{10.0, 10.1, 9.9, 10.05, 9.95, 10.02, 9.98};
  std::vector<double> slower, same, tiny;
  for (double x : before) {
    slower.push_back(x * 1.05);
    same.push_back(x);
    tiny.push_back(x * 1.002 + 0.3);  // significant, but about 3 %
  }
  const ChangeVerdict s = JudgeChange(before, slower, 1.0);
  EXPECT_TRUE(s.changed);
  EXPECT_NEAR(s.changePercent, 5.0, 1e-9);
  EXPECT_FALSE(JudgeChange(before, same, 0.0).changed);
  const ChangeVerdict t = JudgeChange(before, tiny, 4.0);
  EXPECT_TRUE(t.significant);
  EXPECT_FALSE(t.changed);
}

TEST(Statistics, RoundOrdersAreSeededPermutations) {
  const std::vector<int> a = RoundOrder(20, 42, 3);
  EXPECT_EQ(a, RoundOrder(20, 42, 3));
  EXPECT_NE(a, RoundOrder(20, 42, 4));
  EXPECT_NE(a, RoundOrder(20, 43, 3));
  std::vector<int> sorted = a;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < 20; ++i) EXPECT_EQ(sorted[i], i);
  EXPECT_TRUE(RoundOrder(0, 1, 0).empty());
}

TEST(Statistics, Texts) {
  EXPECT_EQ(EstimateText({12.41, 12.31, 12.51}, 2, "ns"), "12.41 ns ±0.8 %");
  EXPECT_EQ(RatioText({0.93, 0.91, 0.95}), "0.930× [0.910, 0.950]");
}

}  // namespace
}  // namespace strlenbv
