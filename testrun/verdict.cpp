// Verdict names, the wrong-answer detail and the summary line.
#include "testrun/verdict.h"

#include "platform/exit_report.h"

namespace testrun {
namespace {

// Turns test outcomes into the Russian text a user reads. TestResult::Text joins a title from
// VerdictTitle with the stored detail, DifferenceText words a comparison result as such a detail,
// and Summary counts the accepted results and adds up the wall time of all of them.
std::string Quoted(const std::string& line) { return "«" + line + "»"; }

// A side that has ended has no line to quote, so endText goes in without quotation marks and can't
// be mistaken for a printed line with the same words.
std::string Side(bool ended, const std::string& line, const char* endText) {
  return ended ? std::string(endText) : Quoted(line);
}

}  // namespace

std::string VerdictTitle(Verdict verdict) {
  switch (verdict) {
    case Verdict::Accepted:
      return "Верно";
    case Verdict::WrongAnswer:
      return "Неверный ответ";
    case Verdict::TimeLimit:
      return "Превышено время";
    case Verdict::RuntimeError:
      return "Ошибка выполнения";
    case Verdict::OutputLimit:
      return "Превышен объём вывода";
    case Verdict::NotBuilt:
      return "Программа не собрана";
    case Verdict::BadTest:
      return "Ошибка в файлах теста";
    case Verdict::Stopped:
      return "Остановлено";
  }
  // Reached only by a value outside the enumerators. With no default label, compilers can warn
  // when a new verdict lacks a case.
  return {};
}

std::string DifferenceText(const Difference& d) {
  if (d.equal) return {};
  std::string where = "строка " + std::to_string(d.expectedLineNumber);
  if (!d.expectedEnded && !d.actualEnded && d.actualLineNumber != d.expectedLineNumber) {
    where += " (в выводе программы строка " + std::to_string(d.actualLineNumber) + ")";
  }
  return where + ": ожидалось " + Side(d.expectedEnded, d.expectedLine, "окончание вывода") +
         ", получено " + Side(d.actualEnded, d.actualLine, "окончание вывода");
}

std::string TestResult::Text() const {
  const std::string title = VerdictTitle(verdict);
  return detail.empty() ? title : title + ": " + detail;
}

std::string Summary(const std::vector<TestResult>& results) {
  int passed = 0;
  double ms = 0;
  for (const auto& r : results) {
    if (r.verdict == Verdict::Accepted) ++passed;
    ms += r.wallMs;
  }
  const auto total = results.size();
  // "из 1 теста", "из 21 теста", but "из 11 тестов", "из 5 тестов".
  const bool one = total % 10 == 1 && total % 100 != 11;
  return "Пройдено " + std::to_string(passed) + " из " + std::to_string(total) +
         (one ? " теста (" : " тестов (") + platform::FormatSeconds(ms / 1000.0) + " с)";
}

}  // namespace testrun
