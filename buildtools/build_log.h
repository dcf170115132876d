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
  std::string shown;  // the command line as the panel shows it; empty: command.text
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
  bool compilerNotStarted = false;  // the first step, the compiler, could not be started at all
  std::string fullOutput;  // the tools' whole output as shown, UTF-8, lines uncut (at most 64 MiB)
};

// Splits a byte stream into lines at LF (a CR before it is dropped) in bounded
// memory: a line longer than kMaxLine bytes is kept only up to there (never
// inside a UTF-8 sequence) and the rest is counted, not stored.
// `sink(line, dropped)` gets each line and the number of bytes cut off it;
// `spill(head, more)` gets the bytes of an overlong line past the cut as they
// come (`head`, the kept part, only with the first of them), for whoever keeps
// the whole text. The last line without a line end comes out of Finish().
class LineSplitter {
 public:
  static constexpr std::size_t kMaxLine = 4096;

  template <typename Sink, typename Spill>
  void Feed(std::string_view chunk, Sink&& sink, Spill&& spill) {
    while (!chunk.empty()) {
      const std::size_t end = chunk.find('\n');
      Take(chunk.substr(0, end), spill);
      if (end == std::string_view::npos) return;
      EndLine(sink);
      chunk.remove_prefix(end + 1);
    }
  }
  template <typename Sink>
  void Feed(std::string_view chunk, Sink&& sink) {
    Feed(chunk, sink, [](std::string_view, std::string_view) {});
  }
  template <typename Sink>
  void Finish(Sink&& sink) {
    if (!pending_.empty() || cut_) EndLine(sink);
  }

 private:
  template <typename Spill>
  void Take(std::string_view part, Spill& spill) {
    if (!cut_ && pending_.size() + part.size() <= kMaxLine) {
      pending_.append(part);
      return;
    }
    if (part.empty()) return;
    if (!cut_) {
      cut_ = true;
      const std::size_t room = kMaxLine - pending_.size();
      pending_.append(part.substr(0, room));
      part.remove_prefix(room);
      // The first byte past the cut must start a character: back off over at
      // most three follow bytes of UTF-8; bytes of another code page are cut
      // where they stand.
      auto byteAt = [&](std::size_t at) { return at < pending_.size() ? pending_[at] : part[0]; };
      std::size_t cut = pending_.size();
      std::size_t start = cut;
      while (start > 0 && cut - start < 3 && IsFollowByte(byteAt(start))) --start;
      const auto lead = static_cast<unsigned char>(byteAt(start));
      if (start < cut && lead >= 0xC2 && lead <= 0xF4) cut = start;
      const std::string moved = pending_.substr(cut);
      pending_.resize(cut);
      dropped_ = moved.size();
      spill(std::string_view(pending_), std::string_view(moved));
      if (!moved.empty()) lastByte_ = moved.back();
    }
    if (part.empty()) return;
    dropped_ += part.size();
    lastByte_ = part.back();
    spill(std::string_view(), part);
  }
  template <typename Sink>
  void EndLine(Sink& sink) {
    if (!cut_) {
      if (!pending_.empty() && pending_.back() == '\r') pending_.pop_back();
    } else if (lastByte_ == '\r') {
      --dropped_;
    }
    sink(std::string_view(pending_), dropped_);
    pending_.clear();
    dropped_ = 0;
    lastByte_ = 0;
    cut_ = false;
  }
  static bool IsFollowByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

  std::string pending_;
  bool cut_ = false;         // the current line is past kMaxLine
  std::size_t dropped_ = 0;  // bytes of the current line past the cut
  char lastByte_ = 0;        // the last byte past the cut (a CR before LF is no part of the line)
};

// The mark at the end of a line that was cut: " … [строка обрезана, ещё N байт]".
std::string CutMark(std::size_t droppedBytes);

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
