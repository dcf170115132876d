// The hint table: reading it, and matching a message against its wildcard patterns.
#include "buildtools/compiler_hints.h"

#include "buildtools/cp866.h"
#include "platform/files.h"
#include "platform/tool_text.h"

namespace buildtools {
namespace {

// Every piece between "*"s occurs in order; the first piece anywhere.
bool Matches(std::string_view pattern, std::string_view text) {
  // Taking the leftmost place for each piece is enough, since neither end is anchored. Pattern
  // "'*' was not declared" on "'x' was not declared in this scope": the piece "'" is found at 0,
  // so the search goes on from 1; "' was not declared" is found at 2, and no star is left, so it
  // matches.
  std::size_t from = 0;
  while (true) {
    const std::size_t star = pattern.find('*');
    const std::string_view piece = pattern.substr(0, star);
    // Empty pieces come from a star at either end or two in a row and match without moving on; the
    // pattern "*" alone fits every message.
    if (!piece.empty()) {
      const std::size_t at = text.find(piece, from);
      if (at == std::string_view::npos) return false;
      from = at + piece.size();
    }
    if (star == std::string_view::npos) return true;
    pattern.remove_prefix(star + 1);
  }
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

}  // namespace

// Patterns and messages both pass through here, so a rule written with one quote style matches a
// compiler that prints another. Each quote becomes one byte: "«x»" shrinks from 5 bytes to 3, so
// the reserved size is always enough.
std::string NormalizeQuotes(std::string_view message) {
  std::string out;
  out.reserve(message.size());
  for (std::size_t i = 0; i < message.size(); ++i) {
    const char c = message[i];
    if (c == '`' || c == '"') {
      out += '\'';
      continue;
    }
    // Near the end this view is shorter than three bytes, so the sizes are tested before the bytes
    // are read.
    const std::string_view rest = message.substr(i, 3);
    // « » (C2 AB, C2 BB) and ‘ ’ “ ” (E2 80 98/99/9C/9D)
    if (rest.size() >= 2 && rest[0] == '\xC2' && (rest[1] == '\xAB' || rest[1] == '\xBB')) {
      out += '\'';
      i += 1;
    } else if (rest.size() == 3 && rest[0] == '\xE2' && rest[1] == '\x80' &&
               (rest[2] == '\x98' || rest[2] == '\x99' || rest[2] == '\x9C' || rest[2] == '\x9D')) {
      out += '\'';
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

HintTable HintTable::Parse(std::string_view text) {
  HintTable table;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == '#') continue;
    // Searched in the untrimmed line, so a line starting with a tab has an empty pattern and is
    // skipped. Only the first tab separates; later ones stay in the hint.
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) continue;
    const std::string_view pattern = Trim(line.substr(0, tab));
    const std::string_view hint = Trim(line.substr(tab + 1));
    if (pattern.empty() || hint.empty()) continue;
    table.rules_.push_back({NormalizeQuotes(pattern), std::string(hint)});
  }
  return table;
}

std::optional<std::string> HintTable::Find(std::string_view message) const {
  const std::string text = NormalizeQuotes(message);
  for (const Rule& rule : rules_) {
    // The first matching rule in file order wins, so a specific pattern has to stand above a
    // general one.
    if (Matches(rule.pattern, text)) return rule.hint;
  }
  return std::nullopt;
}

std::string HintFileText(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  // Plain ASCII passes as UTF-8 too; only bytes that are not valid UTF-8 are read as CP1251.
  if (platform::IsValidUtf8(bytes)) return std::string(bytes);
  return DecodeCp1251(bytes);
}

HintTable LoadHintTable(const std::string& programDir, std::string* notice) {
  if (notice != nullptr) notice->clear();
  // Joined without a delimiter, so programDir must already end with one.
  const std::string name = programDir + std::string(kHintFileName);
  if (platform::FileExists(name)) {
    std::string problem;
    try {
      HintTable own = HintTable::Parse(HintFileText(platform::ReadWholeFile(name)));
      // The user's table replaces the built-in one entirely; the two are never merged.
      if (!own.Rules().empty()) return own;
      problem = "в нём нет ни одного правила";
    } catch (const std::exception& error) {
      problem = std::string("его не удалось прочитать: ") + error.what();
    }
    if (notice != nullptr) {
      *notice = "Файл подсказок «" + name + "» не использован (" + problem +
                "): действуют встроенные подсказки.";
    }
  }
  // Reached with no notice when the file is absent, and with one, if asked for, when it was
  // unreadable or had no rules.
  return HintTable::Parse(BuiltInHintText());
}

}  // namespace buildtools
