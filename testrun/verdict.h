// The outcome of one test and of a whole run, in the words the panel shows.
#pragma once

#include <string>
#include <vector>

#include "testrun/compare.h"

namespace testrun {

enum class Verdict {
  Accepted,      // "Верно"
  WrongAnswer,   // "Неверный ответ"
  TimeLimit,     // "Превышено время"
  RuntimeError,  // "Ошибка выполнения"
  OutputLimit,   // "Превышен объём вывода"
  NotBuilt,      // "Программа не собрана"
  BadTest,       // "Ошибка в файлах теста": a test file missing or unreadable
  Stopped,       // "Остановлено": the run was stopped during this test
};

// The verdict's name, as above.
std::string VerdictTitle(Verdict verdict);

struct TestResult {
  int number = 0;  // the test's number (01.in -> 1)
  Verdict verdict = Verdict::NotBuilt;
  // What the verdict says beyond its name, one plain Russian sentence or empty:
  // "строка 3: ожидалось «5», получено «6»", "ограничение 2 с", "код 1", a crash explained.
  std::string detail;
  Difference difference;  // for WrongAnswer
  std::string output;     // what was compared (standard output or output.txt), UTF-8
  std::string errors;     // standard error, UTF-8
  // output.txt was compared instead of standard output (and `output` is it);
  // false for every verdict that compared nothing (a crash, a time limit).
  bool fromOutputFile = false;
  double wallMs = 0;
  double cpuMs = 0;
  bool cpuKnown = true;  // false: the system gave no processor time (cpuMs is 0)

  // "Неверный ответ: строка 3: ожидалось «5», получено «6»".
  std::string Text() const;
};

// "Пройдено 4 из 5 тестов (0,31 с)": the time is the tests' wall time together.
std::string Summary(const std::vector<TestResult>& results);

// The detail of a wrong answer: where and how the outputs differ.
std::string DifferenceText(const Difference& difference);

}  // namespace testrun
