// Characters CP866 lacks: a fast whole-text test, then the characters and lines for the message.
#include "buildtools/cp866_check.h"

#include <algorithm>

#include "buildtools/cp866.h"

namespace {

constexpr std::size_t kLinesNamed = 10;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the well-formed UTF-8 character at `i`, or 0 for a stray byte.
std::size_t CharLength(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  std::size_t len = 0;
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) len = 2;
  if (c >= 0xE0 && c <= 0xEF) len = 3;
  if (c >= 0xF0 && c <= 0xF4) len = 4;
  if (len == 0 || i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    if (!IsContinuation(static_cast<unsigned char>(s[i + k]))) return 0;
  }
  const auto c1 = static_cast<unsigned char>(s[i + 1]);
  // Overlong forms, surrogates and code points past U+10FFFF.
  if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0) || (c == 0xF0 && c1 < 0x90) ||
      (c == 0xF4 && c1 >= 0x90)) {
    return 0;
  }
  return len;
}

// Calls f(line, character) for each character CP866 lacks.
template <typename F>
void ForEachLost(std::string_view text, F f) {
  std::size_t line = 1;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      ++line;
      i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      continue;
    }
    const std::size_t len = CharLength(text, i);
    if (len == 0) {
      f(line, kReplacement);
      ++i;
      continue;
    }
    if (len > 1) {
      const std::string_view character = text.substr(i, len);
      if (!FitsCp866(character)) f(line, character);
    }
    i += len;
  }
}

void AddOnce(std::vector<std::string>& list, std::string_view character) {
  if (std::find(list.begin(), list.end(), character) == list.end()) list.emplace_back(character);
}

}  // namespace

bool FitsCp866(std::string_view utf8) {
  // Every character becomes one byte, and only a lost one becomes a "?" that was
  // not there: the counts of "?" tell whether anything was lost.
  const std::string bytes = EncodeCp866(utf8);
  return std::count(bytes.begin(), bytes.end(), '?') == std::count(utf8.begin(), utf8.end(), '?');
}

std::vector<std::string> CharactersOutsideCp866(std::string_view utf8) {
  std::vector<std::string> characters;
  if (FitsCp866(utf8)) return characters;
  ForEachLost(utf8, [&](std::size_t, std::string_view c) { AddOnce(characters, c); });
  return characters;
}

std::vector<Cp866LineLoss> LinesOutsideCp866(std::string_view utf8) {
  std::vector<Cp866LineLoss> losses;
  if (FitsCp866(utf8)) return losses;
  ForEachLost(utf8, [&](std::size_t line, std::string_view c) {
    if (losses.empty() || losses.back().line != line) losses.push_back({line, {}});
    AddOnce(losses.back().characters, c);
  });
  return losses;
}

std::string Cp866LossQuestion(const std::vector<Cp866LineLoss>& losses) {
  std::string text =
      "В тексте есть символы, которых нет в кодировке CP866. В файле каждый из них "
      "будет заменён знаком «?»:\n";
  for (std::size_t i = 0; i < losses.size() && i < kLinesNamed; ++i) {
    text += "\nстрока " + std::to_string(losses[i].line) + ":";
    for (const std::string& c : losses[i].characters) text += " " + c;
  }
  if (losses.size() > kLinesNamed) {
    text += "\n… и ещё строк: " + std::to_string(losses.size() - kLinesNamed);
  }
  text += "\n\nСохранить файл с такой заменой?";
  return text;
}
