// Drives gdb over its machine interface: tokened commands with bounds, stops gathered into views.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "debugger/mi_reader.h"
#include "debugger/stop_event.h"
#include "debugger/variables.h"

namespace debugger {

// Where the command lines go: gdb's standard input. Tests record them; the
// program writes them to the pipe of platform::PipeProcess.
class MiTransport {
 public:
  virtual ~MiTransport() = default;
  // One command line, its "\n" included. Throws when gdb can no longer be reached.
  virtual void Write(std::string_view line) = 0;
};

// Everything the windows show after a stop, gathered before it is reported.
struct StopView {
  StopEvent event;
  std::vector<Frame> frames;        // the call stack, innermost first; empty once the program ended.
                                    // A deep stack: its innermost calls, then main (levels jump)
  int depth = 0;                    // the stack's depth when deeper than `frames` shows, else 0
  int selected = 0;                 // the index in `frames` the pupil is shown: for a stop inside a
                                    // library, the nearest frame in the source's folder
  std::vector<Variable> variables;  // of the selected frame, changes marked
  std::string status;               // the Russian status line
  std::string changes;              // "i = 3, sum = 6": what the executed line changed
  std::optional<Frame> changedLine;  // the line `changes` belongs to (where the step began)
};

// What the session reports. Every call comes from Feed, Tick or TransportClosed, on
// the caller's thread.
class SessionListener {
 public:
  virtual ~SessionListener() = default;
  virtual void Running() {}
  virtual void Stopped(const StopView& /*view*/) {}
  // A breakpoint asked for by InsertBreakpoint (its `request`) was set; `note` says
  // in Russian when gdb moved it or has no code for it.
  virtual void BreakpointSet(int /*request*/, const Breakpoint& /*bp*/,
                             const std::string& /*note*/) {}
  virtual void BreakpointFailed(int /*request*/, const std::string& /*message*/) {}
  // A watch's value or its Russian error.
  virtual void Evaluated(const std::string& /*expression*/, const std::string& /*value*/,
                         bool /*ok*/) {}
  virtual void VariablesOfFrame(int /*level*/, const std::vector<Variable>& /*variables*/) {}
  virtual void ChildrenListed(const std::string& /*object*/, const VarChildren& /*children*/) {}
  virtual void VarObjectCreated(const std::string& /*expression*/, const VarChild& /*object*/) {}
  // A command was refused (in Russian); the session goes on.
  virtual void CommandFailed(const std::string& /*message*/) {}
  // Lines that are not gdb's (the program's output when it has no console of its
  // own) and gdb's target stream.
  virtual void ProgramOutput(const std::string& /*text*/) {}
  // gdb died, hung or refused to start: the session is over and gdb must be ended
  // (the process is the caller's). The message is Russian.
  virtual void Failed(const std::string& /*message*/) {}
  // gdb has ended after Quit.
  virtual void Finished() {}
  // The program was started with this process id (gdb's thread group), so that it
  // can be ended even when gdb cannot end it.
  virtual void ProgramStarted(long /*processId*/) {}
};

struct SessionOptions {
  std::string sourceFolder;  // the pupil's folder: step into never leaves it
  std::string workDir;       // gdb's working directory (see SourceLocation)
  bool windows = false;
  std::string consoleTty;                         // Linux: the console runner's pseudo-terminal
  std::chrono::milliseconds commandBound{10000};  // gdb must answer every command within it
  // Stepping out of foreign files during one step into ends after this many tries.
  int maxStepOuts = 20;
};

class DebugSession {
 public:
  using Clock = std::chrono::steady_clock;
  enum class State {
    Starting,  // settings sent, the program not yet started
    Running,
    Stopped,
    Ended,  // the program has ended; gdb still runs
    Dead,   // gdb is gone, hung, or has been told to quit
  };

  DebugSession(MiTransport& transport, SessionListener& listener, SessionOptions options,
               std::function<Clock::time_point()> now = Clock::now);

