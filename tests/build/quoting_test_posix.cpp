// The Linux quoting read back by a real /bin/sh: every name arrives byte for byte and nothing runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "buildtools/quoting.h"
#include "platform/os_values.h"
#include "tests/support/test_support.h"

namespace {

// What /bin/sh makes of each word, reading them from a script file run in `dir`
// (one `printf '%s\036' WORD` line per word; no name here holds byte 036).
std::vector<std::string> ShellSees(const testsupport::TempDir& dir,
                                   const std::vector<std::string>& words) {
  std::string script;
  // The word is an argument and not part of the format, so printf leaves a "%" or backslash in a
  // name alone. The doubled backslash hands \036 to the shell's printf, which turns it into the
  // byte: the name 100% gives printf '%s\036' 100%.
  for (const auto& word : words) script += "printf '%s\\036' " + word + "\n";
  testsupport::WriteBytes(dir.path() / "words.sh", script);
  std::string out;
  // The shell starts inside `dir`, so a name that ran as "touch pwned" would leave its file where
  // the test looks for it.
  if (FILE* pipe = ::popen(("cd '" + dir.path().string() + "' && /bin/sh words.sh").c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
  }
  std::vector<std::string> seen;
  std::size_t start = 0;
  // Byte 036 ends each word rather than separating two, so an empty name still gives an entry:
  // "a\036\036" is read as "a" and "". Output after the last 036 is dropped.
  for (std::size_t end; (end = out.find('\036', start)) != std::string::npos; start = end + 1) {
    seen.push_back(out.substr(start, end - start));
  }
  return seen;
}

TEST(QuoteWordShell, NamesSurviveTheShell) {
  testsupport::TempDir dir("velmor-quote");
  // The last name is not valid UTF-8. The space after \x80 also ends the hex escape, which would
  // otherwise take in the "b".
  const std::vector<std::string> names = {"prog.cpp",
                                          "my prog.cpp",
                                          "it's",
                                          "a\"b",
                                          "$(touch pwned)",
                                          "`touch pwned`",
                                          "a;touch pwned",
                                          "a&&touch pwned",
                                          "a|b",
                                          "~",
                                          "#x",
                                          "a=b",
                                          "*",
                                          "?",
                                          "[a]",
                                          "{a,b}",
                                          "100%",
                                          "a\\b",
                                          "\\",
                                          "задача 1.cpp",
                                          "я'%\\ x",
                                          "a\tb",
                                          "-x",
                                          "-я",
                                          "-я/bin/gcc",
                                          "--",
                                          "@x.c",
                                          "",
                                          "\xff\x80 broken utf-8"};
  // The targets quote differently: a tab or Cyrillic letter stays in single quotes on a command
  // line but becomes printf escapes in a script.
  for (const auto target :
       {buildtools::QuoteTarget::CommandLine, buildtools::QuoteTarget::Script}) {
    std::vector<std::string> words;
    for (const auto& name : names) {
      words.push_back(buildtools::QuoteWord(name, platform::LinuxValues(), target));
    }
    const auto seen = ShellSees(dir, words);
    // The loop below indexes both lists, so it must stop here on a mismatch. A name split in two
    // would raise the count, because printf repeats its format for each extra argument.
    ASSERT_EQ(seen.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
      EXPECT_TRUE(testsupport::BytesEqual(names[i], seen[i])) << "word: " << words[i];
    }
  }
  // Both rounds use the same folder, so this one check covers the two targets.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "pwned"));
}

}  // namespace
