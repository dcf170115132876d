// gdb as a child of the window: its output read on a timer into the session, its end made sure of.
#pragma once

#include <QObject>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "debugger/debug_session.h"

namespace platform {
class PipeProcess;
}

// Owns gdb's process and the session over it. The window's thread never waits on
// gdb: gdb's output is taken on a short timer, whatever has arrived, and every
// report reaches `listener` from that timer. A gdb that quits is waited for
// within a bound, then ended with the program it started.
class DebugDriver : public QObject,
                    private debugger::MiTransport,
                    private debugger::SessionListener {
  Q_OBJECT

 public:
  DebugDriver(debugger::SessionListener& listener, QObject* parent = nullptr);
  ~DebugDriver() override;

  // Starts gdb (argv, in `workDir`) and sends the session's settings. Throws
  // platform::ProcessError when gdb cannot be started.
  void Start(const std::vector<std::string>& argv, const std::string& workDir,
             const debugger::SessionOptions& options);
  // The session while gdb runs; nullptr before Start and after the end.
  debugger::DebugSession* Session() const;
  bool Active() const { return Session() != nullptr; }
  // gdb's process still runs (also while it quits).
  bool ProcessRunning() const { return process_ != nullptr; }
  // Asks gdb to end the program and itself; after `bound` whatever still runs is ended.
  void End(std::chrono::milliseconds bound = std::chrono::milliseconds(3000));
  // Ends gdb and the program at once; no more reports.
  void Abort();
  // Handles gdb's output that has arrived (the timer does this by itself).
  void Pump();

 private:
  void Write(std::string_view line) override;
  void Running() override;
  void Stopped(const debugger::StopView& view) override;
  void BreakpointSet(int request, const debugger::Breakpoint& bp, const std::string& note) override;
  void BreakpointFailed(int request, const std::string& message) override;
  void Evaluated(const std::string& expression, const std::string& value, bool ok) override;
  void VariablesOfFrame(int level, const std::vector<debugger::Variable>& variables) override;
  void ChildrenListed(const std::string& object, const debugger::VarChildren& children) override;
  void VarObjectCreated(const std::string& expression, const debugger::VarChild& object) override;
  void CommandFailed(const std::string& message) override;
  void ProgramOutput(const std::string& text) override;
  void Failed(const std::string& message) override;
  void Finished() override;
  void ProgramStarted(long processId) override;
  // Ends the process and drops the session after the report that is being handled.
  void Release();

  debugger::SessionListener& listener_;
  std::unique_ptr<platform::PipeProcess> process_;
  std::unique_ptr<debugger::DebugSession> session_;
  std::unique_ptr<debugger::DebugSession> retired_;  // dropped at the next pump
  long programId_ = 0;
  bool ending_ = false;
  bool awaitingExit_ = false;  // gdb was told to quit and has answered
  QTimer pump_;
  QTimer endBound_;
};
