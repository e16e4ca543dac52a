// Axis ticks, text escaping and the alignment copies' grouping that the charts are drawn from.
#include <gtest/gtest.h>

#include "report/result_charts.h"
#include "report/svg_chart.h"
#include "report/svg_writer.h"
#include "report/sweep_charts.h"

namespace strlenbv {
namespace {

TEST(NiceTicks, RoundStepsThatCoverTheRange) {
  const struct {
    double low, high;
    int count;
    double first, last, step;
    int decimals;
  } cases[] = {
      {0, 256, 8, 0, 300, 50, 0},  // the last tick lies past the range's end, not before it
      {0, 250, 8, 0, 250, 50, 0},      {0, 0.37, 5, 0, 0.4, 0.1, 1},
      {3, 17, 6, 0, 20, 5, 0},         {0, 0, 6, 0, 1, 0.2, 1},  // an empty range is widened, not divided by
      {0, 9999, 6, 0, 10000, 2000, 0}, {12.6, 13.1, 5, 12.6, 13.1, 0.1, 1},
  };
  for (const auto& c : cases) {
    const svg::Ticks t = svg::NiceTicks(c.low, c.high, c.count);
    ASSERT_FALSE(t.values.empty());
    EXPECT_NEAR(t.values.front(), c.first, 1e-9) << c.low << ".." << c.high;
    EXPECT_NEAR(t.values.back(), c.last, 1e-9) << c.low << ".." << c.high;
    EXPECT_DOUBLE_EQ(t.step, c.step) << c.low << ".." << c.high;
    EXPECT_EQ(t.decimals, c.decimals) << c.low << ".." << c.high;
  }
  EXPECT_EQ(svg::TickLabel(0.30000000000000004, 1), "0.3");
  EXPECT_EQ(svg::TickLabel(-0.0, 0), "0");
}

TEST(SvgText, MarkupControlAndBidiCharactersAndStrayBytesAreEscaped) {
  const struct {
    const char* text;
    const char* escaped;
  } cases[] = {
      {"a<b>&\"c'\x01", "a&lt;b&gt;&amp;&quot;c&#39;\\u0001"},
      {"tab\tnew\nline\x7F", "tab\\u0009new\\u000Aline\\u007F"},
      {"\xE2\x80\xAE"
       "evil\xE2\x81\xA6x",
       "\\u202Eevil\\u2066x"},                                   // right-to-left override, isolate
      {"\xC2\x85\xEF\xBF\xBE", "\\u0085\\uFFFE"},                // C1 control, non-character
      {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},  // UTF-8 stays
      {"\xFF\xC3(\xED\xA0\x80\xC0\xAF",
       "\\xFF\\xC3(\\xED\\xA0\\x80\\xC0\\xAF"},  // stray, surrogate, overlong
  };
  for (const auto& c : cases) EXPECT_EQ(svg::Escape(c.text), c.escaped) << c.text;
}

TEST(SvgText, LongLabelsAreCutBetweenCharacters) {
  // 26 two-byte characters, then five three-byte ones: the cut keeps 27 whole characters.
  std::string name;
  for (int i = 0; i < 26; ++i) name += "\xC3\xA9";
  for (int i = 0; i < 5; ++i) name += "\xE2\x82\xAC";
  const std::string cut = svg::ShortLabel(name);
  EXPECT_EQ(cut, name.substr(0, 52 + 3) + "...");
  EXPECT_EQ(svg::ShortLabel("StrLen_short"), "StrLen_short");
  const std::string thirty(30, 'x');
  EXPECT_EQ(svg::ShortLabel(thirty), thirty);
  EXPECT_EQ(svg::ShortLabel(thirty + "\xFF"), std::string(27, 'x') + "...");
}

TEST(CopyGroups, EachCopyCountsWithItsBestTimedEntryAndTheSpreadIsTheLargestPair) {
  const std::vector<TimedEntry> entries = {
      {"StrLen_RTL", '0', false, 100, 100},   {"StrLen_X_1_a", '0', false, 250, 250},
      {"StrLen_X_1_b", '4', false, 260, 250}, {"StrLen_X_1_a", '0', false, 240, 250},  // a better run of _a
      {"StrLen_X_1_c", '8', true, 0, 0},      {"StrLen_X_10_a", '0', false, 100, 100},
      {"StrLen_X_1_d", 'C', false, 250, 256},
  };
  const std::vector<CopyGroup> groups = CopyGroups(entries);
  ASSERT_EQ(groups.size(), 2u);  // StrLen_RTL is no copy; StrLen_X_10 is an algorithm of its own
  EXPECT_EQ(groups[0].stem, "StrLen_X_1");
  ASSERT_EQ(groups[0].copies.size(), 4u);
  EXPECT_EQ(groups[0].copies[0].Bench(), 490);
  EXPECT_TRUE(groups[0].copies[2].failed);
  // 490 against 510: 100 * 20 / 500; the failed copy takes no part.
  EXPECT_DOUBLE_EQ(groups[0].spread, 4.0);
  EXPECT_EQ(groups[1].stem, "StrLen_X_10");
  EXPECT_EQ(groups[1].spread, 0);
}

TEST(SweepCharts, HeatMapsShareOneScaleAndLineChartsTurnLogOrBarsAsTheDataNeeds) {
  SweepSettings settings;
  settings.lengthLast = 64;
  settings.lengthStep = 64;
  settings.offsetLast = 0;
  const std::vector<CandidateSweep> sweeps = {
      {"Fast", '0', {{0, 0, 1.0}, {64, 0, 4.0}}, false, {}},
      {"Slow", '0', {{0, 0, 2.0}, {64, 0, 40.0}}, false, {}},
  };
  const std::vector<svg::HeatMap> maps = SweepHeatMaps(sweeps, {settings, settings}, "machine");
  ASSERT_EQ(maps.size(), 2u);
  for (const svg::HeatMap& map : maps) {
    ASSERT_TRUE(map.scale);
    EXPECT_EQ(*map.scale, std::make_pair(1.0, 40.0));
  }
  EXPECT_EQ(maps[1].tips[0][1], "length 64, offset 0: 40.000 ns");

  // 1 to 40 ns spans more than ten times: a log axis; 1 to 4 does not.
  const std::string wide = svg::Render(SweepLengthChart(sweeps, settings, "machine"), true);
  EXPECT_NE(wide.find("(log scale)"), std::string::npos);
  const std::string narrow = svg::Render(SweepLengthChart({sweeps[0]}, settings, "machine", 0.5), true);
  EXPECT_EQ(narrow.find("(log scale)"), std::string::npos);
  EXPECT_NE(narrow.find("harness floor"), std::string::npos);
  EXPECT_NE(narrow.find("<title>Fast, length 64: 4.000 ns</title>"), std::string::npos);

  settings.lengthFirst = 64;
  const std::vector<CandidateSweep> oneLength = {{"Fast", '0', {{64, 0, 4.0}}, false, {}}};
  const std::string bars = svg::Render(SweepLengthChart(oneLength, settings, "machine"), true);
  EXPECT_EQ(bars.find("<polyline"), std::string::npos);
  EXPECT_NE(bars.find("<title>Fast, length 64: 4.000 ns</title></rect>"), std::string::npos);
}

TEST(CopiesChart, ALoneTimedCopyHasNoSpread) {
  const std::vector<TimedEntry> entries = {
      {"StrLen_X_1_a", '0', false, 250, 250},
      {"StrLen_X_1_b", '4', true, 0, 0},  // one copy timed
      {"StrLen_Y_1_a", '0', false, 250, 250},
      {"StrLen_Y_1_b", '4', false, 250, 260},
  };
  const svg::BarChart chart = CopiesChart(entries, "machine");
  ASSERT_EQ(chart.bars.size(), 5u);  // a gap between the groups
  EXPECT_NE(chart.bars[0].note.find("spread –"), std::string::npos) << chart.bars[0].note;
  EXPECT_NE(chart.bars[3].note.find("spread 2.0 %"), std::string::npos) << chart.bars[3].note;
  EXPECT_NE(chart.bars[0].colour, chart.bars[3].colour);
}

}  // namespace
}  // namespace strlenbv
