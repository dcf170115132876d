// The Linux child process with terminal stand-ins: checks before a window opens, what is awaited.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "platform/errors.h"
#include "tests/support/process_probe.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using Argv = std::vector<std::string>;

std::string RunnerDir() { return fs::path(VELMOR_CONSOLE_PATH).parent_path().string() + "/"; }

void WriteScript(const fs::path& file, const std::string& text) {
  testsupport::WriteBytes(file, "#!/bin/sh\n" + text);
  fs::permissions(file, fs::perms::owner_all);
}

class SavedEnv {
 public:
  explicit SavedEnv(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) value_ = value;
  }
  ~SavedEnv() {
    if (value_) {
      ::setenv(name_, value_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> value_;
};

class ConsoleProcessTest : public ::testing::Test {
 protected:
  ConsoleProcessTest() : savedCwd_(fs::current_path()) {
    // Terminal stand-ins: one runs the command in place, like xterm; one hands it
    // to the background and returns at once, like a terminal server; one fails.
    const std::string mark = "touch '" + dir_.file("terminal-opened") + "'\n";
    WriteScript(dir_.path() / "term-inline",
                mark + "shift\nexec \"$@\" </dev/null >/dev/null 2>&1\n");
    WriteScript(dir_.path() / "term-detach",
                mark + "shift\n(\"$@\" </dev/null >/dev/null 2>&1 &)\nexit 0\n");
    WriteScript(dir_.path() / "term-fail", mark + "exit 3\n");
    // One that stays a moment after its command, as a window waiting to be closed.
    WriteScript(dir_.path() / "term-linger",
                mark + "shift\n\"$@\" </dev/null >/dev/null 2>&1\nsleep 0.3\n");
  }
  ~ConsoleProcessTest() override { fs::current_path(savedCwd_); }

  void UseTerminal(const std::string& name) {
    ::setenv("VELMOR_TERMINAL", dir_.file(name).c_str(), 1);
  }
  bool TerminalOpened() const { return fs::exists(dir_.path() / "terminal-opened"); }

  testsupport::TempDir dir_{"velmor-child"};
  SavedEnv savedTerminal_{"VELMOR_TERMINAL"};
  SavedEnv savedPath_{"PATH"};
  fs::path savedCwd_;
  std::unique_ptr<platform::ChildProcess> process_ = platform::MakeConsoleProcess(RunnerDir());
};

TEST_F(ConsoleProcessTest, WaitEndsWithTheProgramNotWithTheTerminal) {
  for (const std::string terminal : {"term-inline", "term-detach"}) {
    UseTerminal(terminal);
    const std::string done = dir_.file(terminal + ".done");
    process_->SetCommandLine({"", {"/bin/sh", "-c", "sleep 0.3; echo done > '" + done + "'"}});
    process_->Execute();
    int idles = 0;
    process_->WaitOnExit([&] { ++idles; });
    EXPECT_TRUE(fs::exists(done)) << terminal;
    EXPECT_GT(idles, 0) << terminal;
    // The child has ended: a second wait returns at once.
    process_->WaitOnExit([] {});
  }
}

TEST_F(ConsoleProcessTest, ProgramRunsInTheEditorsCurrentDirectory) {
  UseTerminal("term-inline");
  const fs::path folder = dir_.path() / "source folder";
  fs::create_directory(folder);
  WriteScript(folder / "prog", "pwd > where.txt\n");
  fs::current_path(folder);
  process_->SetCommandLine({"./prog", {"./prog"}});
  process_->Execute();
  process_->WaitOnExit({});
  EXPECT_EQ(testsupport::ReadBytes(folder / "where.txt"), folder.string() + "\n");
}

// The program reads the input file, bytes unchanged, named relative to the editor's folder even
// when the terminal starts its command elsewhere.
TEST_F(ConsoleProcessTest, TheProgramReadsTheInputFile) {
  WriteScript(dir_.path() / "term-elsewhere",
              "shift\ncd /\nexec \"$@\" </dev/null >/dev/null 2>&1\n");
  UseTerminal("term-elsewhere");
  const fs::path folder = dir_.path() / fs::u8path("папка с вводом");
  fs::create_directory(folder);
  const std::string bytes = "\x8F\xE0\xA8\xA2\xA5\xE2\r\n2 3\n";
  testsupport::WriteBytes(folder / fs::u8path("ввод 1.in"), bytes);
  WriteScript(folder / "prog", "cat > got.bin\n");
  fs::current_path(folder);
  platform::Command command{"./prog", {"./prog"}};
  command.input = "ввод 1.in";
  process_->SetCommandLine(command);
  process_->Execute();
  process_->WaitOnExit({});
  EXPECT_TRUE(testsupport::BytesEqual(bytes, testsupport::ReadBytes(folder / "got.bin")));
}

TEST_F(ConsoleProcessTest, WhatCannotStartFailsBeforeAWindowOpens) {
  UseTerminal("term-inline");
  fs::current_path(dir_.path());
  testsupport::WriteBytes(dir_.path() / "notes.txt", "not a program");
  struct Case {
    Argv argv;
    std::string message;
  };
  for (const auto& c : std::vector<Case>{
           {{}, "Пустая командная строка"},
           {{"./missing"}, "Программа не найдена: \"./missing\""},
           {{"no-such-tool-velmor"}, "Программа не найдена: \"no-such-tool-velmor\""},
           {{"./notes.txt"}, "Программа не найдена: \"./notes.txt\""},
       }) {
    process_->SetCommandLine({"", c.argv});
    try {
      process_->Execute();
      ADD_FAILURE() << "started: " << (c.argv.empty() ? "" : c.argv[0]);
    } catch (const platform::ProcessError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  EXPECT_FALSE(TerminalOpened());
  // Nothing was started, so there is nothing to wait for.
  process_->WaitOnExit([] { FAIL() << "waited"; });
}

TEST_F(ConsoleProcessTest, MissingTerminalOrRunnerIsAClearError) {
  process_->SetCommandLine({"", {"/bin/true"}});
  ::unsetenv("VELMOR_TERMINAL");
  ::setenv("PATH", dir_.file("empty").c_str(), 1);
  EXPECT_THROW(
      {
        try {
          process_->Execute();
        } catch (const platform::ProcessError& e) {
          EXPECT_STREQ(e.what(), "Не найден эмулятор терминала: установите xterm");
          throw;
        }
      },
      platform::ProcessError);

  // A missing program does not hide that no terminal exists: that is what the
  // user must mend first, and what the silent build commands still report.
  for (const std::string missing : {"no-such-tool-velmor", "./missing"}) {
    process_->SetCommandLine({"", {missing}});
    try {
      process_->Execute();
      ADD_FAILURE() << "started " << missing;
    } catch (const platform::ConsoleUnavailableError& e) {
      EXPECT_STREQ(e.what(), "Не найден эмулятор терминала: установите xterm");
    } catch (const std::exception& e) {
      ADD_FAILURE() << missing << ": " << e.what();
    }
  }
  process_->SetCommandLine({"", {"/bin/true"}});

  ::setenv("VELMOR_TERMINAL", "no-such-terminal", 1);
  EXPECT_THROW(process_->Execute(), platform::ProcessError);

  UseTerminal("term-inline");
  auto withoutRunner = platform::MakeConsoleProcess(dir_.path().string() + "/");
  withoutRunner->SetCommandLine({"", {"/bin/true"}});
  EXPECT_THROW(withoutRunner->Execute(), platform::ProcessError);
  EXPECT_FALSE(TerminalOpened());
}

// The children of this process with their states ('Z': ended and not reaped).
std::map<pid_t, char> Children() {
  std::map<pid_t, char> children;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string text;
    if (!std::getline(stat, text)) continue;
    const auto close = text.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(text.substr(close + 2));
    char state = 0;
    long parent = 0;
    fields >> state >> parent;
    if (parent == ::getpid()) children[std::stoi(name)] = state;
  }
  return children;
}

std::map<pid_t, char> ChildrenNotIn(const std::map<pid_t, char>& before) {
  auto now = Children();
  std::erase_if(now, [&](const auto& child) { return before.contains(child.first); });
  return now;
}

// Whatever the terminal does after the command, it is reaped once it ends: no
// defunct process stays behind a run, even with no further run to tidy up. An
// ended terminal is a zombie for the moment its reaper takes to wake, so the
// check is that every child the run made is gone within a bound.
TEST_F(ConsoleProcessTest, EveryTerminalIsReaped) {
  for (const std::string terminal : {"term-inline", "term-linger", "term-fail"}) {
    UseTerminal(terminal);
    const auto before = Children();
    process_->SetCommandLine({"", {"/bin/true"}});
    process_->Execute();
    process_->WaitOnExit({});
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ChildrenNotIn(before).empty() && std::chrono::steady_clock::now() < until) {
      ::poll(nullptr, 0, 20);
    }
    EXPECT_EQ(ChildrenNotIn(before), (std::map<pid_t, char>{})) << terminal;
    EXPECT_FALSE(process_->AnyRunning()) << terminal;
  }
}

// The stop ends every program started that still runs, with its children,
// also one that ignores SIGTERM; a program that has ended is no longer running.
TEST_F(ConsoleProcessTest, StopAllEndsProgramsThatIgnoreSigtermWithTheirChildren) {
  UseTerminal("term-inline");
  const std::string pids = dir_.file("pids");
  const std::string program = "trap '' TERM HUP; sleep 1000 & echo $! >> '" + pids +
                              "'; echo $$ >> '" + pids + "'; while :; do sleep 0.1; done";
  for (int copy = 0; copy < 2; ++copy) {
    process_->SetCommandLine({"", {"/bin/sh", "-c", program}});
    process_->Execute();
  }
  const auto started = testsupport::WaitForPids(pids, 4);
  ASSERT_EQ(started.size(), 4u);
  // The runners report themselves as they start; until then a stop ends their terminals.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!process_->AnyRunning() && std::chrono::steady_clock::now() < until) {
    ::poll(nullptr, 0, 20);
  }
  EXPECT_TRUE(process_->AnyRunning());
  process_->StopAll();
  EXPECT_TRUE(testsupport::AllEnd(started));
  process_->WaitOnExit({});
  // The wait is for the last start only; the first runner reports its end a moment
  // after its program ended.
  const auto reported = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (process_->AnyRunning() && std::chrono::steady_clock::now() < reported) {
    ::poll(nullptr, 0, 20);
  }
  EXPECT_FALSE(process_->AnyRunning());
  for (unsigned long pid : started) testsupport::EndProcess(pid);
}

TEST_F(ConsoleProcessTest, TerminalThatFailsEndsTheWait) {
  UseTerminal("term-fail");
  process_->SetCommandLine({"", {"/bin/true"}});
  process_->Execute();
  process_->WaitOnExit({});
  EXPECT_TRUE(TerminalOpened());
}

}  // namespace
