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
      {"win", kScript, "lab-1_2+3~.c", "lab-1_2+3~.c"},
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
      // A .bat is CP866, where a no-break space is 0xFF, a blank to cmd: every name
      // with a byte from 0x80 on is quoted there, and only there.
      {"win", kScript, "лаб-1_2+3~.c", R"("лаб-1_2+3~.c")"},
      {"win", kScript, "a\u00A0b.c", "\"a\u00A0b.c\""},
      {"win", kScript, R"(C:\Уроки\MinGW\\bin\gcc)", R"("C:\Уроки\MinGW\\bin\gcc")"},
      {"win", kLine, "a\u00A0b.c", "a\u00A0b.c"},
      {"win", kLine, "é😀.c", "é😀.c"},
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
      // printf would take a leading "-" for an option: it goes as an escape too.
      {"lin", kScript, "-я/bin/gcc", R"q("$(printf '\055\321\217/bin/gcc')")q"},
      {"lin", kScript, "-x\t", R"q("$(printf '\055x\011')")q"},
      {"lin", kScript, "a-я", R"q("$(printf 'a-\321\217')")q"},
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

TEST(QuoteWord, WindowsScriptRefusesCharactersCp866Lacks) {
  struct Case {
    std::string name, lacking;
  };
  for (const Case& c : std::vector<Case>{
           {"café.c", "é"}, {"😀 и €.cpp", "😀 €"}, {R"(C:\Maße\MinGW\\bin\gcc)", "ß"}}) {
    try {
      QuoteWord(c.name, platform::WindowsValues(), kScript);
      ADD_FAILURE() << "accepted " << c.name;
    } catch (const platform::ProcessError& e) {
      EXPECT_EQ(std::string(e.what()),
                "Имя «" + c.name + "» содержит символы, которых нет в кодировке CP866 (" +
                    c.lacking +
                    "), и не может быть записано в bat-файл. Переименуйте файл или папку, "
                    "или компилируйте без bat-файла.");
    }
    // A command line is UTF-16 and a Linux script keeps the bytes: both carry it.
    EXPECT_NO_THROW(QuoteWord(c.name, platform::WindowsValues(), kLine));
    EXPECT_NO_THROW(QuoteWord(c.name, platform::LinuxValues(), kScript));
  }
  // Every CP866 character passes, box drawing and the sign № included.
  EXPECT_EQ(QuoteWord("Ёё№░╬.c", platform::WindowsValues(), kScript), R"("Ёё№░╬.c")");
}

TEST(FileArgument, NamesToolsWouldReadAsOptionsGetAFolder) {
  struct Case {
    const char* system;
    std::string name, expected;
  };
  for (const Case& c : std::vector<Case>{
           // "-x" is an option; gcc, strip and upx read "@x" as a file of options.
           {"win", "-x.cpp", R"(.\-x.cpp)"},
           {"lin", "-x.cpp", "./-x.cpp"},
           {"win", "@x.c", R"(.\@x.c)"},
           {"lin", "@x.c", "./@x.c"},
           {"win", "@задача.exe", R"(.\@задача.exe)"},
           {"lin", "-я", "./-я"},
           // Only the first character counts.
           {"win", "x-1.cpp", "x-1.cpp"},
           {"lin", "x@1.cpp", "x@1.cpp"},
           {"win", "", ""},
           {"lin", "", ""},
       }) {
    EXPECT_EQ(FileArgument(c.name, Os(c.system)), c.expected) << c.system << " " << c.name;
  }
}

}  // namespace
