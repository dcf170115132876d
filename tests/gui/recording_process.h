// A child process that starts nothing and records what it was asked to do.
#pragma once

#include <string>
#include <vector>

#include "platform/child_process.h"
#include "platform/errors.h"

namespace testsupport {

class RecordingProcess : public platform::ChildProcess {
 public:
  // "set <text>", "start", "wait" in the order they happened.
  std::vector<std::string>* log;
  // Start fails when the command's text equals this.
  std::string failOn;
  // Every start fails as on a system without a terminal emulator.
  bool noConsole = false;
  std::string current;
  // Whether the command last set asked to keep its console open after it ends.
  bool lastHold = false;
  // The input file of the command last set (empty: the keyboard).
  std::string lastInput;
  // What AnyRunning answers; StopAll logs "stop" and clears it.
  bool running = false;

  explicit RecordingProcess(std::vector<std::string>* sink) : log(sink) {}

  void SetCommandLine(const platform::Command& command) override {
    current = command.text;
    lastHold = command.hold;
    lastInput = command.input;
    log->push_back("set " + command.text);
  }
  void Execute() override {
    if (noConsole) throw platform::ConsoleUnavailableError("no terminal emulator");
    if (!failOn.empty() && current == failOn)
      throw platform::ProcessError("cannot start " + current);
    log->push_back("start");
  }
  void WaitOnExit(const std::function<void()>&) override { log->push_back("wait"); }
  bool AnyRunning() override { return running; }
  void StopAll() override {
    log->push_back("stop");
    running = false;
  }
};

}  // namespace testsupport
