// Names in command lines and scripts: unchanged when safe, otherwise quoted to stay one word.
#include "buildtools/quoting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/os_values.h"

namespace {

using buildtools::FileArgument;
using buildtools::QuoteTarget;
using buildtools::QuoteWord;

struct QuoteCase {
  const char* system;  // "win" / "lin"
  QuoteTarget target;
  std::string name;
  std::string expected;
};

const platform::OsValues& Os(const char* system) {
  return std::string(system) == "win" ? platform::WindowsValues() : platform::LinuxValues();
}

constexpr auto kLine = QuoteTarget::CommandLine;
constexpr auto kScript = QuoteTarget::Script;

TEST(QuoteWord, TableOfNames) {
  const std::vector<QuoteCase> cases = {
      // Names that need nothing stay exactly as they are.
      {"win", kLine, "prog.cpp", "prog.cpp"},
      {"win", kScript, R"(C:\MinGW\\bin\gcc)", R"(C:\MinGW\\bin\gcc)"},
      {"win", kScript, R"(C:\Edu\upx)", R"(C:\Edu\upx)"},
      {"win", kLine, "задача.cpp", "задача.cpp"},
      {"win", kScript, "лаб-1_2+3~.c", "лаб-1_2+3~.c"},
      {"lin", kLine, "/opt/mingw//bin/g++", "/opt/mingw//bin/g++"},
      {"lin", kScript, "100%,a@b:c.c", "100%,a@b:c.c"},
      // Windows: double quotes; "%" doubled only where cmd would expand it.
      {"win", kLine, "", R"("")"},
      {"win", kLine, "my prog.cpp", R"("my prog.cpp")"},
      {"win", kLine, "100%.c", R"("100%.c")"},
      {"win", kScript, "100%.c", R"("100%%.c")"},
      {"win", kScript, "%PATH%", R"("%%PATH%%")"},
      {"win", kScript, "a&b|c<d>e", R"("a&b|c<d>e")"},
      {"win", kScript, "x^y!z", R"("x^y!z")"},
      {"win", kScript, "a;b,c=d", R"("a;b,c=d")"},
      {"win", kScript, "(x) @y #z", R"("(x) @y #z")"},
      {"win", kLine, "it's $HOME `x`", R"("it's $HOME `x`")"},
      {"win", kScript, "C:/MinGW/bin/gcc", R"("C:/MinGW/bin/gcc")"},
      {"win", kScript, R"(C:\Program Files\MinGW\\bin\gcc)",
       R"("C:\Program Files\MinGW\\bin\gcc")"},
      // The C runtime would read \" as a quote: trailing backslashes are doubled.
      {"win", kLine, R"(C:\My Dir\)", R"("C:\My Dir\\")"},
      // Linux: single quotes, a quote as '\''.
      {"lin", kLine, "", "''"},
      {"lin", kLine, "my prog", "'my prog'"},
      {"lin", kLine, "it's", R"('it'\''s')"},
      {"lin", kScript, "$(rm -rf x);`y`|z&", "'$(rm -rf x);`y`|z&'"},
      {"lin", kLine, "~x", "'~x'"},
      {"lin", kLine, "#x", "'#x'"},
      {"lin", kLine, "a=b", "'a=b'"},
      {"lin", kLine, R"(C:\x)", R"('C:\x')"},
      {"lin", kScript, "*?[a]{b}!", "'*?[a]{b}!'"},
      {"lin", kLine, "задача", "'задача'"},
      // A script is converted to CP866: other bytes go as octal escapes, ASCII stays readable.
      {"lin", kScript, "задача",
       R"q("$(printf '\320\267\320\260\320\264\320\260\321\207\320\260')")q"},
      {"lin", kScript, "я'%\\ x", R"q("$(printf '\321\217'\''%%\\ x')")q"},
      {"lin", kScript, "a\tb", R"q("$(printf 'a\011b')")q"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QuoteWord(c.name, Os(c.system), c.target), c.expected)
        << c.system << (c.target == kLine ? " line" : " script") << " name: " << c.name;
  }
}

TEST(QuoteWord, WindowsRefusesWhatNoWindowsNameHolds) {
  for (const std::string& name :
       std::vector<std::string>{"a\"b", "a\nb", "a\rb", std::string("a\0b", 3)}) {
    for (const auto target : {kLine, kScript}) {
      EXPECT_THROW(QuoteWord(name, platform::WindowsValues(), target), platform::ProcessError)
          << name;
    }
  }
}

TEST(FileArgument, LeadingDashIsNotAnOption) {
  EXPECT_EQ(FileArgument("-x.cpp", platform::WindowsValues()), R"(.\-x.cpp)");
  EXPECT_EQ(FileArgument("-x.cpp", platform::LinuxValues()), "./-x.cpp");
  for (const auto* os : {&platform::WindowsValues(), &platform::LinuxValues()}) {
    EXPECT_EQ(FileArgument("x-1.cpp", *os), "x-1.cpp");
    EXPECT_EQ(FileArgument("", *os), "");
  }
}

}  // namespace
