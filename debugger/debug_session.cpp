// The session driver: tokens matched to answers, a bound on every answer, stops gathered.
#include "debugger/debug_session.h"

#include <charconv>
#include <exception>

#include "debugger/gdb_commands.h"
#include "debugger/gdb_messages.h"
#include "debugger/value_text.h"

namespace debugger {
namespace {

// The frames listed after a stop: deep enough for any recursion lesson, and bounded
// for a stack overflow, where gdb would list a hundred thousand.
constexpr const char* kListFrames = "-stack-list-frames 0 99";
// Must equal the number of levels in the two "0 99" ranges: GatherFrames takes a shorter list as
// the whole stack and a list of this size as a sign that more frames may lie below.
constexpr std::size_t kFramesListed = 100;
constexpr const char* kListArguments = "-stack-list-arguments --simple-values 0 99";
constexpr const char* kListVariables = "-stack-list-variables --all-values";
// Elements of a vector shown when gdb has no pretty printers.
constexpr unsigned long long kVectorShown = 200;
// ExpandVectors compares a variable's value with this text exactly; a value that differs in one
// character is left as gdb gave it.
constexpr const char* kRawVector = "std::vector {…}";

std::string ErrorText(const MiRecord& record) {
  return TranslateGdbError(record.results.Text("msg"));
}

bool IsError(const MiRecord& record) { return record.klass == "error"; }

// Rounds to tenths of a second, half up, and writes a decimal comma only when there is a fraction:
// 10000 ms gives "10", 1250 ms gives 13 tenths and so "1,3".
std::string Seconds(std::chrono::milliseconds bound) {
  const auto tenths = (bound.count() + 50) / 100;
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) text += "," + std::to_string(tenths % 10);
  return text;
}

}  // namespace

// The transport and the listener are held by reference, so both must outlive the session. The
// clock is passed in, and every deadline is set and checked through it.
DebugSession::DebugSession(MiTransport& transport, SessionListener& listener,
                           SessionOptions options, std::function<Clock::time_point()> now)
    : transport_(transport),
      listener_(listener),
      options_(std::move(options)),
      now_(std::move(now)) {}

void DebugSession::Start() {
  // The empty handler swallows a refusal. With no handler at all, Handle would pass the error to
  // CommandFailed.
  for (const auto& command : SetupCommands()) Send(command, [](const MiRecord&) {});
  for (const auto& command : ConsoleCommands(options_.windows, options_.consoleTty)) {
    Send(command, [this](const MiRecord& record) {
      if (IsError(record)) {
        listener_.CommandFailed("Не удалось дать программе собственную консоль: " +
                                ErrorText(record));
      }
    });
  }
}

// Writes the command with its token in front; gdb repeats the token in its answer, and Handle
// finds the handler by it. Tokens start at 1, so 0 can mean that nothing was sent: the session is
// dead or the write threw.
std::uint64_t DebugSession::Send(const std::string& command, Handler handler) {
  if (state_ == State::Dead) return 0;
  const std::uint64_t token = nextToken_++;
  // The deadline runs from the moment of sending, even while earlier commands still wait for their
  // answers. The entry goes in before the write, and if the write throws, Fail clears it with the
  // rest.
  pending_[token] = Pending{command, now_() + options_.commandBound, std::move(handler)};
  try {
    transport_.Write(std::to_string(token) + command + "\n");
  } catch (const std::exception& error) {
    Fail(std::string("Не удалось передать команду отладчику gdb: ") + error.what() +
         ". Отладка остановлена.");
    return 0;
  }
  return token;
}

void DebugSession::Feed(std::string_view bytes) {
  lines_.Append(bytes);
  // A chunk may end in the middle of a line or hold many lines. The state is tested before each
  // one, since handling a line may end the session and the lines after it must then stay unread.
  std::string line;
  while (state_ != State::Dead && lines_.NextLine(line)) Handle(ParseMiLine(line));
}

