// The gdb process, its output pumped into the session, and the bounded end.
#include "forms/debugging/debug_driver.h"

#include "platform/debug_console.h"
#include "platform/pipe_process.h"

namespace {

// How often gdb's output is looked for while it runs: short enough that a step
// is shown at once, and a look costs a poll of one pipe.
constexpr int kPumpMilliseconds = 5;
// At most this much output is handled per look, so that a flood keeps the window painting.
constexpr std::size_t kBytesPerPump = 1 << 20;

}  // namespace

DebugDriver::DebugDriver(debugger::SessionListener& listener, QObject* parent)
    : QObject(parent), listener_(listener) {
  pump_.setInterval(kPumpMilliseconds);
  connect(&pump_, &QTimer::timeout, this, &DebugDriver::Pump);
  endBound_.setSingleShot(true);
  connect(&endBound_, &QTimer::timeout, this, &DebugDriver::Abort);
}

DebugDriver::~DebugDriver() { Abort(); }

void DebugDriver::Start(const std::vector<std::string>& argv, const std::string& workDir,
                        const debugger::SessionOptions& options) {
  Abort();
  process_ = platform::StartPipeProcess(argv, workDir);
  session_ = std::make_unique<debugger::DebugSession>(static_cast<debugger::MiTransport&>(*this),
                                                      static_cast<debugger::SessionListener&>(*this),
                                                      options);
  programId_ = 0;
  ending_ = false;
  session_->Start();
  pump_.start();
}

debugger::DebugSession* DebugDriver::Session() const {
  return session_ && session_->state() != debugger::DebugSession::State::Dead ? session_.get()
                                                                             : nullptr;
}

void DebugDriver::End(std::chrono::milliseconds bound) {
  if (!session_) return;
  if (session_->state() == debugger::DebugSession::State::Dead) {
    Release();
    return;
  }
  ending_ = true;
  session_->Quit();
  endBound_.start(static_cast<int>(bound.count()));
}

void DebugDriver::Abort() {
  endBound_.stop();
  awaitingExit_ = false;
  if (process_) process_->Kill();
  // A program gdb started lives on when gdb is killed under it.
  platform::KillProcessById(programId_);
  programId_ = 0;
  process_.reset();
  if (session_) retired_ = std::move(session_);
  pump_.stop();
}

void DebugDriver::Release() {
  endBound_.stop();
  awaitingExit_ = false;
  if (process_ && !process_->Wait(std::chrono::milliseconds(0))) process_->Kill();
  platform::KillProcessById(programId_);
  programId_ = 0;
  process_.reset();
  if (session_) retired_ = std::move(session_);
  pump_.stop();
}

void DebugDriver::Pump() {
  retired_.reset();
  if (awaitingExit_) {
    // gdb answers -gdb-exit before it ends the program: its end is awaited (within the bound).
    if (process_ && !process_->Wait(std::chrono::milliseconds(0))) return;
    Release();
    return;
  }
  if (!session_ || !process_) return;
  std::size_t taken = 0;
  while (session_ && process_ && !awaitingExit_ && taken < kBytesPerPump) {
    const std::string bytes = process_->Read(std::chrono::milliseconds(0));
    if (bytes.empty()) {
      if (process_->OutputEnded()) session_->TransportClosed();
      break;
    }
    taken += bytes.size();
    session_->Feed(bytes);
  }
  if (session_ && !awaitingExit_) session_->Tick();
  // A bound passed in Tick ends the session there and then: the session may be gone here.
  if (session_ && !awaitingExit_) {
    // gdb answers a command within a millisecond or two: looked for more often meanwhile.
    pump_.setInterval(session_->PendingCommands() > 0 ? 1 : kPumpMilliseconds);
  }
}

void DebugDriver::Write(std::string_view line) {
  if (!process_) throw platform::ProcessError("gdb не запущен");
  process_->Write(line);
}

void DebugDriver::Running() {
  if (session_) listener_.Running();
}
void DebugDriver::Stopped(const debugger::StopView& view) {
  if (!session_) return;
  if (view.event.Ended()) programId_ = 0;
  listener_.Stopped(view);
}
void DebugDriver::BreakpointSet(int request, const debugger::Breakpoint& bp,
                                const std::string& note) {
  if (session_) listener_.BreakpointSet(request, bp, note);
}
void DebugDriver::BreakpointFailed(int request, const std::string& message) {
  if (session_) listener_.BreakpointFailed(request, message);
}
void DebugDriver::Evaluated(const std::string& expression, const std::string& value, bool ok) {
  if (session_) listener_.Evaluated(expression, value, ok);
}
void DebugDriver::VariablesOfFrame(int level, const std::vector<debugger::Variable>& variables) {
  if (session_) listener_.VariablesOfFrame(level, variables);
}
void DebugDriver::ChildrenListed(const std::string& object, const debugger::VarChildren& children) {
  if (session_) listener_.ChildrenListed(object, children);
}
void DebugDriver::VarObjectCreated(const std::string& expression, const debugger::VarChild& object) {
  if (session_) listener_.VarObjectCreated(expression, object);
}
void DebugDriver::CommandFailed(const std::string& message) {
  if (session_) listener_.CommandFailed(message);
}
void DebugDriver::ProgramOutput(const std::string& text) {
  if (session_) listener_.ProgramOutput(text);
}
void DebugDriver::ProgramStarted(long processId) {
  if (!session_) return;
  programId_ = processId;
  listener_.ProgramStarted(processId);
}

void DebugDriver::Failed(const std::string& message) {
  if (!session_) return;
  Release();
  listener_.Failed(message);
}

void DebugDriver::Finished() {
  if (!session_) return;
  awaitingExit_ = true;
  if (!endBound_.isActive()) endBound_.start(3000);
  listener_.Finished();
}
