// The captured build: tools in order, stop at the first failure, every output line read as a
// message.
#include "buildtools/build_log.h"

#include <cctype>
#include <chrono>
#include <cstdio>

#include "platform/exit_report.h"
#include "platform/os_values.h"
#include "platform/tool_text.h"

namespace buildtools {
namespace {

constexpr std::size_t kFullOutputLimit = std::size_t{64} << 20;

std::string ToolName(const ToolStep& step) {
  return step.command.argv.empty() ? step.command.text : step.command.argv.front();
}

// The text of the whole output, kept up to kFullOutputLimit bytes, then one note.
class WholeOutput {
 public:
  explicit WholeOutput(std::string& text) : text_(text) {}

  void Line(std::string_view line) {
    if (!Room(line.size() + 1)) return;
    text_.append(line);
    text_ += '\n';
  }
  // A piece of an overlong line past its cut, raw. A run of non-ASCII bytes at
  // its end waits for the next piece, so that a character split between two
  // pieces is decoded whole.
  void Spill(std::string_view head, std::string_view more) {
    spilled_ = true;
    if (!head.empty()) Append(head);
    carry_.append(more);
    std::size_t keep = carry_.size();
    while (keep > 0 && static_cast<unsigned char>(carry_[keep - 1]) >= 0x80 &&
           carry_.size() - keep < 4096)
      --keep;
    Append(std::string_view(carry_).substr(0, keep));
    carry_.erase(0, keep);
  }
  // Ends the current line; true when it was an overlong one, already written.
  bool EndSpilled() {
    if (!spilled_) return false;
    Append(carry_);
    carry_.clear();
    if (!full_ && !text_.empty() && text_.back() == '\r') text_.pop_back();
    if (Room(1)) text_ += '\n';
    spilled_ = false;
    return true;
  }

 private:
  void Append(std::string_view raw) {
    if (raw.empty()) return;
    const std::string text =
        platform::DecodeToolPiece(StripTerminalCodes(raw), platform::ToolTextKind::Name);
    if (Room(text.size())) text_ += text;
  }
  bool Room(std::size_t size) {
    if (full_) return false;
    if (text_.size() + size <= kFullOutputLimit) return true;
    full_ = true;
    text_ += "\n… [дальше вывод не сохранён: больше 64 МиБ]\n";
    return false;
  }

  std::string& text_;
  std::string carry_;
  bool spilled_ = false;
  bool full_ = false;
};

// "«g++» завершилась аварийно (SIGSEGV): ..." for a tool ended by a crash, or
// empty when the exit code is an ordinary one.
std::string CrashText(const std::string& tool, int exitCode) {
  std::string why;
  std::string name;
  if (platform::NativeValues().pathStyle == platform::PathStyle::Windows) {
    why = platform::ExplainWindowsCode(static_cast<std::uint32_t>(exitCode));
    if (why.empty()) return {};
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(exitCode));
    name = code;
  } else {
    if (exitCode <= 128 || exitCode > 128 + 64) return {};
    why = platform::ExplainLinuxSignal(exitCode - 128);
    name = platform::LinuxSignalName(exitCode - 128);
  }
  // The table speaks of a pupil's program; only what happened applies to a
  // tool, not the advice after it.
  const std::size_t advice = why.find(':');
  if (advice != std::string::npos) why.resize(advice);
  std::string text = "«" + tool + "» завершилась аварийно (" + name + ")";
  if (!why.empty()) text += ": " + why;
  return text +
         ". Это сбой самого инструмента, а не ошибка в вашей программе: попробуйте собрать ещё "
         "раз.";
}

}  // namespace

std::string CutMark(std::size_t droppedBytes) {
  return " … [строка обрезана, ещё " + std::to_string(droppedBytes) + " байт]";
}

std::string ToolStartFailureText(const ToolStep& step, const std::string& reason) {
  std::string text = "Не удалось запустить «" + ToolName(step) + "»";
  // The system's own texts end with a full stop, which the parentheses would double.
  std::string said = reason;
  while (!said.empty() && (said.back() == '.' || std::isspace(static_cast<unsigned char>(said.back()))))
    said.pop_back();
  if (!said.empty()) text += " (" + said + ")";
  if (step.toolDir.empty()) {
    text += ". Искали в путях поиска программ: " + platform::ToolSearchPath();
  } else {
    text += ". Искали в папке компилятора: " + step.toolDir;
  }
  return text;
}

BuildOutcome RunToolSteps(const std::vector<ToolStep>& steps, platform::ToolRunner& runner,
                          const HintTable& hints, const std::function<void(LogLine)>& emit) {
  const auto started = std::chrono::steady_clock::now();
  BuildOutcome outcome;
  WholeOutput whole(outcome.fullOutput);
  auto show = [&](LogLine line) {
    if (line.kind != LogLineKind::Output) whole.Line(line.text);
    emit(std::move(line));
  };
  outcome.built = true;
  for (const ToolStep& step : steps) {
    show(
        LogLine{LogLineKind::Command, step.shown.empty() ? step.command.text : step.shown, {}, {}});
    const int errorsBefore = outcome.errors;
    MessageReader reader;
    auto takeLine = [&](std::string_view bytes, std::size_t dropped) {
      MessageReader::Line read = reader.Take(bytes);
      if (!whole.EndSpilled()) whole.Line(read.text);
      LogLine line;
      line.kind = LogLineKind::Output;
      line.text = std::move(read.text);
      if (dropped > 0) line.text += CutMark(dropped);
      line.diagnostic = std::move(read.diagnostic);
      const Diagnostic& d = line.diagnostic;
      if (d.kind == DiagnosticKind::Error) ++outcome.errors;
      if (d.kind == DiagnosticKind::Warning) ++outcome.warnings;
      // A message without a place gets a hint only from the linker: the
      // driver's "file: No such file or directory" is no missing #include.
      if ((d.kind == DiagnosticKind::Error || d.kind == DiagnosticKind::Warning) &&
          (d.line > 0 || IsLinkerError(d.text))) {
        if (auto hint = hints.Find(d.text)) line.hint = std::move(*hint);
      }
      emit(std::move(line));
    };
    auto spill = [&](std::string_view head, std::string_view more) { whole.Spill(head, more); };
    LineSplitter splitter;
    int exitCode = 0;
    try {
      exitCode = runner.Run(step.command,
                            [&](std::string_view chunk) { splitter.Feed(chunk, takeLine, spill); });
      splitter.Finish(takeLine);
    } catch (const platform::ToolStartError& error) {
      splitter.Finish(takeLine);
      ++outcome.errors;
      outcome.built = false;
      outcome.compilerNotStarted = &step == &steps.front();
      show(LogLine{LogLineKind::Failure, ToolStartFailureText(step, error.what()), {}, {}});
      break;
    }
    // The exit code alone decides: a tool may print "error:" and still succeed,
    // or fail without a word.
    if (exitCode != 0) {
      outcome.built = false;
      const std::string crash = CrashText(ToolName(step), exitCode);
      if (!crash.empty()) {
        ++outcome.errors;
        show(LogLine{LogLineKind::Failure, crash, {}, {}});
      } else if (outcome.errors == errorsBefore) {
        ++outcome.errors;
        show(LogLine{
            LogLineKind::Failure,
            "«" + ToolName(step) + "» завершилась с кодом " + std::to_string(exitCode) + ".",
            {},
            {}});
      }
      break;
    }
  }
  outcome.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  show(LogLine{LogLineKind::Result,
               ResultLine(outcome.errors, outcome.warnings, outcome.seconds, outcome.built),
               {},
               {}});
  return outcome;
}

}  // namespace buildtools
