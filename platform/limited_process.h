// A program run under limits: input from a file, output captured, a time limit, an output cap, its
// whole tree ended.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/exit_report.h"

namespace platform {

struct LimitedRun {
  std::string program;  // the program's file, absolute
  std::string workDir;  // its current directory
  std::string
      stdinFile;  // its standard input, read to the end and then end of file; empty: no input
  std::uint32_t timeLimitMs = 2000;  // wall clock
  // Processor time, user and system, of the program (Windows: of its job); 0:
  // none. Where the system keeps no such account (Wine) this limit holds for
  // wall-clock time instead.
  std::uint32_t cpuLimitMs = 0;
  std::uint64_t outputCap = std::uint64_t{16} << 20;  // standard output and error together
  // When set and it becomes true, the program is ended as at the time limit
  // (within a few hundredths of a second) and the result says Cancelled.
  const std::atomic<bool>* cancel = nullptr;
};

struct LimitedResult {
  enum class Stop {
    Ended,      // the program ended by itself; `end` tells how
    TimeLimit,  // still running at the wall-clock limit
    CpuLimit,   // used up its processor time
    OutputCap,  // wrote more than the cap (Linux: also into one file)
    Cancelled,  // ended because the caller asked
  };
  Stop stop = Stop::Ended;
  ProgramEnd end;      // how the program ended, when stop is Ended
  std::string output;  // standard output, at most the cap
  std::string errors;  // standard error, at most the cap
  double wallMs = 0;   // from start to its end (or to the limit)
  double cpuMs = 0;    // processor time, user and system
  // False where the system gave no processor time for the program (Wine's job
  // accounting): cpuMs is 0 then and means nothing.
  bool cpuKnown = true;
  // At the time limit the program was waiting rather than computing (Linux: it
  // was asleep, not running or ready to run; Windows: in the second half of the
  // time it had used less than a quarter of it on the processor).
  bool idleAtLimit = false;
};

// Runs the program with no console window and no arguments. Standard input is
// the file (the program reads its bytes and then end of file, so reading past the
// end never blocks); standard output and error go into the result. The program
// gets no terminal to read from: a Linux child starts a session of its own
// without one; a Windows child gets a console without a window.
// When the program ends, hits the time limit, writes past the cap or is
// cancelled, every
// process it started is ended too (Linux: its process group and session;
// Windows: a job object that kills its members when closed), so nothing it
// started stays running. A child that deliberately leaves its session (Linux)
// escapes this.
// Throws ProcessError when the program cannot be started.
LimitedResult RunLimited(const LimitedRun& run);

}  // namespace platform
