// How a program ended, told in one plain Russian line: exit codes, crash codes and signals.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// How the program ended: with an exit code (on Windows a crash is an exit code
// too, the NTSTATUS value), or ended by a signal (Linux).
struct ProgramEnd {
  enum class Kind { Exited, Signaled };
  Kind kind = Kind::Exited;
  std::uint32_t code = 0;  // exit code, or the signal number
  bool operator==(const ProgramEnd&) const = default;
};

// What a Windows exit code means when it is a crash code (0xC0000005, ...) or
// the code abort() ends with; empty for an ordinary code.
std::string ExplainWindowsCode(std::uint32_t code);

// What a Linux signal that ended the program means; empty when unknown.
std::string ExplainLinuxSignal(int signal);

// The signal's name (SIGSEGV, ...); "сигнал N" when unknown.
std::string LinuxSignalName(int signal);

// Seconds with two decimals and a decimal comma: 0.5234 -> "0,52".
std::string FormatSeconds(double seconds);

// The line the console shows after the program, for example
// "Программа завершилась с кодом 0 за 0,52 с. Нажмите любую клавишу, чтобы закрыть окно."
// `windows` chooses how codes are read (NTSTATUS on Windows, signals on Linux).
std::string HoldLine(const ProgramEnd& end, double seconds, bool windows);

}  // namespace platform