void DebugSession::Handle(const MiRecord& record) {
  switch (record.kind) {
    case MiRecord::Kind::Result: {
      const auto found = record.token ? pending_.find(*record.token) : pending_.end();
      if (found == pending_.end()) {
        if (record.klass == "exit") {
          state_ = State::Dead;
          listener_.Finished();
        }
        return;  // an answer to nothing we await (a late one after a bound): dropped
      }
      // Taken out of the map before it runs: handlers send further commands and may clear
      // pending_, which would otherwise destroy the handler while it is executing.
      Handler handler = std::move(found->second.handler);
      pending_.erase(found);
      if (handler) {
        handler(record);
      } else if (IsError(record)) {
        listener_.CommandFailed(ErrorText(record));
      }
      return;
    }
    case MiRecord::Kind::ExecAsync:
      if (record.klass == "running") {
        state_ = State::Running;
        // The news can come first from this record or from the command's own "running" answer in
        // Exec; the shared flag lets only the first one through.
        if (!runningReported_) {
          runningReported_ = true;
          listener_.Running();
        }
      } else if (record.klass == "stopped") {
        OnStopped(record);
      }
      return;
    case MiRecord::Kind::NotifyAsync:
      if (record.klass == "breakpoint-modified") {
        // Request 0 marks a change nobody asked for through InsertBreakpoint, whose numbers start
        // at 1.
        const Breakpoint breakpoint = BreakpointFrom(record.results["bkpt"]);
        listener_.BreakpointSet(0, breakpoint, BreakpointNote(breakpoint));
      } else if (record.klass == "thread-group-started") {
        const std::string pid = record.results.Text("pid");
        long id = 0;
        const auto parsed = std::from_chars(pid.data(), pid.data() + pid.size(), id);
        if (parsed.ec == std::errc() && id > 0) listener_.ProgramStarted(id);
      }
      return;
    case MiRecord::Kind::Target:
    case MiRecord::Kind::Invalid:
      if (!record.text.empty()) listener_.ProgramOutput(record.text);
      return;
    default:
      return;
  }
}

// A frame needs both a line number and a path in the folder. InSourceFolder takes a name without
// any slash as lying in the folder, and an empty one as outside.
bool DebugSession::InFolder(const Frame& frame) const {
  // Library code gdb has no source for comes without a fullname.
  return frame.line > 0 && InSourceFolder(frame.fullname, options_.sourceFolder, options_.windows);
}

// Sorts a stop into three outcomes: the program's end is reported at once, a step into that landed
// in the wrong place is sent on unseen, and anything else goes to GatherFrames to be filled in and
// shown.
void DebugSession::OnStopped(const MiRecord& record) {
  StopView view;
  view.event = StopEventFrom(record.results);
  if (temporary_ != 0) {
    // Reached, gdb has deleted it; stopped elsewhere first, it must not stop a later run.
    if (view.event.kind == StopEvent::Kind::BreakpointHit && view.event.breakpoint == temporary_) {
      // The event's kind is replaced, so that the stop is told as the start of main or the line
      // reached and not as a breakpoint of the pupil's.
      view.event.kind = temporaryKind_;
    } else {
      Send(BreakDeleteCommand(temporary_), [](const MiRecord&) {});
    }
    temporary_ = 0;
  }
  if (view.event.Ended()) {
    // No stack is left to list, so the gathering is skipped. What was remembered is cleared so
    // that the next run's first stop is not compared with this run's variables.
    state_ = State::Ended;
    lastVariables_.clear();
    lastFunction_.clear();
    stepStart_.reset();
    Report(std::move(view));
    return;
  }
  state_ = State::Stopped;
  const auto kind = view.event.kind;
  // Only these two kinds may be continued on the pupil's behalf. A breakpoint or another kind of
  // stop met during a step into is shown where it happened.
  const bool stepping =
      kind == StopEvent::Kind::StepDone || kind == StopEvent::Kind::FunctionFinished;
  if (step_ == Step::Into && stepping && view.event.frame && stepOuts_ < options_.maxStepOuts) {
    // Step into stays in the pupil's files: out of a foreign file at once, and from the
    // middle of the line the step began on (where stepping out returns) on to the line's
    // end. A call that was its line's last code returns to the start of the next line,
    // which is the step's end: stepping on from there would run that line unseen.
    const Frame& at = *view.event.frame;
    const bool foreign = !InFolder(at);
    const bool midLine = kind == StopEvent::Kind::FunctionFinished && stepOuts_ > 0 &&
                         stepStart_ && at.line == stepStart_->line &&
                         at.fullname == stepStart_->fullname;
    if (foreign || midLine) {
      // Counts the extra commands of one step, in either direction. When maxStepOuts is reached,
      // the condition above fails and the next stop is shown even in a foreign file.
      ++stepOuts_;
      state_ = State::Running;  // still one step for the pupil
      // The new number lets the refusal below be told from one that arrives after a later command,
      // such as Kill, has taken over.
      const std::uint64_t generation = ++generation_;
      Send(foreign ? "-exec-finish" : "-exec-step",
           [this, view, generation](const MiRecord& answer) {
             // No way out (the outermost frame): the stop is shown where it is.
             if (IsError(answer) && generation == generation_) {
               state_ = State::Stopped;
               GatherFrames(view);
             }
           });
      return;
    }
  }
  GatherFrames(std::move(view));
}

