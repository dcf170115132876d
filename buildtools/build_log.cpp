// The captured build: tools in order, stop at the first failure, every output line read as a
// message.
#include "buildtools/build_log.h"

#include <chrono>

#include "platform/tool_text.h"

namespace buildtools {

std::string ToolStartFailureText(const ToolStep& step, const std::string& reason) {
  const std::string tool =
      step.command.argv.empty() ? step.command.text : step.command.argv.front();
  std::string text = "Не удалось запустить «" + tool + "»";
  if (!reason.empty()) text += " (" + reason + ")";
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
  outcome.built = true;
  for (const ToolStep& step : steps) {
    emit(LogLine{LogLineKind::Command, step.command.text, {}, {}});
    const int errorsBefore = outcome.errors;
    auto takeLine = [&](const std::string& bytes) {
      LogLine line;
      line.kind = LogLineKind::Output;
      line.text = platform::DecodeToolLine(bytes);
      line.diagnostic = ParseDiagnostic(line.text);
      if (line.diagnostic.kind == DiagnosticKind::Error) ++outcome.errors;
      if (line.diagnostic.kind == DiagnosticKind::Warning) ++outcome.warnings;
      if (line.diagnostic.kind == DiagnosticKind::Error ||
          line.diagnostic.kind == DiagnosticKind::Warning) {
        if (auto hint = hints.Find(line.diagnostic.text)) line.hint = std::move(*hint);
      }
      emit(std::move(line));
    };
    LineSplitter splitter;
    int exitCode = 0;
    try {
      exitCode =
          runner.Run(step.command, [&](std::string_view chunk) { splitter.Feed(chunk, takeLine); });
      splitter.Finish(takeLine);
    } catch (const platform::ToolStartError& error) {
      splitter.Finish(takeLine);
      ++outcome.errors;
      outcome.built = false;
      emit(LogLine{LogLineKind::Failure, ToolStartFailureText(step, error.what()), {}, {}});
      break;
    }
    if (exitCode != 0) {
      outcome.built = false;
      if (outcome.errors == errorsBefore) {
        // A tool that failed without an error message of its own still counts.
        ++outcome.errors;
        const std::string tool =
            step.command.argv.empty() ? step.command.text : step.command.argv.front();
        emit(LogLine{LogLineKind::Failure,
                     "«" + tool + "» завершилась с кодом " + std::to_string(exitCode) + ".",
                     {},
                     {}});
      }
      break;
    }
  }
  outcome.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  emit(LogLine{LogLineKind::Result,
               ResultLine(outcome.errors, outcome.warnings, outcome.seconds, outcome.built),
               {},
               {}});
  return outcome;
}

}  // namespace buildtools
