// Reading report lines back: fields, numbers, the ranking, the spreads, Clean and Align Check.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "benchmark/benchmark_lines.h"
#include "benchmark/float_text.h"
#include "benchmark/line_cleanup.h"
#include "benchmark/line_fields.h"
#include "benchmark/ranking.h"
#include "benchmark/spreads.h"
#include "platform/regional_formats.h"

namespace strlenbv {
namespace {

using Lines = std::vector<std::string>;

std::string Bench(const std::string& name, const std::string& bench) {
  return name + "\t0\t1\t2\t" + bench;
}

TEST(LineFields, CharPosAndTheFieldsOfALine) {
  EXPECT_EQ(CharPos('\t', "abc"), 0);
  EXPECT_EQ(CharPos('\t', ""), 0);
  EXPECT_EQ(CharPos('\t', "a\t"), 2);
  EXPECT_EQ(CharPos('_', "StrLen_RTL\t0"), 7);

  EXPECT_EQ(LineName("StrLen_RTL\t0\tPassed"), "StrLen_RTL");
  EXPECT_EQ(LineName("no tab"), "");
  EXPECT_EQ(LastField("StrLen_RTL\t0\t278\t318\t596"), "596");
  EXPECT_EQ(LastField("a\t"), "");
  EXPECT_EQ(LineAlignmentDigit("StrLen_X_1_c\tC"), "C");
  EXPECT_EQ(LineAlignmentDigit("StrLen_X_1_c\tFailed\t9999"), "F");
  EXPECT_EQ(LineAlignmentDigit("name\t"), "");
  EXPECT_EQ(AlgorithmStem("StrLen_QVR_IA32_10_a"), "StrLen_QVR_IA32_10");
  EXPECT_EQ(AlgorithmStem("StrLen_RTL"), "StrLen_R");
  EXPECT_EQ(AlgorithmStem("a"), "");
}

TEST(FloatText, DecimalTextWithTheUsersSeparator) {
  const struct {
    const char* text;
    const char* separator;
    bool valid;
    double value;
  } cases[] = {
      {"596", ".", true, 596},
      {"9999", ".", true, 9999},
      {" 12 ", ".", true, 12},
      {"-3", ".", true, -3},
      {"+3", ".", true, 3},
      {"1.5", ".", true, 1.5},
      {"1,5", ",", true, 1.5},
      {"1.5", ",", false, 0},
      {"1,5", ".", false, 0},
      {"2E3", ".", true, 2000},
      {".5", ".", true, 0.5},
      {"Passed", ".", false, 0},
      {"", ".", false, 0},
      {"A", ".", false, 0},
      {"1 000", ".", false, 0},
      {"inf", ".", false, 0},
      {"nan", ".", false, 0},
      {"0x10", ".", false, 0},
      {"1e", ".", false, 0},
      {"-", ".", false, 0},
      // A separator of two bytes (ps_AF's U+066B) is matched whole, not by its first byte.
      {"1\u066B5", "\u066B", true, 1.5},
      {"1\xD9"
       "5",
       "\u066B", false, 0},
      {"1.5", "\u066B", false, 0},
  };
  for (const auto& c : cases) {
    const auto value = ParseFloat(c.text, c.separator);
    EXPECT_EQ(value.has_value(), c.valid) << '"' << c.text << "\" with \"" << c.separator << '"';
    if (value && c.valid) {
      EXPECT_EQ(*value, c.value) << c.text;
    }
  }
  try {
    TextToFloat("Passed", ".");
    FAIL();
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "'Passed' is not a valid floating point value");
  }
  EXPECT_EQ(FormatFixed(1.98, 1, ","), "2,0");
  EXPECT_EQ(FormatFixed(181.0, 1, "."), "181.0");
  EXPECT_EQ(FormatFixed(2445.36, 1, "\u066B"), "2445\u066B4");
}

TEST(BenchmarkLines, FiveFieldsOrTheFailureLine) {
  EXPECT_EQ(BenchmarkLine("StrLen_QVR_IA32_1_a", '4', 278, 318), "StrLen_QVR_IA32_1_a\t4\t278\t318\t596");
  EXPECT_EQ(BenchmarkLine("X", 'C', 0, 12345678), "X\tC\t0\t12345678\t12345678");
  EXPECT_EQ(FailureLine("StrLen_RTL"), "StrLen_RTL\tFailed\t9999\t9999\t9999");
}

Lines Ranked(Lines lines, std::string_view separator = ".") {
  const std::vector<int> order = RankingOrder(lines, separator);
  ApplyOrder(order, [&](int a, int b) { std::swap(lines[a], lines[b]); });
  return lines;
}

TEST(Ranking, AscendingByTheLastFieldAndStable) {
  const Lines lines = {Bench("slow", "700"),   FailureLine("fail1"),   Bench("tie1", "300"),
                       Bench("huge", "12000"), Bench("fast", "100"),   FailureLine("fail2"),
                       Bench("tie2", "300"),   Bench("nines", "9999"), Bench("tie3", "300")};
  const Lines expected = {Bench("fast", "100"), Bench("tie1", "300"),   Bench("tie2", "300"),
                          Bench("tie3", "300"), Bench("slow", "700"),   FailureLine("fail1"),
                          FailureLine("fail2"), Bench("nines", "9999"), Bench("huge", "12000")};
  EXPECT_EQ(Ranked(lines), expected);
  EXPECT_EQ(Ranked(expected), expected) << "a ranked panel stays as it is";
  EXPECT_EQ(Ranked({Bench("b", "2,5"), Bench("a", "1,5")}, ","),
            (Lines{Bench("a", "1,5"), Bench("b", "2,5")}));
}

TEST(Ranking, ALastFieldThatIsNoNumberIsAnError) {
  const struct {
    Lines lines;
    const char* error;  // nullptr: no error
  } cases[] = {
      {{"StrLen_RTL\t0\tPassed", Bench("x", "5")}, "'Passed' is not a valid floating point value"},
      {{Bench("x", "5"), "StrLen_X_a\t0\tFailed", "StrLen_RTL\tC"},
       "'Failed' is not a valid floating point value"},
      {{Bench("x", "5"), "StrLen_X_c\tC"}, "'C' is not a valid floating point value"},
      {{"StrLen_RTL\t0\tPassed"}, nullptr},  // one line is not sorted, so not read
      {{}, nullptr},
  };
  for (const auto& c : cases) {
    if (c.error == nullptr) {
      EXPECT_EQ(Ranked(c.lines), c.lines);
      continue;
    }
    try {
      RankingOrder(c.lines, ".");
      ADD_FAILURE() << "no error, expected " << c.error;
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), c.error);
    }
  }
}

