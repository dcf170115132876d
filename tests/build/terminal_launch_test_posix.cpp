// Finding programs and terminals on a search path, and each terminal's way of running a command.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/console_runner/terminal_launch.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using platform::FindProgram;
using platform::FindTerminal;
using platform::Terminal;
using platform::TerminalSyntax;
using Argv = std::vector<std::string>;

// The default mode of fs::permissions replaces the old bits, so the file ends up with read, write
// and execute for its owner and no rights for others.
void MakeExecutable(const fs::path& file) {
  testsupport::WriteBytes(file, "#!/bin/sh\nexit 0\n");
  fs::permissions(file, fs::perms::owner_all);
}

// Puts the working directory back when a test leaves its scope, even through a failed ASSERT. The
// directory belongs to the whole process, so a change left behind would reach later tests.
class CurrentDirGuard {
 public:
  CurrentDirGuard() : saved_(fs::current_path()) {}
  ~CurrentDirGuard() { fs::current_path(saved_); }

 private:
  fs::path saved_;
};

TEST(FindProgram, OnlyExecutableRegularFiles) {
  testsupport::TempDir dir("velmor-path");
  MakeExecutable(dir.path() / "tool");
  testsupport::WriteBytes(dir.path() / "plain", "text");
  fs::create_directory(dir.path() / "folder");
  // The folder gets the execute bit as well, so a check of permissions alone would accept it; it
  // has to be rejected for not being a regular file.
  fs::permissions(dir.path() / "folder", fs::perms::owner_all);
  // The first entry does not exist, so the search must go on past it to find anything.
  const std::string path = "/nonexistent:" + dir.path().string();

  EXPECT_EQ(FindProgram("tool", path), dir.file("tool"));
  EXPECT_EQ(FindProgram(dir.file("tool"), ""), dir.file("tool"));
  EXPECT_EQ(FindProgram("plain", path), std::nullopt);
  EXPECT_EQ(FindProgram("folder", path), std::nullopt);
  EXPECT_EQ(FindProgram(dir.file("missing"), path), std::nullopt);
  EXPECT_EQ(FindProgram("", path), std::nullopt);

  // A name with "/" is never looked up on the path; an empty path entry is the current directory.
  CurrentDirGuard guard;
  // The guard is declared after `dir` and so is destroyed before it: the process has left the
  // temporary folder by the time `dir` goes away.
  fs::current_path(dir.path());
  EXPECT_EQ(FindProgram("./tool", "/nonexistent"), "./tool");
  EXPECT_EQ(FindProgram("./plain", path), std::nullopt);
  // The colon at the end leaves an empty second entry, and the result is spelled "./tool" rather
  // than as an absolute path.
  EXPECT_EQ(FindProgram("tool", "/nonexistent:"), "./tool");
}

TEST(FindTerminal, ChoiceOrderRequestAndLinks) {
  testsupport::TempDir dir("velmor-term");
  const std::string path = dir.path().string();
  // The search path is passed in and holds just the test's folder, so terminals installed on the
  // machine cannot affect the result. An empty request means the default choice.
  EXPECT_EQ(FindTerminal("", path), std::nullopt);

  MakeExecutable(dir.path() / "konsole");
  auto found = FindTerminal("", path);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->path, dir.file("konsole"));
  EXPECT_EQ(found->syntax, TerminalSyntax::Konsole);

  // The files pile up from step to step: konsole is still there, so this shows that xterm is
  // preferred to it.
  MakeExecutable(dir.path() / "xterm");
  found = FindTerminal("", path);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->syntax, TerminalSyntax::Xterm);

  // x-terminal-emulator comes first and speaks the language of the terminal it links to.
  fs::create_symlink(dir.path() / "konsole", dir.path() / "x-terminal-emulator");
  found = FindTerminal("", path);
  ASSERT_TRUE(found);
  // The link is followed only to choose the syntax; the path returned is still that of the link.
  EXPECT_EQ(found->path, dir.file("x-terminal-emulator"));
  EXPECT_EQ(found->syntax, TerminalSyntax::Konsole);

  MakeExecutable(dir.path() / "my-term");
  found = FindTerminal("my-term", path);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->path, dir.file("my-term"));
  // A requested terminal wins over the known ones present, and a name that is not recognized gets
  // the plain "-e" form.
  EXPECT_EQ(found->syntax, TerminalSyntax::DashE);
  // A request that cannot be found gives no terminal at all, although three others are on the
  // path.
  EXPECT_EQ(FindTerminal("missing-term", path), std::nullopt);
}

