// What gdb's records say about the program: frames, breakpoints, and why it stopped, in Russian.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "debugger/mi_value.h"

namespace debugger {

// One frame of the call stack. `fullname` has forward slashes whatever gdb wrote
// (gdb for Windows writes backslashes when it found the file).
struct Frame {
  int level = 0;
  std::string function;
  std::string file;      // as in the debug information, often without a folder
  std::string fullname;  // absolute when gdb knows it; empty for library code without sources
  int line = 0;          // 0 when there is no line information
  std::vector<std::pair<std::string, std::string>> args;  // name, shown value (when listed)
  bool operator==(const Frame&) const = default;
};

// A frame tuple of *stopped or of -stack-list-frames.
Frame FrameFrom(const MiValue& frame);
// The frames of -stack-list-frames' answer (its "stack" list).
std::vector<Frame> FramesFrom(const MiValue& results);

// A breakpoint as gdb set it.
struct Breakpoint {
  int number = 0;
  std::string file;
  std::string fullname;
  int line = 0;           // where gdb put it
  int requestedLine = 0;  // the line asked for (from original-location), 0 when unknown
  bool pending = false;   // gdb has no code for it (yet)
  int hits = 0;
  bool operator==(const Breakpoint&) const = default;
};

// The "bkpt" tuple of -break-insert's answer or of =breakpoint-created/modified.
Breakpoint BreakpointFrom(const MiValue& bkpt);

// A Russian note for a breakpoint that is not where it was asked for; empty when it is.
std::string BreakpointNote(const Breakpoint& breakpoint);

// Why the program stopped, from a *stopped record.
struct StopEvent {
  enum class Kind {
    BreakpointHit,     // breakpoint-hit
    StepDone,          // end-stepping-range
    FunctionFinished,  // function-finished (step out)
    LocationReached,   // location-reached (run to the caret)
    EntryReached,      // the first line of main, where a step before the start stops
    Signal,            // signal-received: a crash, or the pupil's stop
    Exited,            // exited, exited-normally: the program ended with `exitCode`
    Killed,            // exited-signalled: the program ended by a signal
    Ended,             // the pupil ended the program (DebugSession::Kill)
    Other,             // anything else gdb may report
  };
  Kind kind = Kind::Other;
  std::string reason;  // gdb's word
  std::optional<Frame> frame;
  int breakpoint = 0;
  std::string returnValue;  // function-finished, shown as the pupil reads it
  long long exitCode = 0;
  std::string signalName;     // SIGSEGV, ...
  std::string signalMeaning;  // gdb's English words
  bool Ended() const { return kind == Kind::Exited || kind == Kind::Killed || kind == Kind::Ended; }
};

StopEvent StopEventFrom(const MiValue& results);

// gdb gives exit codes in octal ("047" is 39); std::nullopt when it is no number.
std::optional<long long> OctalExitCode(const std::string& text);

// The Russian explanation of a crash signal (SIGSEGV, SIGFPE, SIGABRT, ...); empty when
// the crash table has none.
std::string SignalExplanation(const std::string& signalName);

// The status line for a stop. `shown` is the frame the pupil is shown (for a crash in
// a library, the nearest frame in their own file); `interrupted` says the pupil
// asked for the stop.
std::string StopText(const StopEvent& event, const Frame* shown, bool interrupted);

}  // namespace debugger