// Begins a chain in which each answer's handler sends the next command and hands the view on:
// frames, arguments, selected frame, variables, vectors, Report. The listener hears of the stop
// only at the end. Each handler first compares generations, so the view of a stop already left
// behind is dropped silently.
void DebugSession::GatherFrames(StopView view) {
  const std::uint64_t generation = generation_;
  Send(kListFrames, [this, view, generation](const MiRecord& answer) mutable {
    if (generation != generation_) return;
    // A refused listing leaves the frames empty and the chain continues, so the stop is still
    // reported, with the event's own frame if it has one.
    if (!IsError(answer)) view.frames = FramesFrom(answer.results);
    if (view.frames.size() < kFramesListed) {
      ListArguments(std::move(view), generation);
      return;
    }
    // A deeper stack (a deep recursion): its depth, and main at its bottom, are asked for.
    Send("-stack-info-depth", [this, view, generation](const MiRecord& depth) mutable {
      if (generation != generation_) return;
      const std::string text = depth.results.Text("depth");
      // Stays 0 when the text is not a number, which the test below treats as a stack no deeper
      // than the list. A depth of exactly 100 is complete as well.
      int count = 0;
      std::from_chars(text.data(), text.data() + text.size(), count);
      if (IsError(depth) || count <= static_cast<int>(kFramesListed)) {
        ListArguments(std::move(view), generation);
        return;
      }
      view.depth = count;
      // Levels count from 0: at depth 250 the bottom frame is level 249. It is appended at index
      // 100, so from there on a frame's index and its level differ.
      const std::string bottom = std::to_string(count - 1);
      Send("-stack-list-frames " + bottom + " " + bottom,
           [this, view, generation](const MiRecord& last) mutable {
             if (generation != generation_) return;
             if (!IsError(last)) {
               for (auto& frame : FramesFrom(last.results)) view.frames.push_back(std::move(frame));
             }
             ListArguments(std::move(view), generation);
           });
    });
  });
}

// The calls' arguments, so that the stack reads "fact(n=3)"; a struct's or an array's value is
// not listed (--simple-values) and shows as "…".
void DebugSession::ListArguments(StopView view, std::uint64_t generation) {
  if (view.frames.empty()) {
    SelectPupilsFrame(std::move(view), generation);
    return;
  }
  Send(kListArguments, [this, view, generation](const MiRecord& answer) mutable {
    if (generation != generation_) return;
    if (!IsError(answer)) {
      // Arguments are matched to frames by level, not by position. The range requested ends at
      // level 99, so a bottom frame appended from deeper down is not touched here.
      for (const auto& [name, listed] : answer.results["stack-args"].items()) {
        const std::string text = listed.Text("level");
        int level = -1;
        std::from_chars(text.data(), text.data() + text.size(), level);
        for (auto& frame : view.frames) {
          if (frame.level != level) continue;
          frame.args.clear();
          for (const auto& [unused, arg] : listed["args"].items()) {
            frame.args.emplace_back(arg.Text("name"),
                                    arg.Has("value") ? DisplayValue(arg.Text("value")) : "…");
          }
        }
      }
    }
    SelectPupilsFrame(std::move(view), generation);
  });
}

