// The build commands end to end on Linux: real g++ and strip, real xterm windows under Xvfb.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "buildtools/build_steps.h"
#include "platform/console_runner/terminal_launch.h"
#include "tests/support/fake_editor.h"
#include "tests/support/test_support.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Argv = std::vector<std::string>;
using Clock = std::chrono::steady_clock;
// Bounds against hanging when something goes wrong; nothing is timed.
constexpr auto kBound = std::chrono::seconds(60);

struct Output {
  int exitCode = -1;
  std::string text;
};

// Runs a program (found on PATH) to its end and takes its standard output.
Output Capture(const Argv& argv) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int error = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  Output result;
  if (error == 0) {
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(out[0], buffer, sizeof buffer)) > 0)
      result.text.append(buffer, static_cast<std::size_t>(n));
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  ::close(out[0]);
  return result;
}

bool Installed(const std::string& name) {
  const char* path = std::getenv("PATH");
  return platform::FindProgram(name, path != nullptr ? path : "").has_value();
}

// A virtual X display for the whole program, on a display number Xvfb picks itself.
class VirtualDisplay : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!Installed("Xvfb")) return;
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, pipe[1], 3);
    ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // -noreset: the server would reset each time its last client (a terminal) has gone, and
    // refuse the clients that connect meanwhile.
    const Argv argv{"Xvfb",     "-displayfd", "3", "-nolisten",  "tcp",
                    "-noreset", "-screen",    "0", "1024x768x24"};
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const int error = ::posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    if (error != 0) {
      pid_ = -1;
      ::close(pipe[0]);
      return;
    }
    std::string number;
    pollfd p{pipe[0], POLLIN, 0};
    char c;
    while (::poll(&p, 1, 20000) > 0 && ::read(pipe[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(pipe[0]);
    if (!number.empty()) {
      ::setenv("DISPLAY", (":" + number).c_str(), 1);
      ready_ = true;
    }
  }
  void TearDown() override {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  static bool Ready() { return ready_; }

 private:
  pid_t pid_ = -1;
  static inline bool ready_ = false;
};

const auto* const kDisplay = ::testing::AddGlobalTestEnvironment(new VirtualDisplay);

class RealBuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xterm", "xdotool", "g++", "gcc", "strip"}) {
      if (!Installed(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    ASSERT_TRUE(VirtualDisplay::Ready()) << "Xvfb did not start";
    savedCwd_ = fs::current_path();
    if (const char* path = std::getenv("PATH")) savedPath_ = path;

    // The program's folder: the console runner and the upx stand-in that the
    // script names as ProgramDir + "upx"; another stand-in on the PATH for the direct compile.
    programDir_ = dir_.path() / "velmor prog";
    sourceDir_ = dir_.path() / "Мои работы" / "лаб 1";
    fs::create_directories(programDir_);
    fs::create_directories(sourceDir_);
    fs::create_directories(dir_.path() / "path");
    fs::create_symlink(fs::path(VELMOR_CONSOLE_DIR) / "velmor-console",
                       programDir_ / "velmor-console");
    WriteUpx(programDir_ / "upx", dir_.file("upx-script.log"));
    WriteUpx(dir_.path() / "path" / "upx", dir_.file("upx-path.log"));
    ::setenv("PATH", (dir_.path().string() + "/path:" + savedPath_).c_str(), 1);
    ::setenv("VELMOR_TERMINAL", "xterm", 1);

    AppState.ProgramDir = programDir_.string() + "/";
    AppState.CompilerDir.clear();
    AppState.FileLines = std::make_unique<platform::StringList>();
    AppState.CompileRunBatName = "compile_run.sh";
    AppState.RunBatName = "run.sh";
    process_ = platform::MakeConsoleProcess(AppState.ProgramDir);
  }

  void TearDown() override {
    process_.reset();
    if (!savedCwd_.empty()) fs::current_path(savedCwd_);
    if (!savedPath_.empty()) ::setenv("PATH", savedPath_.c_str(), 1);
    ::unsetenv("VELMOR_TERMINAL");
  }

  static void WriteUpx(const fs::path& file, const std::string& log) {
    testsupport::WriteBytes(file, "#!/bin/sh\nprintf '[%s]' \"$@\" >> '" + log + "'\n");
    fs::permissions(file, fs::perms::owner_all);
  }

  BuildControls Controls(bool strip, bool compress) {
    return BuildControls{
        editor_, *process_, strip, compress, [this](const std::string& text) { status_ = text; },
        [] {},   {}};
  }

  static bool WaitForFile(const fs::path& file) {
    const auto until = Clock::now() + kBound;
    while (!fs::exists(file)) {
      if (Clock::now() > until) return false;
      ::poll(nullptr, 0, 50);
    }
    ::poll(nullptr, 0, 100);  // let the writer finish its few bytes
    return true;
  }

  // The one terminal window on the display, focused for the keys that follow.
  static std::optional<std::string> TerminalWindow() {
    const Output found = Capture(
        {"timeout", "30", "xdotool", "search", "--sync", "--onlyvisible", "--class", "xterm"});
    const std::string id = found.text.substr(0, found.text.find('\n'));
    if (found.exitCode != 0 || id.empty()) return std::nullopt;
    Capture({"xdotool", "windowfocus", "--sync", id});
    return id;
  }

  static void Type(const std::string& text) { Capture({"xdotool", "type", "--delay", "30", text}); }
  static void PressEnter() { Capture({"xdotool", "key", "Return"}); }

  // Ends a terminal that did not get as far as expected, so that the wait ends too.
  static void CloseTerminals() {
    const Output windows = Capture({"xdotool", "search", "--class", "xterm"});
    std::size_t start = 0;
    for (std::size_t end; (end = windows.text.find('\n', start)) != std::string::npos;
         start = end + 1) {
      const Output pid =
          Capture({"xdotool", "getwindowpid", windows.text.substr(start, end - start)});
      if (pid.exitCode == 0 && !pid.text.empty()) ::kill(std::stoi(pid.text), SIGTERM);
    }
  }

  // Waits for the last started child; past the bound its terminal is closed,
  // which ends the wait too. False then.
  bool WaitBounded() {
    const auto until = Clock::now() + kBound;
    bool closed = false;
    process_->WaitOnExit([&] {
      if (!closed && Clock::now() > until) {
        CloseTerminals();
        closed = true;
      }
    });
    return !closed;
  }

  // Puts an "xterm" first on PATH that runs the real one with our arguments plus xterm's own
  // logging of what it shows; gives the log's path (empty when there is no xterm).
  std::string LoggedTerminal() {
    const auto xterm = platform::FindProgram("xterm", savedPath_);
    if (!xterm) return {};
    const fs::path wrapDir = dir_.path() / "wrap";
    fs::create_directories(wrapDir);
    const std::string log = dir_.file("xterm.log");
    testsupport::WriteBytes(wrapDir / "xterm",
                            "#!/bin/sh\nexec '" + *xterm + "' -l -lf '" + log + "' \"$@\"\n");
    fs::permissions(wrapDir / "xterm", fs::perms::owner_all);
    ::setenv("PATH", (wrapDir.string() + ":" + std::getenv("PATH")).c_str(), 1);
    return log;
  }

  // The log's text once it holds `text`; what it holds when the bound passes first.
  static std::string LogOnceItShows(const std::string& log, const std::string& text) {
    const auto until = Clock::now() + kBound;
    std::string shown;
    while (Clock::now() < until) {
      shown = testsupport::ReadBytes(log);
      if (shown.find(text) != std::string::npos) break;
      ::poll(nullptr, 0, 100);
    }
    return shown;
  }

  static bool Stripped(const fs::path& program) {
    return testsupport::ReadBytes(program).find(".symtab") == std::string::npos;
  }

  testsupport::TempDir dir_{"velmor e2e"};
  fs::path programDir_, sourceDir_, savedCwd_;
  std::string savedPath_;
  testsupport::FakeEditor editor_;
  std::unique_ptr<platform::ChildProcess> process_;
  std::string status_;
};

// Typing goes in ASCII: xdotool's Cyrillic keys proved unreliable on Xvfb (letters
// lost or doubled); Cyrillic typed into the console runner is shown by its own tests.
TEST_F(RealBuildTest, CompileThenRunInATerminal) {
  AppState.CurrentFile = (sourceDir_ / "задача 1.cpp").string();
  editor_.SetWholeText(
      "#include <cstdio>\n"
      "#include <cstring>\n"
      "int main() {\n"
      "  std::fclose(std::fopen(\"ready.txt\", \"wb\"));\n"
      "  std::printf(\"Введите имя: \");\n"
      "  std::fflush(stdout);\n"
      "  char name[100] = \"\";\n"
      "  if (!std::fgets(name, sizeof name, stdin)) return 1;\n"
      "  name[std::strcspn(name, \"\\r\\n\")] = 0;\n"
      "  std::FILE* f = std::fopen(\"result.txt\", \"wb\");\n"
      "  std::fprintf(f, \"Привет, %s!\", name);\n"
      "  std::fclose(f);\n"
      "}\n");
  auto controls = Controls(true, true);
  CompileSource(SourceKind::Cpp, controls);
  ASSERT_TRUE(WaitBounded());  // upx, started after strip had ended

  const fs::path program = sourceDir_ / "задача 1";
  ASSERT_TRUE(fs::exists(program));
  EXPECT_EQ(status_, "g++ 'задача 1.cpp' -o 'задача 1'");
  EXPECT_TRUE(Stripped(program));
  EXPECT_EQ(testsupport::ReadBytes(dir_.path() / "upx-path.log"), "[задача 1]");

  RunProgram(SourceKind::Cpp, controls);
  EXPECT_EQ(status_, "задача 1");
  const bool ready = WaitForFile(sourceDir_ / "ready.txt");
  const auto window = TerminalWindow();
  if (ready && window) {
    Type("Vasya 42");
    PressEnter();
  }
  ASSERT_TRUE(WaitBounded()) << "the program did not end";
  ASSERT_TRUE(ready && window);
  // The text the program wrote is its source's CP866, untouched by the terminal's UTF-8.
  EXPECT_TRUE(testsupport::BytesEqual("\x8F\xE0\xA8\xA2\xA5\xE2, Vasya 42!",
                                      testsupport::ReadBytes(sourceDir_ / "result.txt")));
}

TEST_F(RealBuildTest, ScriptsRunToTheirEndInATerminal) {
  AppState.CurrentFile = (sourceDir_ / "прог 2.c").string();
  editor_.SetWholeText(
      "#include <stdio.h>\n"
      "int main(void) {\n"
      "  FILE* f = fopen(\"ran.txt\", \"wb\");\n"
      "  fputs(\"ran\", f);\n"
      "  fclose(f);\n"
      "  puts(\"Программа работает\");\n"
      "  return 0;\n"
      "}\n");
  auto controls = Controls(true, true);
  const fs::path ranFile = sourceDir_ / "ran.txt";
  const fs::path program = sourceDir_ / "прог 2";

  WriteCompileRunScript(SourceKind::C, controls);
  StartScript(AppState.CompileRunBatName, controls);
  bool ran = WaitForFile(ranFile);
  auto window = TerminalWindow();
  if (ran && window) PressEnter();  // the script's pause
  ASSERT_TRUE(WaitBounded()) << "compile_run.sh did not end";
  ASSERT_TRUE(ran) << "compile_run.sh did not run the program";
  EXPECT_TRUE(Stripped(program));
  EXPECT_EQ(testsupport::ReadBytes(dir_.path() / "upx-script.log"), "[прог 2]");

  fs::remove(ranFile);
  WriteRunScript(CutOf(SourceKind::C), controls);
  StartScript(AppState.RunBatName, controls);
  ran = WaitForFile(ranFile);
  window = TerminalWindow();
  if (ran && window) PressEnter();
  EXPECT_TRUE(WaitBounded()) << "run.sh did not end";
  EXPECT_TRUE(ran) << "run.sh did not run the program";
}

// The run command's hold: the real xterm (through a wrapper that only adds xterm's own
// logging of what it shows) stays after the program with its text and the end line, under the
// program's name as title, and closes on a key; the editor's wait ended with the program.
TEST_F(RealBuildTest, RunHoldsTheWindowAfterTheProgramUntilAKey) {
  const std::string log = LoggedTerminal();
  ASSERT_FALSE(log.empty());

  AppState.CurrentFile = (sourceDir_ / "задача 3.cpp").string();
  editor_.SetWholeText(
      "#include <cstdio>\n"
      "int main() {\n"
      "  std::printf(\"Сумма равна 5\\n\");\n"
      "  std::fclose(std::fopen(\"ended.txt\", \"wb\"));\n"
      "  return 0;\n"
      "}\n");
  auto controls = Controls(false, false);
  CompileSource(SourceKind::Cpp, controls);
  ASSERT_TRUE(WaitBounded());
  ASSERT_TRUE(fs::exists(sourceDir_ / "задача 3"));

  controls.holdAfterRun = true;
  RunProgram(SourceKind::Cpp, controls);
  ASSERT_TRUE(WaitForFile(sourceDir_ / "ended.txt"));
  // The wait for the program ends with the program, not with the window.
  ASSERT_TRUE(WaitBounded()) << "the wait did not end with the program";

  const auto window = TerminalWindow();
  ASSERT_TRUE(window) << "the window closed with the program";
  // The title, which xterm stores as compound text, read in a UTF-8 locale.
  const std::string title =
      Capture({"env", "LC_ALL=C.UTF-8", "xprop", "-id", *window, "WM_NAME"}).text;
  EXPECT_NE(title.find("= \"задача 3\""), std::string::npos) << title;
  const std::string expected = "Программа завершилась с кодом 0 за ";
  const std::string shown = LogOnceItShows(log, "Нажмите любую клавишу, чтобы закрыть окно.");
  // The program's CP866 text as the terminal shows it, then the end line on a line of its own.
  EXPECT_NE(shown.find("Сумма равна 5\r\n" + expected), std::string::npos) << shown;
  ::poll(nullptr, 0, 300);
  ASSERT_TRUE(TerminalWindow()) << "the window closed before a key";

  Capture({"xdotool", "key", "space"});
  const auto until = Clock::now() + kBound;
  bool closed = false;
  while (Clock::now() < until && !closed) {
    closed = Capture({"xdotool", "search", "--onlyvisible", "--class", "xterm"}).text.empty();
    if (!closed) ::poll(nullptr, 0, 100);
  }
  EXPECT_TRUE(closed) << "a key did not close the window";
}

// The compile script's console: g++'s UTF-8 messages read right (its quotes, the source line it
// quotes in CP866), and so do the script's CP866 banners around them.
TEST_F(RealBuildTest, CompileScriptShowsTheCompilersMessagesReadably) {
  const std::string log = LoggedTerminal();
  ASSERT_FALSE(log.empty());
  ::setenv("LC_ALL", "C.UTF-8", 1);  // g++ quotes with ‘ ’ in a UTF-8 locale
  AppState.CurrentFile = (sourceDir_ / "ошибка.cpp").string();
  editor_.SetWholeText(
      "#include <cstdio>\n"
      "int main() {\n"
      "  std::puts(\"Привет\")\n"
      "  return 0;\n"
      "}\n");
  auto controls = Controls(false, false);
  WriteCompileRunScript(SourceKind::Cpp, controls);
  StartScript(AppState.CompileRunBatName, controls);
  std::string shown = LogOnceItShows(log, "Для продолжения нажмите Enter");
  if (TerminalWindow()) PressEnter();
  // g++ colours its words; the colour changes (ESC [ ... m) are left out here.
  for (std::size_t at; (at = shown.find("\x1B[")) != std::string::npos;) {
    const std::size_t end = shown.find_first_of("mK", at);
    shown.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
  }
  const bool ended = WaitBounded();
  ::unsetenv("LC_ALL");
  ASSERT_TRUE(ended) << "compile_run.sh did not end";
  EXPECT_NE(shown.find("Компиляция программы"), std::string::npos) << shown;
  EXPECT_NE(shown.find("ошибка.cpp:3:"), std::string::npos) << shown;
  EXPECT_NE(shown.find("expected ‘;’"), std::string::npos) << shown;
  EXPECT_NE(shown.find("std::puts(\"Привет\")"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Конец компиляции"), std::string::npos) << shown;
}

}  // namespace
