// The run command's hold on Windows: velmor-console.exe beside the program runs real crashing
// programs in its console, tells how each ended in the table's words, and closes on a key.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "platform/errors.h"
#include "platform/exit_report.h"
#include "platform/files.h"
#include "platform/win_text.h"
#include "tests/support/test_support.h"
#include "tests/wine/console_access.h"
#include "tests/wine/hold_console.h"
#include "tests/wine/wine_support.h"

namespace winetest {
namespace {

using Clock = std::chrono::steady_clock;
// Only bounds against hanging; nothing is timed.
constexpr auto kBound = std::chrono::seconds(90);

// The test attaches to the program's console to read it, so a Ctrl+C sent there reaches it too.
BOOL WINAPI IgnoreCtrlC(DWORD event) { return event == CTRL_C_EVENT ? TRUE : FALSE; }

class HeldRunTest : public ::testing::Test {
 protected:
  HeldRunTest() {
    ::SetConsoleCtrlHandler(IgnoreCtrlC, TRUE);
    programDir_ = temp_.file("Velmor Редактор") + "\\";
    sourceDir_ = temp_.file("Урок 1");
    MakeFolder(programDir_);
    MakeFolder(sourceDir_);
    CopyFileTo(HelperPath("crash_program.exe"), sourceDir_ + "\\crash_program.exe");
    savedDir_ = platform::CurrentDir();
    platform::SetCurrentDir(sourceDir_);
  }
  ~HeldRunTest() override {
    platform::SetCurrentDir(savedDir_);
    ::SetConsoleCtrlHandler(IgnoreCtrlC, FALSE);
  }

  void WithRunner() {
    CopyFileTo(HelperPath("velmor-console.exe"), programDir_ + "velmor-console.exe");
  }

  // Starts the program held, as the run command does; waits for the program, then answers the
  // console's key. The console's text, or empty when no end line appeared.
  std::string RunHeld(const std::string& how, bool& waitEndedFirst, bool hold = true,
                      const std::string& input = {}) {
    auto process = platform::MakeConsoleProcess(programDir_);
    platform::Command command{"crash_program.exe " + how, {}, hold};
    command.input = input;
    process->SetCommandLine(command);
    process->Execute();
    HoldConsole console;
    const auto until = Clock::now() + kBound;
    // The console is answered only once the wait has ended (or, past the bound, to end a wait
    // that would otherwise last until the key): the runner writes its end line just after it
    // has told the editor, and an answer polled in between would look like a wait for the key.
    process->WaitOnExit([&] {
      if (Clock::now() >= until) console.Poll();
    });
    waitEndedFirst = !console.Answered();
    while (!console.Answered() && Clock::now() < until) {
      console.Poll();
      ::Sleep(20);
    }
    return console.Text();
  }