void DebugSession::SelectPupilsFrame(StopView view, std::uint64_t generation) {
  // The innermost frame stays selected when no frame lies in the pupil's folder.
  view.selected = 0;
  for (std::size_t i = 0; i < view.frames.size(); ++i) {
    if (InFolder(view.frames[i])) {
      view.selected = static_cast<int>(i);
      break;
    }
  }
  // Must go out before the variables are requested, since gdb lists those of its selected frame.
  // After a stop gdb has the innermost one selected, so index 0 needs no command. The level is
  // sent, not the index, because the two can differ in a deep stack.
  if (view.selected != 0) Send(SelectFrameCommand(view.frames[view.selected].level));
  GatherVariables(std::move(view), generation);
}

void DebugSession::GatherVariables(StopView view, std::uint64_t generation) {
  Send(kListVariables, [this, view, generation](const MiRecord& answer) mutable {
    if (generation != generation_) return;
    if (!IsError(answer)) view.variables = VariablesFrom(answer.results);
    ExpandVectors(std::move(view), 0, generation);
  });
}

// Handles one vector per call: skips to the next raw one at or after index, asks for its size,
// then its elements, and calls itself from the answer with index + 1. When none is left the view
// is complete and is reported.
void DebugSession::ExpandVectors(StopView view, std::size_t index, std::uint64_t generation) {
  while (index < view.variables.size() && view.variables[index].value != kRawVector) ++index;
  if (index >= view.variables.size()) {
    Report(std::move(view));
    return;
  }
  const std::string name = view.variables[index].name;
  Send(EvaluateCommand(VectorSizeExpression(name)), [this, view, index, generation,
                                                     name](const MiRecord& answer) mutable {
    if (generation != generation_) return;
    const std::string text = answer.results.Text("value");
    unsigned long long count = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), count);
    // Without a usable size the vector keeps its raw text, and the next one gets its turn; one bad
    // variable does not hold up the stop.
    if (IsError(answer) || parsed.ec != std::errc()) {
      ExpandVectors(std::move(view), index + 1, generation);
      return;
    }
    const std::string head = "std::vector, элементов: " + std::to_string(count);
    if (count == 0) {
      view.variables[index].value = head;
      ExpandVectors(std::move(view), index + 1, generation);
      return;
    }
    // For 500 elements, 200 are requested, the head still says 500, and "..." is put before the
    // closing brace. With exactly 200 nothing is cut and no mark is added.
    const unsigned long long shown = count < kVectorShown ? count : kVectorShown;
    Send(EvaluateCommand(VectorElementsExpression(name, shown)),
         [this, view, index, generation, head, shown, count](const MiRecord& elements) mutable {
           if (generation != generation_) return;
           if (!IsError(elements)) {
             std::string value = DisplayValue(elements.results.Text("value"));
             if (shown < count && !value.empty() && value.back() == '}') {
               value.insert(value.size() - 1, "...");
             }
             view.variables[index].value = head + " = " + value;
           } else {
             // The size is known even though the elements could not be read, so it is shown alone.
             view.variables[index].value = head;
           }
           ExpandVectors(std::move(view), index + 1, generation);
         });
  });
}

