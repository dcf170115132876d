// Composing gdb/MI command lines: quoting, source locations, settings.
#include "debugger/gdb_commands.h"

namespace debugger {
namespace {

// Windows compares names without regard to case, Cyrillic letters included.
std::string FoldedCase(std::string_view text) {
  std::string folded;
  folded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
    if (c >= 'A' && c <= 'Z') {
      folded += static_cast<char>(c - 'A' + 'a');
    } else if (c == 0xD0 && next >= 0x90 && next <= 0x9F) {  // А..П -> а..п
      folded += '\xD0';
      folded += static_cast<char>(next + 0x20);
      ++i;
    } else if (c == 0xD0 && next >= 0xA0 && next <= 0xAF) {  // Р..Я -> р..я
      folded += '\xD1';
      folded += static_cast<char>(next - 0x20);
      ++i;
    } else if (c == 0xD0 && next == 0x81) {  // Ё -> ё
      folded += "\xD1\x91";
      ++i;
    } else {
      folded += static_cast<char>(c);
    }
  }
  return folded;
}

// True when `path` lies in `folder`. Folding keeps every letter's byte length, so the
// folder's part of the path has the folder's length in both forms.
bool SameFolderPrefix(std::string_view path, std::string_view folder, bool windows) {
  if (folder.empty() || path.size() <= folder.size()) return false;
  const std::string a = windows ? FoldedCase(path.substr(0, folder.size()))
                                : std::string(path.substr(0, folder.size()));
  const std::string b = windows ? FoldedCase(folder) : std::string(folder);
  if (a != b) return false;
  return folder.back() == '/' || path[folder.size()] == '/';
}

}  // namespace

std::string MiQuote(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    switch (c) {
      case '\\':
        quoted += "\\\\";
        break;
      case '"':
        quoted += "\\\"";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\r':
        quoted += "\\r";
        break;
      case '\t':
        quoted += "\\t";
        break;
      default:
        quoted += c;
    }
  }
  return quoted + "\"";
}

std::string GdbPath(std::string_view path) {
  std::string result(path);
  for (char& c : result) {
    if (c == '\\') c = '/';
  }
  return result;
}

std::string SourceName(std::string_view sourcePath, std::string_view workDir, bool windows) {
  std::string path = windows ? GdbPath(sourcePath) : std::string(sourcePath);
  const std::string folder = windows ? GdbPath(workDir) : std::string(workDir);
  if (windows && SameFolderPrefix(path, folder, true)) {
    path.erase(0, folder.size());
    if (!path.empty() && path.front() == '/') path.erase(0, 1);
  }
  return path;
}

bool InSourceFolder(std::string_view fullname, std::string_view folder, bool windows) {
  if (fullname.empty()) return false;
  const std::string path = GdbPath(fullname);
  if (path.find('/') == std::string::npos) return true;
  return SameFolderPrefix(path, GdbPath(folder), windows);
}

std::vector<std::string> GdbArgv(const std::string& gdbPath, const std::string& program) {
  const std::string name = !program.empty() && program.front() == '-' ? "./" + program : program;
  return {gdbPath, "-i=mi2", "-nx", "-q", name};
}

std::vector<std::string> SetupCommands() {
  return {
      "-gdb-set confirm off",
      "-gdb-set target-charset ASCII",
      "-gdb-set print null-stop on",
      "-gdb-set mi-async on",
      "-gdb-set max-value-size 16777216",
      "-interpreter-exec console \"skip -rfu ^std::\"",
      "-interpreter-exec console \"skip -rfu ^__gnu_cxx::\"",
      "-interpreter-exec console \"skip -rfu ^__gnu_debug::\"",
  };
}

std::vector<std::string> ConsoleCommands(bool windows, const std::string& ttyPath) {
  if (windows) return {"-gdb-set new-console on"};
  if (ttyPath.empty()) return {};
  // The program's standard streams are opened on the terminal by the shell gdb starts it
  // with, not made its controlling terminal (-inferior-tty-set): the terminal's own shell
  // holds it, and gdb's warning that it could not take it would be the console's first line.
  std::string quoted = "'";
  for (const char c : ttyPath) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  quoted += "'";
  return {"-interpreter-exec console " + MiQuote("set args <" + quoted + " >" + quoted + " 2>&1")};
}

std::string BreakInsertCommand(std::string_view file, int line, bool temporary) {
  return std::string("-break-insert ") + (temporary ? "-t " : "") + "--source " + MiQuote(file) +
         " --line " + std::to_string(line);
}

std::string BreakDeleteCommand(int number) { return "-break-delete " + std::to_string(number); }

std::string EvaluateCommand(std::string_view expression) {
  return "-data-evaluate-expression " + MiQuote(expression);
}

std::string SelectFrameCommand(int level) { return "-stack-select-frame " + std::to_string(level); }

std::string VarCreateCommand(std::string_view expression) {
  return "-var-create - * " + MiQuote(expression);
}

std::string VarDeleteCommand(std::string_view object) { return "-var-delete " + MiQuote(object); }

std::string VarChildrenCommand(std::string_view object, int from, int to) {
  return "-var-list-children --all-values " + MiQuote(object) + " " + std::to_string(from) + " " +
         std::to_string(to);
}

}  // namespace debugger
