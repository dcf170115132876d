// Running a build's tools one after another with their output captured, read as compiler messages.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "buildtools/compiler_hints.h"
#include "buildtools/diagnostics.h"
#include "platform/captured_process.h"

namespace buildtools {

// One tool of a build and where the system looks for it, for the message when
// it cannot be started: "" for the search path, else the compiler's bin folder.
struct ToolStep {
  platform::Command command;
  std::string toolDir;
};

enum class LogLineKind {
  Command,  // a tool's command line, before its output
  Output,   // a line the tool printed (`diagnostic` tells what it is)
  Failure,  // the editor's own message: a tool that could not start or failed silently
  Result,   // the last line: counts and time, or that nothing was built
};

struct LogLine {
  LogLineKind kind = LogLineKind::Output;
  std::string text;  // UTF-8
  Diagnostic diagnostic;
  std::string hint;  // empty when none
};

struct BuildOutcome {
  bool built = false;
  int errors = 0;
  int warnings = 0;
  double seconds = 0;
  std::string fullOutput;  // the tools' whole output as shown, UTF-8, lines uncut (at most 64 MiB)
};

// Splits a byte stream into lines at LF (a CR before it is dropped); the last
// line without a line end comes out of Finish().
class LineSplitter {
 public:
  template <typename Sink>
  void Feed(std::string_view chunk, Sink&& sink) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < chunk.size(); ++i) {
      if (chunk[i] != '\n') continue;
      pending_.append(chunk.substr(start, i - start));
      if (!pending_.empty() && pending_.back() == '\r') pending_.pop_back();
      sink(pending_);
      pending_.clear();
      start = i + 1;
    }
    pending_.append(chunk.substr(start));
  }
  template <typename Sink>
  void Finish(Sink&& sink) {
    if (pending_.empty()) return;
    if (pending_.back() == '\r') pending_.pop_back();
    sink(pending_);
    pending_.clear();
  }

 private:
  std::string pending_;
};

// "Не удалось запустить «g++» (No such file or directory). Искали в путях поиска
// программ: /usr/bin:/bin." and the like, naming the compiler's folder when the
// tool has one.
std::string ToolStartFailureText(const ToolStep& step, const std::string& reason);

// Runs the steps in order, each only after the one before ended with exit code
// 0, and emits every line: the command line, the decoded output lines as they
// come (diagnostics with their hints), a failure line, then the result line.
// `emit` is called on the calling thread.
BuildOutcome RunToolSteps(const std::vector<ToolStep>& steps, platform::ToolRunner& runner,
                          const HintTable& hints, const std::function<void(LogLine)>& emit);

}  // namespace buildtools