TEST(Spreads, ValuesAreTheFirstFiveCharactersAndEqualValuesDifferBy0) {
  EXPECT_EQ(SpreadValue(Bench("x", "596"), "."), 596);
  EXPECT_EQ(SpreadValue(Bench("x", "1234567"), "."), 12345);
  EXPECT_EQ(SpreadValue("x\t0\tPassed", "."), 0) << "'Passe' does not convert";
  EXPECT_EQ(SpreadValue("x\t4", "."), 4);
  EXPECT_NEAR(Spread(500, 510), 1.980198, 1e-6);
  EXPECT_EQ(Spread(510, 500), Spread(500, 510));
  // Regression: two lines reading 0 made the spread 0 / 0.
  EXPECT_EQ(Spread(0, 0), 0);
  EXPECT_EQ(Spread(500, 500), 0);
}

TEST(Spreads, RunSpreadTakesTheLastPairAmongTheLargest) {
  // Pairs (0,2) and (2,3) both differ by 10 on 505; the later one is shown.
  const Lines lines = {Bench("A", "500"), Bench("B", "100"), Bench("A", "510"), Bench("A", "500")};
  const auto pair = MaxRunSpread(lines, ".");
  ASSERT_TRUE(pair);
  EXPECT_EQ(pair->text1, "510");
  EXPECT_EQ(pair->text2, "500");
  EXPECT_EQ(pair->name1, "A");
  EXPECT_NEAR(pair->spread, 1.980198, 1e-6);

  EXPECT_FALSE(MaxRunSpread({Bench("A", "500"), Bench("B", "500")}, ".")) << "no two lines of one name";
  const auto equal = MaxRunSpread({Bench("A", "0"), Bench("A", "0")}, ".");
  ASSERT_TRUE(equal) << "an equal pair ties with the starting maximum";
  EXPECT_EQ(equal->spread, 0);
}

