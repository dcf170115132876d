// Linux: the console runner in a terminal holds a pseudo-terminal open and names it for gdb.
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/child_process.h"
#include "platform/debug_console.h"
#include "platform/errors.h"

namespace platform {
namespace {

// The runner's program writes the name of its terminal into a file and then only
// waits, so that the terminal (and the runner's CP866 conversion) stays for the
// program gdb starts on it. The file is named after the program: the terminal's
// title is the last word's file name.
class TerminalConsole : public DebugConsole {
 public:
  explicit TerminalConsole(std::string programDir) : programDir_(std::move(programDir)) {}
  ~TerminalConsole() override { Close(); }

  void Open(const std::string& title) override {
    Close();
    static std::atomic<int> counter{0};
    folder_ = std::filesystem::temp_directory_path() /
              ("velmor-debug-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::create_directories(folder_);
    file_ = folder_ / (title.empty() ? std::string("console") : title);
    process_ = MakeConsoleProcess(programDir_);
    Command command;
    command.argv = {"/bin/sh", "-c", "tty > \"$1.part\" && mv \"$1.part\" \"$1\"; exec sleep 2147483647",
                    "sh", file_.string()};
    command.text = "sh";
    process_->SetCommandLine(command);
    process_->Execute();
  }

  std::optional<std::string> Device() override {
    if (file_.empty()) return std::nullopt;
    std::ifstream in(file_);
    std::string line;
    if (!in || !std::getline(in, line) || line.empty()) return std::nullopt;
    if (line.front() != '/') throw ProcessError("Консоль программы не получила терминал.");
    return line;
  }

  void Close() override {
    if (process_) process_->StopAll();
    process_.reset();
    if (!folder_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(folder_, ignored);
    }
    folder_.clear();
    file_.clear();
  }

 private:
  std::string programDir_;
  std::unique_ptr<ChildProcess> process_;
  std::filesystem::path folder_;
  std::filesystem::path file_;
};

}  // namespace

std::unique_ptr<DebugConsole> MakeDebugConsole(const std::string& programDir) {
  return std::make_unique<TerminalConsole>(programDir);
}

std::optional<bool> WaitsForInput(long processId) {
  // The system call the process is blocked in, and its first argument: read(0, ...).
  std::ifstream in("/proc/" + std::to_string(processId) + "/syscall");
  std::string number;
  std::string descriptor;
  if (!(in >> number)) return std::nullopt;
  if (number == "running") return false;
  in >> descriptor;
  return number == std::to_string(SYS_read) && descriptor == "0x0";
}

bool ProcessAlive(long processId) {
  if (processId <= 0) return false;
  // The state is the first field after the name, which is in parentheses and may hold blanks.
  std::ifstream in("/proc/" + std::to_string(processId) + "/stat");
  std::string text;
  if (!std::getline(in, text)) return false;
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos || close + 2 >= text.size()) return false;
  const char state = text[close + 2];
  return state != 'Z' && state != 'X';
}

void KillProcessById(long processId) {
  if (processId > 0) ::kill(static_cast<pid_t>(processId), SIGKILL);
}

}  // namespace platform
