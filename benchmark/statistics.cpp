#include "benchmark/statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace strlenbv {
namespace {

std::vector<double> Sorted(std::span<const double> values) {
  std::vector<double> sorted(values.begin(), values.end());
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

// P(B = i) for B ~ binomial(n, 1/2), in logs so that large n stays finite.
double BinomialHalfTerm(int n, int i) {
  return std::exp(std::lgamma(n + 1.0) - std::lgamma(i + 1.0) - std::lgamma(n - i + 1.0) - n * std::log(2.0));
}

// The number of arrangements of n1 + n2 distinct values in which U (pairs with the first sample's value
// below the second's) takes each value, as probabilities: the exact null distribution.
std::vector<double> ExactUDistribution(int n1, int n2) {
  const int maxU = n1 * n2;
  // ways[i][j] over u for samples of i and j: ways(i, j, u) = ways(i - 1, j, u - j) + ways(i, j - 1, u).
  std::vector<std::vector<std::vector<double>>> ways(
      static_cast<size_t>(n1) + 1, std::vector<std::vector<double>>(static_cast<size_t>(n2) + 1));
  for (int i = 0; i <= n1; ++i) {
    for (int j = 0; j <= n2; ++j) {
      std::vector<double>& w = ways[i][j];
      w.assign(static_cast<size_t>(i * j) + 1, 0.0);
      if (i == 0 || j == 0) {
        w[0] = 1;
        continue;
      }
      const std::vector<double>& left = ways[i - 1][j];
      const std::vector<double>& down = ways[i][j - 1];
      for (size_t u = 0; u < w.size(); ++u) {
        if (u >= static_cast<size_t>(j) && u - j < left.size()) w[u] += left[u - j];
        if (u < down.size()) w[u] += down[u];
      }
    }
  }
  std::vector<double> p = ways[n1][n2];
  double total = 0;
  for (double v : p) total += v;
  for (double& v : p) v /= total;
  (void)maxU;
  return p;
}

constexpr int kExactLimit = 900;  // n1 * n2 up to which the exact distribution is used

}  // namespace

double Estimate::HalfWidthPercent() const {
  if (value == 0 || !std::isfinite(value)) return 0;
  return (high - low) / 2 / std::fabs(value) * 100;
}

double Median(std::span<const double> values) {
  const std::vector<double> sorted = Sorted(values);
  const size_t n = sorted.size();
  return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

Estimate MedianEstimate(std::span<const double> values) {
  const std::vector<double> sorted = Sorted(values);
  const int n = static_cast<int>(sorted.size());
  Estimate e;
  e.value = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  const double tail = (1 - kConfidence) / 2;
  int k = 0;  // 1-based rank of the lower bound; 0 when no rank gives the confidence
  // P(B <= k) for B ~ binomial(n, 1/2), summed on as k grows rather than anew for each k, so that a
  // median of a thousand values does not cost millions of lgamma calls.
  double cdf = BinomialHalfTerm(n, 0);
  while (k + 1 <= n / 2 && cdf <= tail) {
    ++k;
    cdf += BinomialHalfTerm(n, k);
  }
  if (k == 0) {
    e.shortOfConfidence = true;
    k = 1;
  }
  e.low = sorted[k - 1];
  e.high = sorted[n - k];
  return e;
}

std::vector<double> PairedRatios(std::span<const double> candidate, std::span<const double> baseline) {
  std::vector<double> ratios;
  const size_t n = std::min(candidate.size(), baseline.size());
  ratios.reserve(n);
  for (size_t i = 0; i < n; ++i)
    ratios.push_back(baseline[i] == 0 ? std::numeric_limits<double>::infinity() : candidate[i] / baseline[i]);
  return ratios;
}

Estimate RatioEstimate(std::span<const double> candidate, std::span<const double> baseline) {
  const std::vector<double> ratios = PairedRatios(candidate, baseline);
  return MedianEstimate(ratios);
}

double MannWhitneyP(std::span<const double> a, std::span<const double> b) {
  const int n1 = static_cast<int>(a.size()), n2 = static_cast<int>(b.size());
  if (n1 == 0 || n2 == 0) return 1;
  // Ranks of the pooled values, ties given their mean rank.
  std::vector<std::pair<double, int>> pooled;
  pooled.reserve(a.size() + b.size());
  for (double v : a) pooled.emplace_back(v, 0);
  for (double v : b) pooled.emplace_back(v, 1);
  std::sort(pooled.begin(), pooled.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  const double n = n1 + n2;
  double rankSumA = 0, tieTerm = 0;
  bool ties = false;
  for (size_t i = 0; i < pooled.size();) {
    size_t j = i;
    while (j < pooled.size() && pooled[j].first == pooled[i].first) ++j;
    const double t = static_cast<double>(j - i);
    if (t > 1) {
      ties = true;
      tieTerm += t * t * t - t;
    }
    const double rank = (static_cast<double>(i + 1) + static_cast<double>(j)) / 2;
    for (size_t k = i; k < j; ++k)
      if (pooled[k].second == 0) rankSumA += rank;
    i = j;
  }
  const double u = rankSumA - n1 * (n1 + 1.0) / 2;  // pairs in which a's value is above b's
  if (!ties && n1 * n2 <= kExactLimit) {
    const std::vector<double> p = ExactUDistribution(n1, n2);
    const auto ui = static_cast<size_t>(std::llround(u));
    double below = 0, above = 0;
    for (size_t k = 0; k < p.size(); ++k) {
      if (k <= ui) below += p[k];
      if (k >= ui) above += p[k];
    }
    return std::min(1.0, 2 * std::min(below, above));
  }
  const double mean = n1 * n2 / 2.0;
  const double variance = n1 * n2 / 12.0 * ((n + 1) - tieTerm / (n * (n - 1)));
  if (variance <= 0) return 1;
  const double z = std::max(0.0, std::fabs(u - mean) - 0.5) / std::sqrt(variance);
  return std::min(1.0, std::erfc(z / std::sqrt(2.0)));
}

ChangeVerdict JudgeChange(std::span<const double> before, std::span<const double> after,
                          double thresholdPercent) {
  ChangeVerdict v;
  if (before.empty() || after.empty()) return v;
  const double b = Median(before), a = Median(after);
  v.changePercent = b == 0 ? (a == 0 ? 0 : std::numeric_limits<double>::infinity()) : (a / b - 1) * 100;
  v.p = MannWhitneyP(before, after);
  v.significant = v.p < kSignificanceLevel;
  v.changed = v.significant && std::fabs(v.changePercent) > thresholdPercent;
  return v;
}

std::string EstimateText(const Estimate& estimate, int decimals, const std::string& unit) {
  char text[96];
  std::snprintf(text, sizeof text, "%.*f%s%s ±%.1f %%", decimals, estimate.value, unit.empty() ? "" : " ",
                unit.c_str(), estimate.HalfWidthPercent());
  return text;
}

std::string RatioText(const Estimate& ratio) {
  char text[96];
  std::snprintf(text, sizeof text, "%.3f× [%.3f, %.3f]", ratio.value, ratio.low, ratio.high);
  return text;
}

std::vector<int> RoundOrder(int count, uint64_t seed, int round) {
  uint64_t state = seed ^ (0x9E3779B97F4A7C15ull * (static_cast<uint64_t>(round) + 1));
  const auto next = [&state] {  // splitmix64
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  };
  std::vector<int> order(static_cast<size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) order[i] = i;
  for (int i = count - 1; i > 0; --i) {
    const auto j = static_cast<int>(next() % static_cast<uint64_t>(i + 1));
    std::swap(order[i], order[j]);
  }
  return order;
}

}  // namespace strlenbv
