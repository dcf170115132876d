// The line after the program: time with a decimal comma, plain codes, crash codes and signals
// explained.
#include "platform/exit_report.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::HoldLine;
using platform::ProgramEnd;

// Both the Windows access violation and the Linux SIGSEGV must give this same text. It has no
// final full stop because the line goes on differently after it: ". Нажмите" on Windows, " (так
// бывает" on Linux.
constexpr const char* kMemory =
    "программа обратилась к памяти, которая ей не принадлежит: проверьте индексы массивов и "
    "указатели";

ProgramEnd Exited(std::uint32_t code) { return {ProgramEnd::Kind::Exited, code}; }
// The cast is needed because braces reject the narrowing from int to the unsigned field that holds
// exit codes and signal numbers alike.
ProgramEnd Signaled(int signal) {
  return {ProgramEnd::Kind::Signaled, static_cast<std::uint32_t>(signal)};
}

// Rounding may carry into the whole part (0.999 gives 1,00), trailing zeros stay (12.3 gives
// 12,30), and a negative time is shown as 0,00 rather than with a minus.
TEST(ExitReport, SecondsHaveTwoDecimalsAndADecimalComma) {
  const std::pair<double, const char*> cases[] = {
      {0.0, "0,00"},   {0.5234, "0,52"},    {0.525, "0,53"}, {0.999, "1,00"},
      {12.3, "12,30"}, {125.004, "125,00"}, {-1.0, "0,00"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(platform::FormatSeconds(seconds), text);
}

TEST(ExitReport, OrdinaryEndShowsTheCodeAndTheTime) {
  // The last argument chooses the Windows reading of exit codes. For code 0 both readings must
  // give the same line, so this call and the next differ only in that flag.
  EXPECT_EQ(
      HoldLine(Exited(0), 0.52, true),
      "Программа завершилась с кодом 0 за 0,52 с. Нажмите любую клавишу, чтобы закрыть окно.");
  EXPECT_EQ(
      HoldLine(Exited(0), 0.52, false),
      "Программа завершилась с кодом 0 за 0,52 с. Нажмите любую клавишу, чтобы закрыть окно.");
  EXPECT_EQ(HoldLine(Exited(42), 1.5, false),
            "Программа завершилась с кодом 42 за 1,50 с. Нажмите любую клавишу, чтобы закрыть "
            "окно.");
  // return -1 on Windows is the code 0xFFFFFFFF, which the program knows as -1.
  EXPECT_EQ(HoldLine(Exited(0xFFFFFFFFu), 0, true),
            "Программа завершилась с кодом -1 за 0,00 с. Нажмите любую клавишу, чтобы закрыть "
            "окно.");
}

TEST(ExitReport, WindowsCrashCodesAreExplained) {
  EXPECT_EQ(HoldLine(Exited(0xC0000005u), 0.03, true),
            std::string("Программа завершилась аварийно с кодом 0xC0000005 за 0,03 с: ") + kMemory +
                ". Нажмите любую клавишу, чтобы закрыть окно.");
  // Only telling fragments are listed, so the wording around them may change. "рекурси" is cut
  // short to match any case ending of the word.
  const std::pair<std::uint32_t, const char*> cases[] = {
      {0xC0000094u, "деление на ноль"}, {0xC00000FDu, "рекурси"},
      {0xC0000409u, "abort"},           {3u, "abort"},
      {0xC000013Au, "Ctrl+C"},          {0xC000001Du, "недопустимую"},
      // A MinGW program that finds another compiler's DLLs first.
      {0xC0000139u, "libstdc++-6.dll"}, {0xC000007Bu, "32- и 64-разрядные"},
      // A MinGW program started without the compiler's bin folder on the search path.
      {0xC0000135u, "не найдена библиотека DLL, нужная программе: обычно это библиотеки компилятора"},
      {0x80000003u, "с кодом 0x80000003 за 0,10 с: программа остановилась на точке останова"},
  };
  for (const auto& [code, words] : cases) {
    const std::string line = HoldLine(Exited(code), 0.1, true);
    EXPECT_NE(line.find(words), std::string::npos) << line;
    // The last occurrence of the closing words must start exactly their length before the end,
    // which proves that the line ends with them. Both sizes count bytes, so the Cyrillic letters
    // do not disturb the sum.
    EXPECT_EQ(line.rfind(". Нажмите любую клавишу, чтобы закрыть окно."),
              line.size() - std::string(". Нажмите любую клавишу, чтобы закрыть окно.").size());
  }
  // Code 3 is explained as abort in the table above, yet it is printed in decimal, unlike the
  // NTSTATUS codes, which are printed in hex.
  EXPECT_NE(HoldLine(Exited(3), 0, true).find("с кодом 3 за"), std::string::npos);
  // An unknown NTSTATUS is still a crash, shown in hex; Linux codes are never read as NTSTATUS.
  EXPECT_NE(HoldLine(Exited(0xC0001234u), 0, true).find("аварийно с кодом 0xC0001234 за"),
            std::string::npos);
  EXPECT_EQ(HoldLine(Exited(3), 0, false).find("abort"), std::string::npos);
}

TEST(ExitReport, LinuxSignalsAreNamedAndExplained) {
  // A stack overflow on Linux also arrives as SIGSEGV, so this text adds the hint about recursion.
  // Windows has a code of its own for it, 0xC00000FD.
  EXPECT_EQ(HoldLine(Signaled(11), 0.2, false),
            std::string("Программа завершилась аварийно (SIGSEGV) за 0,20 с: ") + kMemory +
                " (так бывает и при слишком глубокой или бесконечной рекурсии). Нажмите любую "
                "клавишу, чтобы закрыть окно.");
  // Signal 64 stands for signals without a known name: the number replaces the name, and the full
  // stop comes straight after the time, with no colon or explanation.
  const std::pair<int, const char*> cases[] = {
      {8, "(SIGFPE) за 0,00 с: целочисленное деление на ноль"},
      {6, "(SIGABRT) за 0,00 с: программа аварийно прервала себя (abort)"},
      {4, "(SIGILL) за 0,00 с: процессор встретил недопустимую команду"},
      {2, "(SIGINT) за 0,00 с: программа остановлена клавишами Ctrl+C"},
      {7, "(SIGBUS)"},
      // Output piped to a program that ended first.
      {13, "(SIGPIPE) за 0,00 с: программа писала в канал, который другая сторона уже закрыла"},
      {1, "(SIGHUP) за 0,00 с: окно терминала программы было закрыто"},
      {5, "(SIGTRAP) за 0,00 с: программа остановилась на точке останова"},
      {24, "(SIGXCPU) за 0,00 с: программа израсходовала"},
      {64, "(сигнал 64) за 0,00 с. Нажмите"},
  };
  for (const auto& [signal, words] : cases) {
    const std::string line = HoldLine(Signaled(signal), 0, false);
    EXPECT_NE(line.find(words), std::string::npos) << line;
  }
}

}  // namespace