// Compares the view with the previous stop, remembers it for the next one and passes it to the
// listener. The comparison must come before the assignments, which overwrite what it reads.
void DebugSession::Report(StopView view) {
  // Null for an ended program, which has neither frames nor a frame in its event; the remembered
  // stop is then left as it is.
  const Frame* shown = view.frames.empty() ? (view.event.frame ? &*view.event.frame : nullptr)
                                           : &view.frames[static_cast<std::size_t>(view.selected)];
  if (shown != nullptr) {
    // The frame count tells recursive calls apart: stepping from fact with 4 frames into fact with
    // 5 keeps the name, but the variables belong to another call and must not be marked as
    // changed.
    const bool sameCall = shown->function == lastFunction_ && view.frames.size() == lastDepth_;
    if (sameCall) {
      MarkChanged(view.variables, lastVariables_);
      // A step that ends on a breakpoint is still the pupil's step over that line.
      const bool stepped = view.event.kind == StopEvent::Kind::StepDone ||
                           (stepping_ && view.event.kind == StopEvent::Kind::BreakpointHit);
      if (stepped && stepStart_) {
        view.changes = ChangesText(view.variables);
        // The changes belong to the line just executed, where the step began, and not to the line
        // now shown. stepStart_ still holds it here and moves on only below.
        if (!view.changes.empty()) view.changedLine = stepStart_;
      }
    }
    lastFunction_ = shown->function;
    lastDepth_ = view.frames.size();
    // Both levels start out equal at every stop; SelectFrame moves only the second, and Exec uses
    // the difference to restore gdb's selection.
    shownLevel_ = shown->level;
    selectedLevel_ = shown->level;
    shownFunction_ = shown->function;
    lastVariables_ = view.variables;
    stepStart_ = *shown;
  }
  view.status = StopText(view.event, shown, interrupted_);
  listener_.Stopped(view);
}

// Only the first failure is reported. The state changes before the listener is called, so a
// command it sends in response goes nowhere, and no awaited handler runs afterwards.
void DebugSession::Fail(const std::string& message) {
  if (state_ == State::Dead) return;
  state_ = State::Dead;
  pending_.clear();
  listener_.Failed(message);
}

// The end of output is a normal finish only after Quit. If the answer to -gdb-exit came first, the
// session is already dead and Finished is not repeated.
void DebugSession::TransportClosed() {
  if (state_ == State::Dead) return;
  if (quitting_) {
    state_ = State::Dead;
    pending_.clear();
    listener_.Finished();
    return;
  }
  Fail("Отладчик gdb неожиданно завершил работу. Отладка остановлена.");
}

void DebugSession::Tick() {
  if (state_ == State::Dead) return;
  const auto now = now_();
  for (const auto& [token, pending] : pending_) {
    if (pending.deadline <= now) {
      // The message is built before Fail clears pending_, the very map this loop walks; the loop
      // must be left right after.
      Fail("Отладчик gdb не ответил за " + Seconds(options_.commandBound) + " с на команду «" +
           pending.command + "». Отладка остановлена.");
      return;
    }
  }
}

// Empty when no answer is awaited, which includes a dead session, so the caller then has nothing
// to wait for.
std::optional<DebugSession::Clock::time_point> DebugSession::NextDeadline() const {
  std::optional<Clock::time_point> next;
  for (const auto& entry : pending_) {
    if (!next || entry.second.deadline < *next) next = entry.second.deadline;
  }
  return next;
}

// Returns before gdb has answered; the outcome arrives later under the same number. On a dead
// session a number is still returned, but no report follows it.
int DebugSession::InsertBreakpoint(const std::string& sourcePath, int line) {
  const int request = nextRequest_++;
  const std::string file = SourceName(sourcePath, options_.workDir, options_.windows);
  Send(BreakInsertCommand(file, line), [this, request](const MiRecord& answer) {
    if (IsError(answer)) {
      listener_.BreakpointFailed(request, ErrorText(answer));
      return;
    }
    const Breakpoint breakpoint = BreakpointFrom(answer.results["bkpt"]);
    listener_.BreakpointSet(request, breakpoint, BreakpointNote(breakpoint));
  });
  return request;
}

void DebugSession::DeleteBreakpoint(int number) { Send(BreakDeleteCommand(number)); }