  // Sends the settings and the console commands.
  void Start();
  // gdb's output, in whatever pieces it arrives.
  void Feed(std::string_view bytes);
  // gdb's output has ended (it exited or was killed).
  void TransportClosed();
  // Checks the bounds; call it at NextDeadline() or on a timer.
  void Tick();
  std::optional<Clock::time_point> NextDeadline() const;

  State state() const { return state_; }

  // Breakpoints: the returned request number comes back in BreakpointSet/Failed.
  int InsertBreakpoint(const std::string& sourcePath, int line);
  void DeleteBreakpoint(int number);

  // Execution. Each is ignored (returning false) when the state does not allow it.
  // `stopInMain`: the program stops at the first line of main (a step before the start).
  bool Run(bool stopInMain = false);
  bool Continue();
  bool StepOver();
  bool StepInto();
  // Leaves the function the last stop showed (not the frame chosen since); refused in main.
  bool StepOut();
  bool RunToLine(const std::string& sourcePath, int line);
  bool Interrupt();
  // Ends the program and keeps gdb (Run starts it again); reported as a stop whose
  // event is StopEvent::Kind::Ended.
  bool Kill();
  // Ends the program and then gdb (-gdb-exit kills a program gdb started).
  void Quit();

  // While stopped: the variables of another frame of the stack (VariablesOfFrame),
  // a watch (Evaluated), and the children of structs and arrays (see variables.h).
  void SelectFrame(int level);
  void Evaluate(const std::string& expression);
  void CreateVarObject(const std::string& expression);
  void ListChildren(const std::string& object, int from, int to);
  void DeleteVarObject(const std::string& object);

  // The lines sent so far are written through the transport; this many are awaiting an answer.
  std::size_t PendingCommands() const { return pending_.size(); }

 private:
  using Handler = std::function<void(const MiRecord&)>;
  struct Pending {
    std::string command;
    Clock::time_point deadline;
    Handler handler;
  };
  enum class Step { None, Into };

  std::uint64_t Send(const std::string& command, Handler handler = {});
  bool Exec(const std::string& command, Step step);
  void Handle(const MiRecord& record);
  void OnStopped(const MiRecord& record);
  void GatherFrames(StopView view);
  void ListArguments(StopView view, std::uint64_t generation);
  void SelectPupilsFrame(StopView view, std::uint64_t generation);
  void GatherVariables(StopView view, std::uint64_t generation);
  void ExpandVectors(StopView view, std::size_t index, std::uint64_t generation);
  void Report(StopView view);
  void Fail(const std::string& message);
  bool InFolder(const Frame& frame) const;

  MiTransport& transport_;
  SessionListener& listener_;
  SessionOptions options_;
  std::function<Clock::time_point()> now_;
  State state_ = State::Starting;
  MiLineBuffer lines_;
  std::uint64_t nextToken_ = 1;
  std::map<std::uint64_t, Pending> pending_;
  int nextRequest_ = 1;
  Step step_ = Step::None;
  int stepOuts_ = 0;
  bool interrupted_ = false;
  bool stepping_ = false;  // the last command to run was a step (a breakpoint may end it)
  bool runningReported_ = false;  // Running is told once per command, not per step out
  bool quitting_ = false;
  std::uint64_t generation_ = 0;    // a new command to run drops the gathering of an older stop
  std::optional<Frame> stepStart_;  // where the last step, continue or run began
  std::string lastFunction_;
  // The temporary breakpoint of RunToLine or Run(true) until the next stop, and the stop it makes.
  int temporary_ = 0;
  StopEvent::Kind temporaryKind_ = StopEvent::Kind::LocationReached;
  int shownLevel_ = 0;     // the frame the last stop showed
  int selectedLevel_ = 0;  // the frame gdb has selected (the pupil may choose another)
  std::string shownFunction_;
  std::size_t lastDepth_ = 0;
  std::vector<Variable> lastVariables_;
};

}  // namespace debugger