TEST(TerminalArgv, EachTerminalsSyntax) {
  // The space in "./my prog" and the quote in "it's" must pass untouched where arguments stay
  // separate, and need quoting where they are joined into one string.
  const Argv inner{"/opt/v/velmor-console", "--notify", "/tmp/n", "--", "./my prog", "it's"};
  struct Case {
    TerminalSyntax syntax;
    Argv expected;
  };
  const std::vector<Case> cases = {
      {TerminalSyntax::Xterm, {"T", "-u8", "-fa", "DejaVu Sans Mono", "-fs", "11", "-e"}},
      {TerminalSyntax::DashE, {"T", "-e"}},
      {TerminalSyntax::Gnome, {"T", "--wait", "--"}},
      {TerminalSyntax::Konsole, {"T", "--nofork", "-e"}},
      {TerminalSyntax::Xfce, {"T", "--disable-server", "-x"}},
      {TerminalSyntax::Mate, {"T", "--disable-factory", "-x"}},
  };
  // Each case is copied because the inner command is appended to it; the table holds just the part
  // that comes before. Gnome, for example, becomes T --wait -- /opt/v/velmor-console and so on.
  for (auto c : cases) {
    c.expected.insert(c.expected.end(), inner.begin(), inner.end());
    EXPECT_EQ(platform::TerminalArgv(Terminal{"T", c.syntax}, inner), c.expected);
  }
  // lxterminal splits one string itself, as a shell would.
  EXPECT_EQ(platform::TerminalArgv(Terminal{"T", TerminalSyntax::LxTerminal}, inner),
            (Argv{"T", "-e", R"(/opt/v/velmor-console --notify /tmp/n -- './my prog' 'it'\''s')"}));
}

TEST(TerminalArgv, TitleIsTheProgramsName) {
  const Argv inner{"/opt/v/velmor-console", "--", "./задача 1"};
  // The title is taken from the program being run and not from the launcher in front of it, with
  // the leading "./" removed.
  EXPECT_EQ(platform::TitleOf(inner), "задача 1");
  EXPECT_EQ(platform::TitleOf({"/bin/sh", "compile_run.sh"}), "compile_run.sh");
  const std::string title = "задача 1";
  struct Case {
    TerminalSyntax syntax;
    Argv expected;
  };
  // The "-T" option has to come before "-e", since xterm takes everything after "-e" as the
  // command.
  const std::vector<Case> cases = {
      {TerminalSyntax::Xterm,
       {"T", "-u8", "-fa", "DejaVu Sans Mono", "-fs", "11", "-T", title, "-e"}},
      // The others get their title from the runner: their options differ between versions.
      {TerminalSyntax::DashE, {"T", "-e"}},
      {TerminalSyntax::Gnome, {"T", "--wait", "--"}},
      {TerminalSyntax::Konsole, {"T", "--nofork", "-e"}},
      {TerminalSyntax::Xfce, {"T", "--disable-server", "-x"}},
      {TerminalSyntax::Mate, {"T", "--disable-factory", "-x"}},
  };
  for (auto c : cases) {
    c.expected.insert(c.expected.end(), inner.begin(), inner.end());
    EXPECT_EQ(platform::TerminalArgv(Terminal{"T", c.syntax}, inner, title), c.expected);
    // The title is set in one place for each syntax: on the command line for xterm, by the runner
    // for the rest.
    EXPECT_EQ(platform::RunnerSetsTitle(c.syntax), c.syntax != TerminalSyntax::Xterm);
  }
  // uxterm and lxterm hand their arguments to xterm.
  for (const char* name : {"xterm", "uxterm", "lxterm"}) {
    EXPECT_EQ(platform::SyntaxOf(name), TerminalSyntax::Xterm) << name;
  }
}

}  // namespace
