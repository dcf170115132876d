// Judging finished runs and the summary line, without starting anything.
#include "testrun/verdict.h"

#include <gtest/gtest.h>

#include "platform/exit_report.h"
#include "testrun/test_runner.h"

namespace testrun {
namespace {

using platform::LimitedResult;
using platform::ProgramEnd;
using Stop = LimitedResult::Stop;

// Builds a finished run by hand; the defaults describe a program that ended by itself after
// printing 5, in 100 ms by the clock and 90 ms of processor time. cpuKnown is not set here, so it
// keeps the default of LimitedResult unless a test changes it afterwards.
LimitedResult Ran(Stop stop, ProgramEnd end, std::string output = "5\n", double wallMs = 100,
                  double cpuMs = 90, bool idle = false) {
  LimitedResult r;
  r.idleAtLimit = idle;
  r.stop = stop;
  r.end = end;
  r.output = std::move(output);
  r.wallMs = wallMs;
  r.cpuMs = cpuMs;
  return r;
}

// A value-initialised end. The "accepted" row relies on Judge taking it for an ordinary exit, not
// for a failure.
constexpr ProgramEnd kFine{};
// The code is unsigned 32-bit, so a Windows status such as 0xC0000005 fits without a sign change.
ProgramEnd Code(std::uint32_t code) { return {ProgramEnd::Kind::Exited, code}; }

// `windows` is passed to Judge as its last argument and decides how an exit code is told: code 3
// gets an explanation when it is true and stands bare when it is false.
struct JudgeCase {
  const char* name;
  LimitedResult run;
  bool windows;
  std::string text;
};

// GoogleTest finds this by argument-dependent lookup, so a failing row is shown by its name rather
// than as a dump of the struct's bytes.
void PrintTo(const JudgeCase& c, std::ostream* os) { *os << c.name; }

class JudgeTable : public ::testing::TestWithParam<JudgeCase> {};

TEST_P(JudgeTable, Text) {
  const JudgeCase& c = GetParam();
  // The expected answer ends in CR LF while the default output ends in LF, so the "accepted" row
  // also shows that the kind of line end does not count. The limit of 1500 ms is what the texts
  // give as 1,50 с.
  EXPECT_EQ(Judge(c.run, std::nullopt, "5\r\n", {1500, {}}, c.windows).Text(), c.text);
}

// Rows that differ in one input show what decides the text. Code 0xFFFFFFFF is told as -1 with no
// explanation, while 0xC0000005 stays in hexadecimal. Using up the processor time reads the same
// as a busy run stopped by the clock; the hint about waiting appears in the row with the idle flag
// and 3 ms of work in 1500. The cap is reported even though the end holds a crash code.
INSTANTIATE_TEST_SUITE_P(
    Runs, JudgeTable,
    ::testing::Values(
        JudgeCase{"accepted", Ran(Stop::Ended, kFine), false, "Верно"},
        JudgeCase{"windows memory", Ran(Stop::Ended, Code(0xC0000005u)), true,
                  "Ошибка выполнения: программа завершилась с кодом 0xC0000005: " +
                      platform::ExplainWindowsCode(0xC0000005u)},
        JudgeCase{"windows stack", Ran(Stop::Ended, Code(0xC00000FDu)), true,
                  "Ошибка выполнения: программа завершилась с кодом 0xC00000FD: " +
                      platform::ExplainWindowsCode(0xC00000FDu)},
        JudgeCase{"windows abort", Ran(Stop::Ended, Code(3)), true,
                  "Ошибка выполнения: программа завершилась с кодом 3: " +
                      platform::ExplainWindowsCode(3)},
        JudgeCase{"windows minus one", Ran(Stop::Ended, Code(0xFFFFFFFFu)), true,
                  "Ошибка выполнения: программа завершилась с кодом -1"},
        JudgeCase{"linux code", Ran(Stop::Ended, Code(3)), false,
                  "Ошибка выполнения: программа завершилась с кодом 3"},
        JudgeCase{"linux kill", Ran(Stop::Ended, {ProgramEnd::Kind::Signaled, 9}), false,
                  "Ошибка выполнения: программа завершилась аварийно (SIGKILL): " +
                      platform::ExplainLinuxSignal(9)},
        JudgeCase{"busy at the limit", Ran(Stop::TimeLimit, kFine, "", 1500, 1400), false,
                  "Превышено время: ограничение 1,50 с"},
        JudgeCase{"idle at the limit", Ran(Stop::TimeLimit, kFine, "", 1500, 3, true), true,
                  "Превышено время: ограничение 1,50 с; программа почти не работала, а ждала: "
                  "возможно, ввода, которого в тесте нет, или нажатия клавиши"},
        JudgeCase{"processor time used up", Ran(Stop::CpuLimit, kFine, "", 1520, 1500), false,
                  "Превышено время: ограничение 1,50 с"},
        JudgeCase{"clock limit where processor time is unknown",
                  [] {
                    // Idle stays false and the processor time is 0, so the remark about the clock
                    // in the expected text comes from cpuKnown alone, which Ran has no parameter
                    // for.
                    LimitedResult r = Ran(Stop::TimeLimit, kFine, "", 1500, 0);
                    r.cpuKnown = false;
                    return r;
                  }(),
                  true,
                  "Превышено время: ограничение 1,50 с (по часам: процессорное время эта "
                  "система не сообщает)"},
        JudgeCase{"cap wins over a crash", Ran(Stop::OutputCap, Code(0xC0000005u)), true,
                  "Превышен объём вывода: программа вывела больше 16 МБ и была остановлена"},
        JudgeCase{"wrong", Ran(Stop::Ended, kFine, "4\n"), false,
                  "Неверный ответ: строка 1: ожидалось «5», получено «4»"},
        JudgeCase{"empty output", Ran(Stop::Ended, kFine, ""), false,
                  "Неверный ответ: строка 1: ожидалось «5», получено окончание вывода"}));

// The console text never matches the expected 5, so the verdict tells which of the two texts was
// compared: the file's "5\r\n" is accepted, and the same run without a file is a wrong answer.
TEST(Judge, OutputTxtIsComparedInsteadOfStandardOutput) {
  const LimitedResult run = Ran(Stop::Ended, kFine, "console text\n");
  TestResult r = Judge(run, std::string("5\r\n"), "5", {}, false);
  EXPECT_EQ(r.verdict, Verdict::Accepted);
  EXPECT_TRUE(r.fromOutputFile);
  r = Judge(run, std::nullopt, "5", {}, false);
  EXPECT_EQ(r.verdict, Verdict::WrongAnswer);
}

// A crash or a time limit compared nothing: no word of output.txt, and the console's output shown.
TEST(Judge, NothingComparedNamesNoFile) {
  // Both runs come with an output.txt that would match the expected 5. Judge must therefore look
  // at the stop and the end of the run before it compares; otherwise these would come out as
  // accepted.
  for (const LimitedResult& run : {Ran(Stop::Ended, {ProgramEnd::Kind::Signaled, 11}, "partial\n"),
                                   Ran(Stop::CpuLimit, kFine, "partial\n")}) {
    const TestResult r = Judge(run, std::string("5\r\n"), "5", {}, false);
    EXPECT_NE(r.verdict, Verdict::Accepted);
    EXPECT_FALSE(r.fromOutputFile);
    EXPECT_EQ(r.output, "partial\n");
  }
}

// The six bytes are "Привет" in CP866. The expected text is given once in UTF-8 and once in the
// same CP866 bytes, and both must match the output.
TEST(Judge, OutputIsReadAsCp866AndExpectedAsUtf8OrCp866) {
  const LimitedResult run = Ran(Stop::Ended, kFine, "\x8f\xe0\xa8\xa2\xa5\xe2\r\n");
  EXPECT_EQ(Judge(run, std::nullopt, "Привет\n", {}, true).verdict, Verdict::Accepted);
  EXPECT_EQ(Judge(run, std::nullopt, "\x8f\xe0\xa8\xa2\xa5\xe2", {}, true).verdict,
            Verdict::Accepted);
  // The result carries the output converted to UTF-8, with its CR LF left as the program printed
  // it.
  EXPECT_EQ(Judge(run, std::nullopt, "\x8f\xe0\xa8\xa2\xa5\xe2", {}, true).output, "Привет\r\n");
}

TEST(ConsoleInput, Cp866WithTheConsolesLineEnds) {
  // Each row gives the bytes of a test file, the line end the console uses and the bytes the
  // program should receive. CR LF and LF both become the given line end, but a last line without
  // an end gets none added. The row with a NUL states its length of 3, because a plain literal
  // would stop after the "a".
  const struct {
    std::string file, lineEnd, expected;
  } cases[] = {
      {"1 2\r\n3\r\n", "\n", "1 2\n3\n"},
      {"1 2\r\n3\r\n", "\r\n", "1 2\r\n3\r\n"},
      {"1 2\n3", "\r\n", "1 2\r\n3"},
      {"\x8f\xe0\xa8\xa2\xa5\xe2\r\n", "\n", "\x8f\xe0\xa8\xa2\xa5\xe2\n"},  // CP866 kept
      {"\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82\n", "\n", "\x8f\xe0\xa8\xa2\xa5\xe2\n"},
      {"\xef\xbb\xbf"
       "5\n",
       "\n", "5\n"},  // BOM gone
      {"", "\n", ""},
      {std::string("a\0b", 3), "\n", std::string("a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(ConsoleInput(c.file, c.lineEnd), c.expected) << c.file;
}

TEST(Summary, CountsTimeAndRussianPlural) {
  // Makes `total` results of which the first `passed` are accepted, and shares the time evenly:
  // 310 ms over 5 tests is 62 ms each, which Summary must add up again to 0,31 с. A total of 0
  // would never reach the division.
  auto results = [](int passed, int total, double ms) {
    std::vector<TestResult> r(static_cast<std::size_t>(total));
    for (int i = 0; i < total; ++i) {
      r[static_cast<std::size_t>(i)].verdict =
          i < passed ? Verdict::Accepted : Verdict::WrongAnswer;
      r[static_cast<std::size_t>(i)].wallMs = ms / total;
    }
    return r;
  };
  // The word follows the total, not the number passed: 1 and 21 take "теста", while 5, 11 and 0
  // take "тестов". The row with 11 guards against a rule that looks at the last digit alone.
  EXPECT_EQ(Summary(results(4, 5, 310)), "Пройдено 4 из 5 тестов (0,31 с)");
  EXPECT_EQ(Summary(results(1, 1, 20)), "Пройдено 1 из 1 теста (0,02 с)");
  EXPECT_EQ(Summary(results(0, 11, 1000)), "Пройдено 0 из 11 тестов (1,00 с)");
  EXPECT_EQ(Summary(results(21, 21, 0)), "Пройдено 21 из 21 теста (0,00 с)");
  EXPECT_EQ(Summary({}), "Пройдено 0 из 0 тестов (0,00 с)");
}

// These titles also open the texts expected in the table above, where a colon and the detail
// follow, so a changed title breaks both tests.
TEST(VerdictTitles, AreTheRussianNames) {
  EXPECT_EQ(VerdictTitle(Verdict::Accepted), "Верно");
  EXPECT_EQ(VerdictTitle(Verdict::WrongAnswer), "Неверный ответ");
  EXPECT_EQ(VerdictTitle(Verdict::TimeLimit), "Превышено время");
  EXPECT_EQ(VerdictTitle(Verdict::RuntimeError), "Ошибка выполнения");
  EXPECT_EQ(VerdictTitle(Verdict::OutputLimit), "Превышен объём вывода");
  EXPECT_EQ(VerdictTitle(Verdict::NotBuilt), "Программа не собрана");
}

}  // namespace
}  // namespace testrun
