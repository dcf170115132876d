// Reading frames, breakpoints and stops out of MI records, and telling them in Russian.
#include "debugger/stop_event.h"

#include <charconv>

#include "debugger/value_text.h"
#include "platform/exit_report.h"

namespace debugger {
namespace {

// Converts MI value trees into plain frames, breakpoints and stop events, then words them for the
// status line. FrameFrom serves both stack lists and stops; StopEventFrom sorts gdb's reason into
// a kind, and StopText chooses the sentence by that kind. Absent fields do not fail: texts become
// empty and numbers 0, which the wording functions take as unknown. Number also gives 0 for text
// without leading digits or too large for an int, and ignores what follows the digits.
int Number(const std::string& text) {
  int value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() ? value : 0;
}

std::string ForwardSlashes(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

// "main" and "main()" name the same function; the status line shows the shorter.
std::string Where(const Frame& frame) {
  std::string text = "строка " + std::to_string(frame.line);
  if (!frame.function.empty()) text += ", функция " + frame.function;
  return text;
}

}  // namespace

Frame FrameFrom(const MiValue& frame) {
  Frame result;
  result.level = Number(frame.Text("level"));
  result.function = frame.Text("func");
  result.file = ForwardSlashes(frame.Text("file"));
  result.fullname = ForwardSlashes(frame.Text("fullname"));
  result.line = Number(frame.Text("line"));
  // A record without "args" gives an empty value here, so the loop does not run and args stays
  // empty.
  for (const auto& arg : frame["args"].items()) {
    result.args.emplace_back(arg.second.Text("name"), DisplayValue(arg.second.Text("value")));
  }
  return result;
}

std::vector<Frame> FramesFrom(const MiValue& results) {
  std::vector<Frame> frames;
  // Only the item's value is used; its name in the list does not matter.
  for (const auto& item : results["stack"].items()) frames.push_back(FrameFrom(item.second));
  return frames;
}

Breakpoint BreakpointFrom(const MiValue& bkpt) {
  Breakpoint result;
  result.number = Number(bkpt.Text("number"));
  result.file = ForwardSlashes(bkpt.Text("file"));
  result.fullname = ForwardSlashes(bkpt.Text("fullname"));
  result.line = Number(bkpt.Text("line"));
  result.hits = Number(bkpt.Text("times"));
  // Either sign is enough: a "pending" field or the placeholder in place of an address.
  result.pending = bkpt.Has("pending") || bkpt.Text("addr") == "<PENDING>";
  const std::string original = bkpt.Text("original-location");
  // An explicit location reads "-source FILE -line N"; a linespec "FILE:N".
  const std::size_t explicitLine = original.rfind(" -line ");
  const std::size_t colon = original.rfind(':');
  if (explicitLine != std::string::npos) {
    result.requestedLine = Number(original.substr(explicitLine + 7));
  } else if (colon != std::string::npos) {
    // The last colon counts, so "C:/a.c:12" gives 12 and not the part after the drive letter.
    result.requestedLine = Number(original.substr(colon + 1));
  }
  return result;
}

std::string BreakpointNote(const Breakpoint& breakpoint) {
  if (breakpoint.pending) {
    return "Точка останова не установлена: отладчик не нашёл кода для этой строки";
  }
  // A 0 on either side means the line is unknown, and then no move can be claimed.
  if (breakpoint.requestedLine > 0 && breakpoint.line > 0 &&
      breakpoint.line != breakpoint.requestedLine) {
    return "На строке " + std::to_string(breakpoint.requestedLine) +
           " нет кода: точка останова перенесена на строку " + std::to_string(breakpoint.line);
  }
  return {};
}

std::optional<long long> OctalExitCode(const std::string& text) {
  // Twelve octal digits are 36 bits, so the value always fits a long long.
  if (text.empty() || text.size() > 12) return std::nullopt;
  long long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '7') return std::nullopt;
    // Each digit shifts the value by three bits: "0377" goes 0, 3, 31, 255.
    value = value * 8 + (c - '0');
  }
  return value;
}

