// The one table of crash codes and signals, and the line shown when the program has ended.
#include "platform/exit_report.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace platform {
namespace {

// Turns the way a program ended into one Russian sentence. Two constant tables map numbers to
// explanations, one for Windows exit codes and one for Linux signals, and HoldLine builds the
// sentence from them. It branches on the kind of ending, looks up the reason, chooses how to print
// the code and adds the running time. A failed lookup gives an empty string, which HoldLine takes
// as the sign to leave the explanation out. No state is kept between calls, so they may come in
// any order.
constexpr const char* kMemory =
    "программа обратилась к памяти, которая ей не принадлежит: проверьте индексы массивов и "
    "указатели";
// Used by both tables, for 0xC0000094 and for SIGFPE, so a change of wording shows on both
// systems.
constexpr const char* kDivision = "целочисленное деление на ноль: проверьте делители";
constexpr const char* kStack =
    "переполнение стека: скорее всего, слишком глубокая или бесконечная рекурсия";
constexpr const char* kAbort =
    "программа аварийно прервала себя (abort): например, не выполнилось условие assert или "
    "исключение не было перехвачено";
constexpr const char* kIllegal =
    "процессор встретил недопустимую команду: возможно, функция не вернула значение или память "
    "программы испорчена";
constexpr const char* kCtrlC = "программа остановлена клавишами Ctrl+C";

// The table's size is written by hand and must match its entries: a spare slot would be
// zero-filled, and exit code 0 would then match a null text.
struct WindowsCode {
  std::uint32_t code;
  // Written without a final full stop, because HoldLine puts one after it.
  const char* text;
};

// Windows: NTSTATUS crash codes, and 3, with which abort() ends the program.
constexpr std::array<WindowsCode, 16> kWindowsCodes = {{
    {0xC0000005u, kMemory},
    {0xC0000094u, kDivision},
    {0xC00000FDu, kStack},
    {0xC0000409u,
     "программа аварийно прервала себя: испорчен стек (запись за границу массива) или вызвана "
     "функция abort"},
    {3u,
     "так обычно завершается программа, прервавшая себя функцией abort: например, не выполнилось "
     "условие assert или исключение не было перехвачено"},
    {0xC000013Au, kCtrlC},
    {0xC000001Du, kIllegal},
    {0xC0000096u, "процессор встретил привилегированную команду: память программы испорчена"},
    {0xC0000095u, "целочисленное переполнение при делении"},
    {0xC000008Eu, "деление на ноль в вещественной арифметике"},
    {0xC0000374u,
     "испорчена динамическая память (куча): запись за границу выделенного массива или двойное "
     "освобождение"},
    {0xC0000135u,
     "не найдена библиотека DLL, нужная программе: обычно это библиотеки компилятора "
     "(libstdc++-6.dll, libgcc_s_seh-1.dll, libwinpthread-1.dll) из его папки bin, которой нет "
     "в путях поиска (PATH)"},
    {0xC0000139u,
     "в библиотеке DLL нет функции, нужной программе: скорее всего, в путях поиска лежит "
     "библиотека другого компилятора (например, libstdc++-6.dll)"},
    {0xC000007Bu,
     "библиотека DLL не подходит программе (32- и 64-разрядные вперемешку): проверьте, какие "
     "библиотеки компилятора лежат в путях поиска"},
    {0xC0000142u, "не удалось подготовить к работе библиотеку DLL, нужную программе"},
    {0x80000003u,
     "программа остановилась на точке останова (__debugbreak или __builtin_trap), а отладчик не "
     "запущен"},
}};

struct LinuxSignal {
  int number;
  const char* name;
  const char* text;
};

// Linux signal numbers. A stack overflow arrives as SIGSEGV there.
constexpr std::array<LinuxSignal, 16> kLinuxSignals = {{
    {11, "SIGSEGV",
     "программа обратилась к памяти, которая ей не принадлежит: проверьте индексы массивов и "
     "указатели (так бывает и при слишком глубокой или бесконечной рекурсии)"},
    {8, "SIGFPE", kDivision},
    {6, "SIGABRT", kAbort},
    {4, "SIGILL", kIllegal},
    {2, "SIGINT", kCtrlC},
    {7, "SIGBUS", "программа обратилась к памяти по недопустимому адресу: проверьте указатели"},
    {9, "SIGKILL", "программа принудительно остановлена (например, ей не хватило памяти)"},
    {15, "SIGTERM", "программа остановлена извне"},
    {3, "SIGQUIT", "программа остановлена клавишами Ctrl+\\"},
    {13, "SIGPIPE",
     "программа писала в канал, который другая сторона уже закрыла (например, её вывод "
     "передавался другой программе, а та завершилась)"},
    {1, "SIGHUP", "окно терминала программы было закрыто"},
    {5, "SIGTRAP",
     "программа остановилась на точке останова (__builtin_trap или int3), а отладчик не "
     "запущен"},
    {14, "SIGALRM", "сработал таймер, заведённый функцией alarm, а программа его не ждала"},
    {24, "SIGXCPU", "программа израсходовала отпущенное ей время процессора"},
    {25, "SIGXFSZ", "программа записала файл больше допустимого размера"},
    {31, "SIGSYS", "программа сделала недопустимый системный вызов"},
}};

// The result points into the constant table, so it stays valid and must not be freed; null means
// the number is not listed.
const LinuxSignal* FindSignal(int signal) {
  for (const auto& entry : kLinuxSignals) {
    if (entry.number == signal) return &entry;
  }
  return nullptr;
}

std::string Hex(std::uint32_t code) {
  // "0x", eight digits and the terminator take 11 bytes.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(code));
  return buffer;
}

// Starts with a space because it is joined directly to the full stop.
constexpr const char* kPressKey = " Нажмите любую клавишу, чтобы закрыть окно.";

}  // namespace