TEST(Spreads, AlignSpreadPairsTheCopiesOfOneAlgorithm) {
  const struct {
    const char* what;
    Lines lines;
    const char *name1, *name2;  // nullptr: no pair shown
  } cases[] = {
      {"copies of one algorithm",
       {Bench("S_IA32_1_a", "500"), Bench("S_IA32_1_c", "520")},
       "S_IA32_1_a",
       "S_IA32_1_c"},
      {"stems 1 and 10 differ", {Bench("S_IA32_1_a", "500"), Bench("S_IA32_10_a", "600")}, nullptr, nullptr},
      {"repeats of one copy count",
       {Bench("S_IA32_1_b", "500"), Bench("S_IA32_1_b", "505")},
       "S_IA32_1_b",
       "S_IA32_1_b"},
      {"only letters a to d", {Bench("S_IA32_1_a", "500"), Bench("S_IA32_1_e", "600")}, nullptr, nullptr},
      {"the reference has no copies",
       {Bench("StrLen_RTL", "500"), Bench("StrLen_RTL", "700")},
       nullptr,
       nullptr},
      {"equal pairs never qualify", {Bench("S_1_a", "500"), Bench("S_1_b", "500")}, nullptr, nullptr},
      {"both 0", {Bench("S_1_a", "0"), Bench("S_1_b", "0")}, nullptr, nullptr},
      {"ties keep the earlier pair",
       {Bench("S_1_a", "500"), Bench("S_1_b", "510"), Bench("S_1_c", "500")},
       "S_1_a",
       "S_1_b"},
  };
  for (const auto& c : cases) {
    const auto pair = MaxAlignSpread(c.lines, ".");
    ASSERT_EQ(pair.has_value(), c.name1 != nullptr) << c.what;
    if (!pair) continue;
    EXPECT_EQ(pair->name1, c.name1) << c.what;
    EXPECT_EQ(pair->name2, c.name2) << c.what;
  }
}

TEST(LineCleanup, DuplicateLinesAreTheLaterOnesOfEachName) {
  EXPECT_EQ(DuplicateLines({"A\t1", "B\t1", "A\t2", "C\t1", "B\t2"}), (std::vector<int>{2, 4}));
  EXPECT_EQ(DuplicateLines({"A\t1"}), std::vector<int>{});
  EXPECT_EQ(DuplicateLines({"A\t1", "a\t1", "A \t1"}), std::vector<int>{}) << "names compare exactly";
}

TEST(LineCleanup, AlignCheckFindsTwoCopiesOfOneStemAtOneAlignment) {
  const struct {
    const char* what;
    Lines lines;
    const char* shared;  // nullptr: none
  } cases[] = {
      {"four alignments", {"S_1_a\t0", "S_1_b\t4", "S_1_c\t8", "S_1_d\tC", "StrLen_RTL\t0"}, nullptr},
      {"two copies at 4", {"S_1_a\t0", "S_1_b\t4", "S_1_c\t4", "S_1_d\tC"}, "S_1"},
      {"the reference twice", {"StrLen_RTL\t0", "S_1_a\t0", "StrLen_RTL\t0"}, "StrLen_R"},
      {"no underscore: the whole name", {"Alpha\t0", "Alpha\t0"}, "Alpha"},
      {"no underscore: not shortened", {"Alpha1\t0", "Alpha2\t0"}, nullptr},
      {"a failure line's F is a digit like any", {"S_1_a\tFailed\t9999", "S_1_b\tFailed\t9999"}, "S_1"},
      {"empty digits never match", {"S_1_a\t", "S_1_b\t"}, nullptr},
      // The first four lines of a stem from line 0 on are 0 4 8 C; line 1 then sees 4 8 C 4.
      {"from each line on, four", {"S_1_a\t0", "S_1_b\t4", "S_1_c\t8", "S_1_d\tC", "S_1_b\t4"}, "S_1"},
      {"the fifth is not kept", {"S_1_a\t0", "S_1_b\t4", "S_1_c\t8", "S_1_d\tC", "S_1_a\t0"}, nullptr},
      {"stem of the first line found", {"T_1_a\t0", "S_1_a\t4", "S_1_b\t4", "T_1_b\t0"}, "T_1"},
  };
  for (const auto& c : cases) {
    const auto shared = SharedAlignment(c.lines);
    ASSERT_EQ(shared.has_value(), c.shared != nullptr) << c.what;
    if (shared) {
      EXPECT_EQ(*shared, c.shared) << c.what;
    }
  }
}

}  // namespace
}  // namespace strlenbv