StopEvent StopEventFrom(const MiValue& results) {
  StopEvent event;
  event.reason = results.Text("reason");
  // Without a frame in the record event.frame stays unset, which StopText tells apart from a frame
  // without a line.
  if (results.Has("frame")) event.frame = FrameFrom(results["frame"]);
  const std::string& r = event.reason;
  // A reason not listed below keeps Kind::Other. EntryReached and Ended are never chosen here, as
  // they do not follow from gdb's word alone.
  if (r == "breakpoint-hit") {
    event.kind = StopEvent::Kind::BreakpointHit;
    event.breakpoint = Number(results.Text("bkptno"));
  } else if (r == "end-stepping-range") {
    event.kind = StopEvent::Kind::StepDone;
  } else if (r == "function-finished") {
    event.kind = StopEvent::Kind::FunctionFinished;
    event.returnValue = DisplayValue(results.Text("return-value"));
  } else if (r == "location-reached") {
    event.kind = StopEvent::Kind::LocationReached;
  } else if (r == "signal-received") {
    event.kind = StopEvent::Kind::Signal;
  } else if (r == "exited-normally") {
    // exitCode keeps its default 0, so StopText reports code 0.
    event.kind = StopEvent::Kind::Exited;
  } else if (r == "exited") {
    event.kind = StopEvent::Kind::Exited;
    // -1 marks an unreadable code; StopText then says that the program ended without giving a
    // number.
    event.exitCode = OctalExitCode(results.Text("exit-code")).value_or(-1);
  } else if (r == "exited-signalled") {
    event.kind = StopEvent::Kind::Killed;
  }
  // Read for every reason; both stay empty when the record has no signal.
  event.signalName = results.Text("signal-name");
  event.signalMeaning = results.Text("signal-meaning");
  return event;
}

std::string SignalExplanation(const std::string& signalName) {
  // The platform table goes from number to name, so the name is found by trying 1 to 64.
  for (int number = 1; number < 65; ++number) {
    if (platform::LinuxSignalName(number) == signalName)
      return platform::ExplainLinuxSignal(number);
  }
  return {};
}

std::string StopText(const StopEvent& event, const Frame* shown, bool interrupted) {
  // The caller's frame goes before the event's own; with neither, the text names no place. The
  // pointer may lead into `event`, so it is used only during this call.
  const Frame* frame = shown != nullptr ? shown : (event.frame ? &*event.frame : nullptr);
  const std::string where = frame != nullptr && frame->line > 0 ? Where(*frame) : std::string();
  const std::string at = where.empty() ? std::string() : ": " + where;
  switch (event.kind) {
    case StopEvent::Kind::BreakpointHit:
      return "Остановка в точке останова" + at;
    case StopEvent::Kind::StepDone:
      return "Шаг выполнен" + at;
    case StopEvent::Kind::EntryReached:
      return "Отладка начата, программа стоит в начале" + at;
    case StopEvent::Kind::FunctionFinished: {
      std::string text = "Выполнен выход из функции";
      if (!event.returnValue.empty()) text += " (она вернула " + event.returnValue + ")";
      return text + at;
    }
    case StopEvent::Kind::LocationReached:
      return "Программа дошла до строки с курсором" + at;
    case StopEvent::Kind::Signal: {
      // A stop the pupil asked for also arrives as a signal, so this must come before the crash
      // wording.
      if (interrupted) return "Программа остановлена по вашей команде" + at;
      std::string text = "Программа аварийно остановлена";
      if (!where.empty()) text += " (" + where + ")";
      const std::string why = SignalExplanation(event.signalName);
      // The signal's name appears once: in the sentence itself when there is no explanation,
      // otherwise in brackets after it.
      text += ": " + (why.empty() ? "получен сигнал " + event.signalName : why);
      if (!why.empty()) text += " (" + event.signalName + ")";
      return text;
    }
    case StopEvent::Kind::Exited:
      if (event.exitCode < 0) return "Программа завершилась";
      return "Программа завершилась с кодом " + std::to_string(event.exitCode);
    case StopEvent::Kind::Killed: {
      const std::string why = SignalExplanation(event.signalName);
      return "Программа завершилась аварийно (" + event.signalName + ")" +
             (why.empty() ? std::string() : ": " + why);
    }
    case StopEvent::Kind::Ended:
      return "Программа остановлена по вашей команде";
    case StopEvent::Kind::Other:
      break;
  }
  // Reached through Kind::Other. The switch has no default, so a compiler can warn when a new kind
  // is not handled.
  return "Программа остановлена" + at;
}

}  // namespace debugger