// The common gate for commands that run the program: a run is allowed before the first start or
// after an end, the others only while stopped. It resets what belongs to one command and marks the
// session running before gdb has agreed.
bool DebugSession::Exec(const std::string& command, Step step) {
  const bool starting = command == "-exec-run";
  const bool allowed =
      starting ? (state_ == State::Starting || state_ == State::Ended) : state_ == State::Stopped;
  if (!allowed) return false;
  // gdb steps and leaves the selected frame: the one the stop showed, whatever frame of
  // the stack the pupil looked at since.
  if (!starting && selectedLevel_ != shownLevel_) {
    Send(SelectFrameCommand(shownLevel_));
    selectedLevel_ = shownLevel_;
  }
  step_ = step;
  // Covers stepping over as well as into, while step_ singles out stepping into. Report uses it to
  // show changes when a step ends on a breakpoint.
  stepping_ = command == "-exec-next" || command == "-exec-step";
  stepOuts_ = 0;
  interrupted_ = false;
  runningReported_ = false;
  // Drops the answers still to come for the previous stop's view, which would otherwise be
  // reported while the program is already running.
  ++generation_;
  const State before = state_;
  state_ = State::Running;  // until gdb refuses: no second command meanwhile
  if (starting) {
    lastVariables_.clear();
    lastFunction_.clear();
    stepStart_.reset();
  }
  Send(command, [this, before, starting](const MiRecord& answer) {
    if (answer.klass == "running" && !runningReported_) {
      runningReported_ = true;
      listener_.Running();
    }
    if (!IsError(answer)) return;
    // A program gdb will not start leaves nothing to debug: the session ends, told why.
    if (starting) {
      std::string why = ErrorText(answer);
      // The reason is placed inside a longer sentence that adds its own full stop.
      if (!why.empty() && why.back() == '.') why.pop_back();
      Fail("Отладчик gdb не запустил программу: " + why + ". Отладка остановлена.");
      return;
    }
    // Restored only if nothing has changed the state since the command was sent.
    if (state_ == State::Running) state_ = before;
    listener_.CommandFailed(ErrorText(answer));
  });
  return true;
}

bool DebugSession::Run(bool stopInMain) {
  // Exec would refuse too, but only after the temporary breakpoint had been sent, so the state is
  // tested first.
  if (state_ != State::Starting && state_ != State::Ended) return false;
  if (stopInMain) {
    // Answered before the run starts: gdb takes the commands in order.
    Send("-break-insert -t main", [this](const MiRecord& answer) {
      if (IsError(answer)) return;  // no main with lines: the program just runs
      // Kept so that OnStopped can recognise this breakpoint by its number; 0 means there is none.
      temporary_ = BreakpointFrom(answer.results["bkpt"]).number;
      temporaryKind_ = StopEvent::Kind::EntryReached;
    });
  }
  return Exec("-exec-run", Step::None);
}
bool DebugSession::Continue() { return Exec("-exec-continue", Step::None); }
bool DebugSession::StepOver() { return Exec("-exec-next", Step::None); }
bool DebugSession::StepInto() { return Exec("-exec-step", Step::Into); }
bool DebugSession::StepOut() {
  if (state_ != State::Stopped) return false;
  // Refused here, before Exec, so the stop's state and its gathering stay undisturbed.
  if (shownFunction_ == "main") {
    listener_.CommandFailed(
        "Из функции main выйти нельзя: она первая, её вызвала не ваша программа");
    return false;
  }
  return Exec("-exec-finish", Step::None);
}

bool DebugSession::RunToLine(const std::string& sourcePath, int line) {
  if (state_ != State::Stopped) return false;
  // A temporary breakpoint, then on: -exec-until stops at the end of the current function
  // as well, and its location's quoting differs from the breakpoints' between gdb versions.
  state_ = State::Running;  // until gdb has set it: no second command meanwhile
  const std::uint64_t generation = ++generation_;
  const std::string file = SourceName(sourcePath, options_.workDir, options_.windows);
  Send(BreakInsertCommand(file, line, true), [this, generation, line](const MiRecord& answer) {
    // A Kill, Quit or other command that came in between has changed the generation or the state,
    // and the program must not be continued after it.
    if (generation != generation_ || state_ != State::Running) return;
    // Exec accepts a continue only from Stopped, so the provisional Running is taken back first.
    // On a refusal this is also the state to stay in.
    state_ = State::Stopped;
    if (IsError(answer)) {
      listener_.CommandFailed("Выполнить до строки " + std::to_string(line) +
                              " нельзя: " + ErrorText(answer));
      return;
    }
    temporary_ = BreakpointFrom(answer.results["bkpt"]).number;
    temporaryKind_ = StopEvent::Kind::LocationReached;
    Exec("-exec-continue", Step::None);
  });
  return true;
}

