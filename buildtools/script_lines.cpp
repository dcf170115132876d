// Script lines: each Windows line and its /bin/sh counterpart, chosen by the system's values.
#include "buildtools/script_lines.h"

namespace buildtools {
namespace {

constexpr std::string_view kRunBanner = "------------------------Запуск программы----------------";
constexpr std::string_view kEndBanner = "------------------------Конец программы-----------------";
constexpr std::string_view kRuleBanner = "------------------------------------------------------- ";
constexpr std::string_view kCompileBanner =
    "------------------------Компиляция программы----------- ";
constexpr std::string_view kCompileEndBanner =
    "------------------------Конец компиляции----------------";
constexpr std::string_view kGccVersionBanner =
    "----------------------Версия компилятора gcc -----------";
constexpr std::string_view kGppVersionBanner =
    "----------------------Версия компилятора g++ -----------";

// The script's lines in the system's syntax.
class Writer {
 public:
  explicit Writer(const platform::OsValues& os)
      : windows_(os.pathStyle == platform::PathStyle::Windows) {}

  void First() { Add(windows_ ? "echo off" : "#!/bin/sh"); }
  void Empty() { Add(""); }
  // cmd has two forms of an empty echo ("echo. " keeps its blank); sh has one.
  void EchoBlank() { Add(windows_ ? "echo. " : "echo"); }
  void EchoDot() { Add(windows_ ? "echo." : "echo"); }
  // The same empty echoes around the tools' lines. On Linux they also switch the
  // console runner to UTF-8 (ESC % G) for the tools, whose messages are UTF-8, and
  // back to CP866 (ESC % @) for the banners and the program. Windows' console shows
  // both in its one code page, so its lines stay as they are.
  void EchoBlankThenTools() { Add(windows_ ? "echo. " : "echo; printf '\\033%%G'"); }
  void ToolsEndThenEchoDot() { Add(windows_ ? "echo." : "printf '\\033%%@'; echo"); }
  // The banner text exactly, a trailing blank included.
  void Banner(std::string_view text) {
    std::string line = "echo ";
    if (!windows_) line += '\'';
    line.append(text);
    if (!windows_) line += '\'';
    Add(std::move(line));
  }
  void Pause() {
    Add(windows_ ? "pause" : "printf '%s' 'Для продолжения нажмите Enter . . .'; read -r answer");
  }
  void Add(std::string line) { lines_.push_back(std::move(line)); }

  std::vector<std::string> Take() { return std::move(lines_); }

 private:
  bool windows_;
  std::vector<std::string> lines_;
};

void AddProgramRun(Writer& w, std::string_view stem, const platform::OsValues& os) {
  w.Banner(kRunBanner);
  w.EchoBlank();
  w.Add(RunLine(stem, os, QuoteTarget::Script));
  w.EchoBlank();
  w.Banner(kEndBanner);
  w.EchoBlank();
  w.Pause();
}

}  // namespace

std::vector<std::string> CompileRunScriptLines(const CompileScriptInput& in,
                                               const platform::OsValues& os) {
  const auto target = QuoteTarget::Script;
  Writer w(os);
  w.First();
  w.Empty();
  w.Banner(in.kind == SourceKind::C ? kGccVersionBanner : kGppVersionBanner);
  w.EchoBlankThenTools();
  w.Add(QuoteWord(in.compilerBinPrefix + CompilerOf(in.kind), os, target) + " --version ");
  w.ToolsEndThenEchoDot();
  w.Banner(kRuleBanner);
  w.Banner(kCompileBanner);
  w.EchoBlankThenTools();
  w.Add(CompileLine(in.kind, in.compilerBinPrefix, in.sourceName, in.stem, os, target));
  w.EchoBlank();
  if (in.strip) w.Add(StripLine(in.compilerBinPrefix, in.stem, os, target));
  w.EchoDot();
  if (in.compress) w.Add(CompressLine(in.programDir, in.stem, os, target));
  w.ToolsEndThenEchoDot();
  w.Banner(kCompileEndBanner);
  w.EchoDot();
  w.EchoBlank();
  AddProgramRun(w, in.stem, os);
  return w.Take();
}

std::vector<std::string> RunScriptLines(std::string_view stem, const platform::OsValues& os) {
  Writer w(os);
  w.First();
  w.Empty();
  w.EchoBlank();
  AddProgramRun(w, stem, os);
  return w.Take();
}

}  // namespace buildtools