std::string ExplainWindowsCode(std::uint32_t code) {
  for (const auto& entry : kWindowsCodes) {
    if (entry.code == code) return entry.text;
  }
  return {};
}

std::string ExplainLinuxSignal(int signal) {
  const LinuxSignal* entry = FindSignal(signal);
  // The empty std::string makes both branches strings, so an unknown signal never reads through
  // the null entry.
  return entry != nullptr ? entry->text : std::string();
}

std::string LinuxSignalName(int signal) {
  const LinuxSignal* entry = FindSignal(signal);
  return entry != nullptr ? entry->name : "сигнал " + std::to_string(signal);
}

std::string FormatSeconds(double seconds) {
  // Written as a negation so that NaN, which fails every comparison, becomes 0 just as a negative
  // time does.
  if (!(seconds >= 0)) seconds = 0;
  // Rounding to whole hundredths before splitting lets the carry reach the seconds: 1.999 gives
  // 200, then "2,00".
  const auto hundredths = static_cast<long long>(std::llround(seconds * 100));
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%lld,%02lld", hundredths / 100, hundredths % 100);
  return buffer;
}

std::string HoldLine(const ProgramEnd& end, double seconds, bool windows) {
  const std::string time = " за " + FormatSeconds(seconds) + " с";
  // Signals are handled first and return here, whatever `windows` says.
  if (end.kind == ProgramEnd::Kind::Signaled) {
    const int signal = static_cast<int>(end.code);
    std::string line = "Программа завершилась аварийно (" + LinuxSignalName(signal) + ")" + time;
    const std::string why = ExplainLinuxSignal(signal);
    if (!why.empty()) line += ": " + why;
    return line + "." + kPressKey;
  }
  // Exit codes are explained only for Windows: 3 gets the abort text there, but on Linux it is a
  // plain number.
  const std::string why = windows ? ExplainWindowsCode(end.code) : std::string();
  // NTSTATUS error codes read best in hex; any other code as the program returned it (a
  // Windows code is a signed int to the program, so -1 stays -1).
  const bool status = windows && ((end.code & 0xF0000000u) == 0xC0000000u ||
                                  (end.code >= 0x80000000u && !why.empty()));
  // 0xC0000005 prints in hex by its top digit, even if the table lacked it. 0x80000003 does so
  // only because the table knows it. 0xFFFFFFFF has top digit F and no entry, so it prints as -1.
  const std::string code = status    ? Hex(end.code)
                           : windows ? std::to_string(static_cast<std::int32_t>(end.code))
                                     : std::to_string(end.code);
  // The wording follows `status`, not the explanation: code 3 reads as an ordinary ending, with
  // the abort text after the colon.
  std::string line = std::string(status ? "Программа завершилась аварийно с кодом "
                                        : "Программа завершилась с кодом ") +
                     code + time;
  if (!why.empty()) line += ": " + why;
  return line + "." + kPressKey;
}

}  // namespace platform