  testsupport::TempDir temp_{"velmor-held"};
  std::string programDir_, sourceDir_, savedDir_;
};

TEST_F(HeldRunTest, EachEndIsToldInTheTablesWords) {
  WithRunner();
  struct Case {
    std::string how;
    std::uint32_t code;
  };
  const Case cases[] = {
      {"exit", 42},  {"divide", 0xC0000094u}, {"null", 0xC0000005u}, {"recurse", 0xC00000FDu},
      {"abort", 3u}, {"ctrlc", 0xC000013Au},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.how);
    bool waitEndedFirst = false;
    const std::string text = RunHeld(c.how, waitEndedFirst);
    // Ctrl+C ends the program (Windows with 0xC000013A, Wine's default handler with 0) and
    // never the runner, which stays to tell it.
    if (c.how == "ctrlc" && text.find("с кодом 0 за") != std::string::npos) c.code = 0;
    // The editor's wait ends with the program, before the key.
    EXPECT_TRUE(waitEndedFirst);
    const std::string line =
        platform::HoldLine({platform::ProgramEnd::Kind::Exited, c.code}, 0, true);
    const std::string head = line.substr(0, line.find(" за "));
    EXPECT_NE(text.find(head + " за "), std::string::npos) << text;
    const std::string why = platform::ExplainWindowsCode(c.code);
    if (!why.empty()) {
      EXPECT_NE(text.find(why), std::string::npos) << text;
    }
    if (c.how == "exit") {
      EXPECT_NE(text.find("Привет"), std::string::npos) << text;
    }
  }
}

// A test run in the console: the program reads the input file (named with blanks and Cyrillic
// letters), bytes unchanged, writes into the console as usual, and the runner holds it, asked or
// not. The input needs the runner: without it nothing starts.
TEST_F(HeldRunTest, TheProgramReadsTheInputFile) {
  const std::string input = sourceDir_ + "\\ввод теста 1.in";
  testsupport::WriteBytes(std::filesystem::u8path(input),
                          "\x8F\xE0\xA8\xA2\xA5\xE2\r\n2 3\r\n40\r\n");
  auto bare = platform::MakeConsoleProcess(programDir_);
  platform::Command command{"crash_program.exe sum", {}, true};
  command.input = input;
  bare->SetCommandLine(command);
  EXPECT_THROW(bare->Execute(), platform::ConsoleUnavailableError);

  WithRunner();
  for (const bool hold : {true, false}) {
    SCOPED_TRACE(hold);
    bool waitEndedFirst = false;
    const std::string text = RunHeld("sum", waitEndedFirst, hold, input);
    EXPECT_TRUE(waitEndedFirst);
    EXPECT_NE(text.find("Привет 2 3 40 Сумма 45"), std::string::npos) << text;
    EXPECT_NE(text.find("Программа завершилась с кодом 0 за "), std::string::npos) << text;
  }
}

// Visible top-level windows that belong to no console: a crash report or a debugger's dialog.
std::vector<std::wstring> DialogWindows() {
  std::vector<std::wstring> found;
  ::EnumWindows(
      [](HWND window, LPARAM list) -> BOOL {
        if (!::IsWindowVisible(window)) return TRUE;
        DWORD pid = 0;
        ::GetWindowThreadProcessId(window, &pid);
        std::wstring image;
        if (HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid)) {
          wchar_t path[MAX_PATH * 4];
          DWORD size = MAX_PATH * 4;
          if (::QueryFullProcessImageNameW(process, 0, path, &size)) image.assign(path, size);
          ::CloseHandle(process);
        }
        // A process that has already ended (a console of a neighbouring test closing) leaves
        // no window behind; a dialog's process is alive while the dialog shows.
        if (image.empty()) return TRUE;
        const auto slash = image.find_last_of(L"\\/");
        const std::wstring name = slash == std::wstring::npos ? image : image.substr(slash + 1);
        if (::lstrcmpiW(name.c_str(), L"conhost.exe") == 0 ||
            ::lstrcmpiW(name.c_str(), L"explorer.exe") == 0) {
          return TRUE;
        }
        wchar_t title[256] = {};
        ::GetWindowTextW(window, title, 256);
        reinterpret_cast<std::vector<std::wstring>*>(list)->push_back(name + L": " + title);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// A program with no crash handler of its own: what the pupil sees first is the line that
// explains the crash; no system or debugger dialog appears, before or after it.
TEST_F(HeldRunTest, ACrashShowsNoSystemDialogOnlyTheLine) {
  WithRunner();
  const auto before = DialogWindows();
  auto process = platform::MakeConsoleProcess(programDir_);
  process->SetCommandLine({"crash_program.exe plain-null", {}, true});
  process->Execute();
  HoldConsole console;
  std::vector<std::wstring> dialogs;
  const auto until = Clock::now() + kBound;
  while (!console.Answered() && Clock::now() < until) {
    console.Poll();
    for (const auto& window : DialogWindows()) {
      if (std::find(before.begin(), before.end(), window) == before.end()) dialogs.push_back(window);
    }
    ::Sleep(50);
  }
  ASSERT_TRUE(console.Answered()) << console.Text();
  // A dialog may take a moment longer than the line.
  ::Sleep(1000);
  for (const auto& window : DialogWindows()) {
    if (std::find(before.begin(), before.end(), window) == before.end()) dialogs.push_back(window);
  }
  EXPECT_TRUE(dialogs.empty()) << platform::Utf8FromWide(dialogs.front());
  const std::string text = console.Text();
  EXPECT_NE(text.find("аварийно с кодом 0xC0000005"), std::string::npos) << text;
  EXPECT_NE(text.find(platform::ExplainWindowsCode(0xC0000005u)), std::string::npos) << text;
  EXPECT_EQ(text.find("Unhandled"), std::string::npos) << text;
}

// The stop ends the runner and the program in its job, held or not; nothing of either is left.
TEST_F(HeldRunTest, StopAllEndsTheRunnerAndTheProgram) {
  WithRunner();
  auto process = platform::MakeConsoleProcess(programDir_);
  for (const bool hold : {true, false}) {
    process->SetCommandLine({"crash_program.exe sleep", {}, hold});
    process->Execute();
  }
  EXPECT_TRUE(process->AnyRunning());
  EXPECT_FALSE(ChildProcesses().empty());
  process->StopAll();
  const auto until = Clock::now() + kBound;
  while ((process->AnyRunning() || !ChildProcesses().empty()) && Clock::now() < until) ::Sleep(50);
  EXPECT_FALSE(process->AnyRunning());
  EXPECT_TRUE(ChildProcesses().empty());
  process->WaitOnExit({});
}

TEST_F(HeldRunTest, WithoutTheRunnerTheProgramRunsAsBefore) {
  bool waitEndedFirst = false;
  auto process = platform::MakeConsoleProcess(programDir_);
  process->SetCommandLine({"crash_program.exe exit", {}, true});
  process->Execute();
  HoldConsole console;
  const auto until = Clock::now() + kBound;
  process->WaitOnExit([&] {
    if (Clock::now() < until) console.Poll();
  });
  waitEndedFirst = !console.Answered();
  EXPECT_TRUE(waitEndedFirst);
  EXPECT_LT(Clock::now(), until);
}

}  // namespace
}  // namespace winetest
