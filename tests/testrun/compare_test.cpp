#include "testrun/compare.h"

#include <gtest/gtest.h>

#include "buildtools/cp866.h"
#include "platform/errors.h"
#include "tests/support/test_support.h"

namespace testrun {
namespace {

constexpr auto L = CompareMode::Lines;
constexpr auto E = CompareMode::Exact;
constexpr auto W = CompareMode::Words;
constexpr auto N = CompareMode::Numbers;

struct Case {
  const char* name;
  CompareMode mode;
  std::string expected;
  std::string actual;
  bool equal;
  std::size_t line = 0;  // the first differing line (expected side)
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CompareTable : public ::testing::TestWithParam<Case> {};

TEST_P(CompareTable, Verdict) {
  const Case& c = GetParam();
  const Difference d = CompareTexts(c.expected, c.actual, {c.mode, 1e-6});
  EXPECT_EQ(d.equal, c.equal) << c.name;
  if (!c.equal) {
    EXPECT_EQ(d.expectedLineNumber, c.line) << c.name;
  }
}

// Cyrillic as the program prints it: CP866 bytes decoded as the console shows them.
const std::string kPrivet = DecodeCp866("\x8f\xe0\xa8\xa2\xa5\xe2");  // "Привет"

INSTANTIATE_TEST_SUITE_P(
    Modes, CompareTable,
    ::testing::Values(Case{"same", L, "1 2\n3\n", "1 2\n3\n", true},
                      Case{"trailing spaces", L, "1 2\n3\n", "1 2   \n3\t\n", true},
                      Case{"trailing spaces exact", E, "1 2\n3\n", "1 2 \n3\n", false, 1},
                      Case{"leading space counts", L, "1 2\n", " 1 2\n", false, 1},
                      Case{"inner space counts", L, "1 2\n", "1  2\n", false, 1},
                      Case{"crlf", L, "a\r\nb\r\n", "a\nb\n", true},
                      Case{"crlf exact", E, "a\r\nb\r\n", "a\nb\n", true},
                      Case{"trailing empty lines", L, "a\nb\n", "a\nb\n\n\n  \n", true},
                      Case{"trailing empty lines exact", E, "a\nb\n", "a\nb\n\n", false, 4},
                      Case{"inner empty line counts", L, "a\nb\n", "a\n\nb\n", false, 2},
                      Case{"missing final break", L, "a\nb\n", "a\nb", true},
                      Case{"missing final break exact", E, "a\nb\r\n", "a\nb", false, 3},
                      Case{"output too short", L, "a\nb\nc\n", "a\nb\n", false, 3},
                      Case{"output too long", L, "a\n", "a\nb\n", false, 2},
                      Case{"output too long after blank lines", L, "a\n", "a\n\n \nb\n", false, 4},
                      Case{"expected longer after blank lines", L, "a\n\n\nb\n", "a\n\n", false, 4},
                      Case{"empty both", L, "", "\n\n", true},
                      Case{"second line differs", L, "1\n2\n3\n", "1\n5\n3\n", false, 2},
                      Case{"cyrillic", L, "Привет\n", kPrivet + "\r\n", true},
                      Case{"cyrillic differs", L, "Привет\n",
                           DecodeCp866("\x8f\xe0\xa8\xa2\xa5\xe2\xa0"), false, 1},
                      Case{"words across lines", W, "1 2 3\n", "1\n2\n   3", true},
                      Case{"words tabs crlf", W, "a b\r\n", "\ta\r\n\r\nb  ", true},
                      Case{"words differ", W, "1 2\n3 4\n", "1 2\n3 5\n", false, 2},
                      Case{"words missing", W, "1 2 3", "1 2", false, 1},
                      Case{"words no tolerance", W, "0.5", "0.50", false, 1},
                      Case{"numbers within", N, "0.333333\n", "0.3333333333\n", true},
                      Case{"numbers relative", N, "1000000000.0", "1000000001", true},
                      Case{"integers exact", N, "1000000000", "1000000001", false, 1},
                      Case{"numbers beyond", N, "0.3333\n", "0.3334\n", false, 1},
                      Case{"numbers forms", N, "1.5 2 -3", "1.50 +2.0 -3e0", true},
                      Case{"numbers text stays text", N, "1.5 abc", "1.5 abd", false, 1},
                      Case{"number against word", N, "nan", "nan0", false, 1},
                      Case{"number against text", N, "5", "5x", false, 1}));

TEST(Compare, ShowsBothLinesOfTheFirstDifference) {
  const Difference d = CompareTexts("x\nсумма 5\ny\n", "x\nсумма 6\ny\n", {});
  EXPECT_FALSE(d.equal);
  EXPECT_EQ(d.expectedLineNumber, 2u);
  EXPECT_EQ(d.expectedLine, "сумма 5");
  EXPECT_EQ(d.actualLine, "сумма 6");
}

TEST(Compare, AnEndedSideIsFlagged) {
  const Difference d = CompareTexts("1\n2\n", "1\n", {});
  EXPECT_EQ(d.expectedLineNumber, 2u);
  EXPECT_FALSE(d.expectedEnded);
  EXPECT_TRUE(d.actualEnded);
  EXPECT_EQ(d.expectedLine, "2");
}

TEST(Compare, WordModesGiveEachSidesLine) {
  const Difference d = CompareTexts("1 2 3\n", "1\n2\n4\n", {CompareMode::Words});
  EXPECT_EQ(d.expectedLineNumber, 1u);
  EXPECT_EQ(d.actualLineNumber, 3u);
  EXPECT_EQ(d.expectedLine, "1 2 3");
  EXPECT_EQ(d.actualLine, "4");
}

TEST(Compare, ShownLinesAreCutAndControlCharactersVisible) {
  const std::string longLine(5000, 'x');
  Difference d = CompareTexts("y\n", longLine + "\n", {});
  EXPECT_EQ(d.actualLine, std::string(kShownLineChars, 'x') + "…");
  d = CompareTexts("a\n", std::string("a\0b\x01", 4), {});
  EXPECT_EQ(d.actualLine,
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
}

// The program's output is CP866; the expected file is CP866 (as the panel writes it) or UTF-8
// (from elsewhere). Either way the verdict and the shown lines are the same.
TEST(CompareOutput, ExpectedInCp866OrUtf8JudgesTheCp866OutputAlike) {
  struct OutputCase {
    const char* name;
    CompareMode mode;
    std::string expectedUtf8;
    std::string outputUtf8;  // printed by the program in CP866
    bool equal;
    std::size_t line = 0;
    std::string shownExpected, shownActual;
  };
  const OutputCase cases[] = {
      {"same", L, "Сумма: 5\nответ\n", "Сумма: 5\r\nответ\r\n", true, 0, "", ""},
      {"trailing blanks", L, "Сумма: 5\n", "Сумма: 5  \r\n\r\n", true, 0, "", ""},
      {"cyrillic letter differs", L, "ответ\nСумма: 5\n", "ответ\nСумма: 6\n", false, 2, "Сумма: 5",
       "Сумма: 6"},
      {"case differs", E, "Да\n", "ДА\n", false, 1, "Да", "ДА"},
      {"words", W, "два  слова\n", "два\nслова", true, 0, "", ""},
      {"words differ", W, "два слова\n", "два\nслово\n", false, 1, "два слова", "слово"},
      {"numbers", N, "итог 0.333333\n", "итог 0.3333333333\n", true, 0, "", ""},
      {"numbers differ", N, "итог 1\n", "итог 2\n", false, 1, "итог 1", "итог 2"},
      {"output ended", L, "а\nб\n", "а\n", false, 2, "б", ""},
  };
  testsupport::TempDir temp("velmor-compare");
  for (const auto& c : cases) {
    const std::string output = EncodeCp866(c.outputUtf8);
    for (const bool utf8 : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (utf8 ? ", expected in UTF-8" : ", expected in CP866"));
      const std::string file = utf8 ? c.expectedUtf8 : EncodeCp866(c.expectedUtf8);
      testsupport::WriteBytes(temp.path() / "01.out", file);
      // In memory and read from the file a block at a time: the same verdict.
      for (const Difference& d : {CompareOutput(file, output, {c.mode, 1e-6}),
                                  CompareOutputFile(temp.file("01.out"), output, {c.mode, 1e-6})}) {
        EXPECT_EQ(d.equal, c.equal);
        if (c.equal) continue;
        EXPECT_EQ(d.expectedLineNumber, c.line);
        EXPECT_EQ(d.expectedLine, c.shownExpected);
        EXPECT_EQ(d.actualLine, c.shownActual);
      }
    }
  }
}

// Lines and words that cross the blocks a file is read in, and a line longer than a block: the
// file read a block at a time judges as the whole text in memory does.
TEST(CompareOutputFile, BlocksOfTheFileJoinSeamlessly) {
  testsupport::TempDir temp("velmor-compare");
  std::string text;
  for (int i = 0; text.size() < (std::size_t{5} << 20); ++i) {
    text += "строка " + std::to_string(i) + " " +
            std::string(static_cast<std::size_t>(i % 97), 'x') + "\r\n";
    if (i == 20000) text += std::string(std::size_t{3} << 20, 'y') + "\r\n";  // 3 MB in one line
  }
  const std::string cp866 = EncodeCp866(text);
  std::string changed = cp866;
  const std::size_t at = changed.size() - 1000;  // late in the last block
  changed[at] = changed[at] == '1' ? '2' : '1';
  for (const bool utf8 : {false, true}) {
    testsupport::WriteBytes(temp.path() / "01.out", utf8 ? text : cp866);
    for (CompareMode mode : {L, E, W, N}) {
      SCOPED_TRACE(std::string(ModeName(mode)) + (utf8 ? ", UTF-8" : ", CP866"));
      EXPECT_TRUE(CompareOutputFile(temp.file("01.out"), cp866, {mode, 1e-6}).equal);
      const Difference whole = CompareOutput(utf8 ? text : cp866, changed, {mode, 1e-6});
      const Difference read = CompareOutputFile(temp.file("01.out"), changed, {mode, 1e-6});
      EXPECT_FALSE(read.equal);
      EXPECT_EQ(read.expectedLineNumber, whole.expectedLineNumber);
      EXPECT_EQ(read.actualLineNumber, whole.actualLineNumber);
      EXPECT_EQ(read.expectedLine, whole.expectedLine);
      EXPECT_EQ(read.actualLine, whole.actualLine);
    }
  }
  EXPECT_THROW(CompareOutputFile(temp.file("missing.out"), "", {}), platform::FileError);
}

// A character CP866 lacks never matches the '?' a program printed in its place, and a
// byte-order mark is no part of the text.
TEST(CompareOutput, Utf8ExpectedKeepsWhatCp866Lacks) {
  EXPECT_FALSE(CompareOutput("цена 5 €\n", EncodeCp866("цена 5 ?\n"), {}).equal);
  EXPECT_TRUE(CompareOutput("\xEF\xBB\xBFитог\n", EncodeCp866("итог\r\n"), {}).equal);
}

struct NumberCase {
  const char* expected;
  const char* actual;
  double tolerance;
  bool match;
};

// "числа": integers exactly, whatever their length; the tolerance only where a point or an
// exponent says the number is a real one.
TEST(NumbersMatch, ComparisonTable) {
  const NumberCase cases[] = {
      // Integers, exactly.
      {"1000000", "1000001", 1e-6, false},
      {"1000000", "1000000", 1e-6, true},
      {"9007199254740992", "9007199254740993", 1e-6, false},
      {"123456789012345678901234567890", "123456789012345678901234567891", 1e-6, false},
      {"123456789012345678901234567890", "123456789012345678901234567890", 1e-6, true},
      {"-123456789012345678901234567890", "123456789012345678901234567890", 1e-6, false},
      {"5", "-5", 1e-6, false},
      {"5", "+5", 1e-6, true},
      {"0", "-0", 1e-6, true},
      {"7", "007", 1e-6, true},
      {"2", "3", 0.9, false},  // a large tolerance does not reach integers
      // Real numbers: absolute or relative to the expected value.
      {"0.333333", "0.3333333333", 1e-6, true},
      {"0.3333", "0.3334", 1e-6, false},
      {"1.0", "1.0000009", 1e-6, true},
      {"1.0", "1.000002", 1e-6, false},
      {"1000000.0", "1000000.9", 1e-6, true},  // relative
      {"1000000.0", "1000002", 1e-6, false},   // an integer against a real: tolerance
      {"1000000", "1000000.5", 1e-6, true},    // the same the other way round
      {"1e6", "1000000", 1e-6, true},          // an exponent makes it real
      {"1E+6", "1000000.0000001", 1e-6, true},
      {"1e20", "100000000000000000000", 1e-6, true},
      {"-2.5", "-2.5000001", 1e-6, true},
      {"-2.5", "2.5", 1e-6, false},
      {"0.0", "0.0000001", 1e-6, true},
      {"0.0", "-0.0", 1e-6, true},
      {".5", "0.5", 1e-6, true},
      {"5.", "5", 1e-6, true},
      {"1.5", "1.5", 0, true},
      {"1.5", "1.50000001", 0, false},
      // Not numbers: never equal here.
      {"nan", "nan", 1e-6, false},
      {"inf", "inf", 1e-6, false},
      {"0x10", "16", 1e-6, false},
      {"5x", "5", 1e-6, false},
      {"1e", "1", 1e-6, false},
      {"-", "-", 1e-6, false},
      {".", "0", 1e-6, false},
      {"1e400", "1e400", 1e-6, false},  // beyond double: only the same text matches (in Compare)
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumbersMatch(c.expected, c.actual, c.tolerance), c.match)
        << c.expected << " / " << c.actual << " / " << c.tolerance;
  }
}

// The whole comparison in "числа": a word that is the same text is equal before any reading.
TEST(NumbersMatch, SameTextIsEqualInTheMode) {
  const CompareOptions numbers{N, 1e-6};
  EXPECT_TRUE(CompareTexts("1e400 nan abc\n", "1e400 nan abc", numbers).equal);
  EXPECT_FALSE(CompareTexts("9007199254740993\n", "9007199254740992\n", numbers).equal);
  EXPECT_TRUE(CompareTexts("ответ 2.50\n", "ответ 2.5\n", numbers).equal);
}

TEST(Compare, ModeNamesRoundTrip) {
  for (CompareMode mode : {L, E, W, N}) EXPECT_EQ(ModeFromName(ModeName(mode)), mode);
  EXPECT_EQ(ModeFromName("nonsense"), L);
  EXPECT_EQ(ModeTitle(W), "по словам");
  EXPECT_EQ(ModeTitle(E), "точно");
}

}  // namespace
}  // namespace testrun
