// Quoting of names for cmd, the Windows C runtime and /bin/sh.
#include "buildtools/quoting.h"

#include <cstdio>
#include <vector>

#include "buildtools/cp866_check.h"
#include "platform/errors.h"
#include "platform/shell_words.h"

namespace buildtools {
namespace {

bool IsAsciiAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Characters that cmd, CreateProcess and the C runtime's argument parsing all
// take literally. Bytes of non-ASCII letters are safe: cmd decodes the script
// with the console's code page and the C runtime sees whole characters.
bool IsWindowsSafe(unsigned char c) {
  constexpr std::string_view kSafe = "_.-\\:+~";
  return IsAsciiAlnum(c) || c >= 0x80 || kSafe.find(static_cast<char>(c)) != kSafe.npos;
}

// In a .bat every byte from 0x80 on is quoted: the script is CP866, where a
// no-break space becomes 0xFF, which cmd takes for a blank.
bool IsWindowsScriptSafe(unsigned char c) { return c < 0x80 && IsWindowsSafe(c); }

bool AllOf(std::string_view name, bool (*safe)(unsigned char)) {
  for (const char c : name) {
    if (!safe(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::string QuoteForWindows(std::string_view name, QuoteTarget target) {
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || u < 0x20) {
      throw platform::ProcessError("Имя не может быть передано в командную строку: \"" +
                                   std::string(name) + "\"");
    }
  }
  if (target == QuoteTarget::Script) {
    // The .bat is written in CP866: a character it lacks would become "?" and
    // name a file that is not there.
    const std::vector<std::string> lacking = CharactersOutsideCp866(name);
    if (!lacking.empty()) {
      std::string list;
      for (const std::string& c : lacking) list += (list.empty() ? "" : " ") + c;
      throw platform::ProcessError("Имя «" + std::string(name) +
                                   "» содержит символы, которых нет в кодировке CP866 (" + list +
                                   "), и не может быть записано в bat-файл. Переименуйте файл "
                                   "или папку, или компилируйте без bat-файла.");
    }
  }
  const auto safe = target == QuoteTarget::Script ? IsWindowsScriptSafe : IsWindowsSafe;
  if (!name.empty() && AllOf(name, safe)) return std::string(name);
  std::string out = "\"";
  for (const char c : name) {
    out += c;
    if (c == '%' && target == QuoteTarget::Script) out += '%';
  }
  // The C runtime reads backslashes before a quote as escapes: double the ones
  // that would otherwise swallow the closing quote.
  std::size_t trailing = 0;
  while (trailing < name.size() && name[name.size() - 1 - trailing] == '\\') ++trailing;
  out.append(trailing, '\\');
  out += '"';
  return out;
}

bool IsPrintableAscii(unsigned char c) { return c >= 0x20 && c < 0x7F; }

// "$(printf '...')": pure ASCII on the script's side, the exact bytes on the
// tool's side. A trailing line break of a name would be lost to the command
// substitution; no real file name ends in one.
std::string PrintfWord(std::string_view name) {
  std::string format;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const auto u = static_cast<unsigned char>(c);
    if (c == '-' && i == 0) {
      // A format starting with "-" would be read as an option of printf.
      format += "\\055";
    } else if (c == '\'') {
      format += "'\\''";
    } else if (c == '\\') {
      format += "\\\\";
    } else if (c == '%') {
      format += "%%";
    } else if (IsPrintableAscii(u)) {
      format += c;
    } else {
      char octal[5];
      std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned>(u));
      format += octal;
    }
  }
  return "\"$(printf '" + format + "')\"";
}

std::string QuoteForLinux(std::string_view name, QuoteTarget target) {
  if (target == QuoteTarget::Script && !AllOf(name, IsPrintableAscii)) return PrintfWord(name);
  return platform::ShellWord(name);
}

}  // namespace

std::string QuoteWord(std::string_view name, const platform::OsValues& os, QuoteTarget target) {
  return os.pathStyle == platform::PathStyle::Windows ? QuoteForWindows(name, target)
                                                      : QuoteForLinux(name, target);
}

std::string FileArgument(std::string_view name, const platform::OsValues& os) {
  // "-x" is an option to every tool; gcc, strip and upx read "@x" as a file of options.
  if (name.empty() || (name.front() != '-' && name.front() != '@')) return std::string(name);
  return (os.pathStyle == platform::PathStyle::Windows ? ".\\" : "./") + std::string(name);
}

}  // namespace buildtools