// Only asks: the state stays Running until gdb reports the stop. gdb reads this command while the
// program runs because SetupCommands turns mi-async on. The flag lasts until the next Exec and
// goes into the status line.
bool DebugSession::Interrupt() {
  if (state_ != State::Running) return false;
  interrupted_ = true;
  Send("-exec-interrupt");
  return true;
}

bool DebugSession::Kill() {
  if (state_ != State::Running && state_ != State::Stopped) return false;
  // A stop still being gathered must not be reported after the program has been killed.
  ++generation_;
  Send("-interpreter-exec console \"kill\"", [this](const MiRecord& answer) {
    if (IsError(answer)) {
      listener_.CommandFailed(ErrorText(answer));
      return;
    }
    // The stop is composed here from the answer to the kill command, with no frames, and goes
    // through Report like an ordinary end.
    StopView view;
    view.event.kind = StopEvent::Kind::Ended;
    view.event.reason = "killed";
    state_ = State::Ended;
    lastVariables_.clear();
    lastFunction_.clear();
    stepStart_.reset();
    Report(std::move(view));
  });
  return true;
}

void DebugSession::Quit() {
  if (state_ == State::Dead || quitting_) return;
  // Set before sending, so that gdb closing its output before answering counts as a finish and not
  // as a failure. The usual bound still applies: a gdb that does not answer is reported by Tick as
  // failed.
  quitting_ = true;
  ++generation_;
  Send("-gdb-exit", [this](const MiRecord&) {
    if (state_ == State::Dead) return;
    state_ = State::Dead;
    pending_.clear();
    listener_.Finished();
  });
}

// Relies on gdb taking commands in order: the frame is selected first, then its variables are
// listed. They are sent to the listener without change marks or vector expansion, and the
// remembered variables of the stop stay as they were.
void DebugSession::SelectFrame(int level) {
  if (state_ != State::Stopped) return;
  Send(SelectFrameCommand(level));
  selectedLevel_ = level;
  Send(kListVariables, [this, level](const MiRecord& answer) {
    if (IsError(answer)) {
      listener_.CommandFailed(ErrorText(answer));
      return;
    }
    listener_.VariablesOfFrame(level, VariablesFrom(answer.results));
  });
}

void DebugSession::Evaluate(const std::string& expression) {
  Send(EvaluateCommand(expression), [this, expression](const MiRecord& answer) {
    if (IsError(answer)) {
      // An error is delivered as the watch's value with ok false, so it appears beside its
      // expression and not as a failed command.
      listener_.Evaluated(expression, ErrorText(answer), false);
    } else {
      listener_.Evaluated(expression, DisplayValue(answer.results.Text("value")), true);
    }
  });
}

// gdb chooses the object's name, since VarCreateCommand passes "-" for it. The answer carries that
// name, and the expression is returned with it so the listener can pair the two.
void DebugSession::CreateVarObject(const std::string& expression) {
  Send(VarCreateCommand(expression), [this, expression](const MiRecord& answer) {
    if (IsError(answer)) {
      listener_.CommandFailed(ErrorText(answer));
    } else {
      listener_.VarObjectCreated(expression, VarObjectFrom(answer.results));
    }
  });
}

// The range counts from 0 and leaves out its end: 100 and 200 list children 100 to 199, which lets
// a long array be fetched in portions.
void DebugSession::ListChildren(const std::string& object, int from, int to) {
  Send(VarChildrenCommand(object, from, to), [this, object](const MiRecord& answer) {
    if (IsError(answer)) {
      listener_.CommandFailed(ErrorText(answer));
    } else {
      listener_.ChildrenListed(object, VarChildrenFrom(answer.results));
    }
  });
}

void DebugSession::DeleteVarObject(const std::string& object) {
  Send(VarDeleteCommand(object), [](const MiRecord&) {});
}

}  // namespace debugger
