// Reading gdb/MI output: whole lines out of a byte stream, and each line into a record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "debugger/mi_value.h"

namespace debugger {

// One line of gdb's machine-interface output.
struct MiRecord {
  enum class Kind {
    Result,       // ^done, ^running, ^connected, ^error, ^exit (answers a command)
    ExecAsync,    // *running, *stopped
    StatusAsync,  // +download...
    NotifyAsync,  // =breakpoint-modified, =thread-group-exited, ...
    Console,      // ~"text"  gdb's answer for a person
    Target,       // @"text"  the program's output (remote targets)
    Log,          // &"text"  gdb's own log, the commands it echoes, warnings
    Prompt,       // (gdb)
    Invalid,      // anything else: kept in `text`, never an error
  };
  Kind kind = Kind::Invalid;
  std::optional<std::uint64_t> token;  // the number before ^ * + = when there was one
  std::string klass;                   // "done", "stopped", "breakpoint-modified", ...
  MiValue results = MiValue::Tuple();  // the name=value pairs after the class
  std::string text;                    // a stream's text (decoded), or the invalid line itself
};

// One line (without its line end) to a record. Never throws: a line that is
// not valid MI (garbage, a cut-off line, the program's own output on gdb's
// terminal) gives Kind::Invalid with the line in `text`.
MiRecord ParseMiLine(std::string_view line);

// Collects output bytes and hands out complete lines ("\n" or "\r\n" ended).
// A line longer than `maxLine` bytes is cut there and handed out in pieces, so
// a runaway output cannot grow the buffer without bound.
class MiLineBuffer {
 public:
  explicit MiLineBuffer(std::size_t maxLine = std::size_t{64} << 20) : maxLine_(maxLine) {}
  void Append(std::string_view bytes) { pending_.append(bytes); }
  // The next complete line into `line`; false when none is complete yet.
  bool NextLine(std::string& line);
  // What is left that has no line end yet.
  std::string_view Rest() const { return std::string_view(pending_).substr(start_); }

 private:
  std::size_t maxLine_;
  std::string pending_;
  std::size_t start_ = 0;
};

}  // namespace debugger
