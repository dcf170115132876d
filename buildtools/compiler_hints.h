// Plain-Russian hints for frequent compiler messages, kept as a text table a teacher can extend.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace buildtools {

// The table's text: UTF-8, one rule per line, "pattern<TAB>hint". Blank lines
// and lines starting with "#" are skipped, as are lines without a tab. In a
// pattern "*" stands for any text, and every quote mark (‘ ’ « » “ ” ` ") is
// written as '. Rules are tried in order; the first that matches gives the hint.
class HintTable {
 public:
  struct Rule {
    std::string pattern;
    std::string hint;
  };

  static HintTable Parse(std::string_view text);

  // The hint of the first rule whose pattern occurs in `message` (a
  // diagnostic's text after its kind), or nullopt.
  std::optional<std::string> Find(std::string_view message) const;

  const std::vector<Rule>& Rules() const { return rules_; }

 private:
  std::vector<Rule> rules_;
};

// The message with each quote mark turned into ' (gcc quotes with ‘’ in
// English, «» in Russian, ASCII in the C locale, `' in the linker).
std::string NormalizeQuotes(std::string_view message);

// The table that comes with the program (resources/compiler_hints.txt).
std::string_view BuiltInHintText();

// The name of the table file beside the program.
inline constexpr std::string_view kHintFileName = "compiler_hints.txt";

// The table file's text as UTF-8: kept when it is well-formed UTF-8 (a
// byte-order mark dropped), else read as Windows-1251, in which a Russian
// Windows text editor saves "ANSI" text.
std::string HintFileText(std::string_view bytes);

// The table in `programDir` + kHintFileName when that file can be read and
// gives rules, else the built-in one. When the file exists but cannot be read
// or gives no rule, `notice` (when given) gets a line saying so and that the
// built-in hints are in force; otherwise it is left empty.
HintTable LoadHintTable(const std::string& programDir, std::string* notice = nullptr);

}  // namespace buildtools
