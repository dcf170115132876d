// Composing gdb/MI command lines: quoting, source locations, settings.
#include "debugger/gdb_commands.h"

namespace debugger {
namespace {

bool SameFolderPrefix(std::string_view path, std::string_view folder, bool windows) {
  if (folder.empty() || path.size() <= folder.size()) return false;
  for (std::size_t i = 0; i < folder.size(); ++i) {
    char a = path[i];
    char b = folder[i];
    if (windows && a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (windows && b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return folder.back() == '/' || path[folder.size()] == '/';
}

}  // namespace

std::string MiQuote(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    switch (c) {
      case '\\': quoted += "\\\\"; break;
      case '"': quoted += "\\\""; break;
      case '\n': quoted += "\\n"; break;
      case '\r': quoted += "\\r"; break;
      case '\t': quoted += "\\t"; break;
      default: quoted += c;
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

std::string SourceLocation(std::string_view sourcePath, std::string_view workDir, int line,
                           bool windows) {
  std::string path = windows ? GdbPath(sourcePath) : std::string(sourcePath);
  const std::string folder = windows ? GdbPath(workDir) : std::string(workDir);
  if (windows && SameFolderPrefix(path, folder, true)) {
    path.erase(0, folder.size());
    if (!path.empty() && path.front() == '/') path.erase(0, 1);
  }
  return "\"" + path + "\":" + std::to_string(line);
}

bool InSourceFolder(std::string_view fullname, std::string_view folder, bool windows) {
  if (fullname.empty()) return false;
  const std::string path = GdbPath(fullname);
  if (path.find('/') == std::string::npos) return true;
  return SameFolderPrefix(path, GdbPath(folder), windows);
}

std::vector<std::string> GdbArgv(const std::string& gdbPath, const std::string& program) {
  return {gdbPath, "-i=mi2", "-nx", "-q", program};
}

std::vector<std::string> SetupCommands() {
  return {
      "-gdb-set confirm off",
      "-gdb-set target-charset ASCII",
      "-gdb-set print null-stop on",
      "-gdb-set mi-async on",
      "-interpreter-exec console \"skip -gfi */include/c++/*\"",
      "-interpreter-exec console \"skip -gfi */bits/*\"",
  };
}

std::vector<std::string> ConsoleCommands(bool windows, const std::string& ttyPath) {
  if (windows) return {"-gdb-set new-console on"};
  if (ttyPath.empty()) return {};
  return {"-inferior-tty-set " + MiQuote(ttyPath)};
}

std::string BreakInsertCommand(const std::string& location) {
  return "-break-insert " + MiQuote(location);
}

std::string BreakDeleteCommand(int number) { return "-break-delete " + std::to_string(number); }

std::string UntilCommand(const std::string& location) { return "-exec-until " + MiQuote(location); }

std::string EvaluateCommand(std::string_view expression) {
  return "-data-evaluate-expression " + MiQuote(expression);
}

std::string SelectFrameCommand(int level) { return "-stack-select-frame " + std::to_string(level); }

std::string VarCreateCommand(std::string_view expression) {
  return "-var-create - * " + MiQuote(expression);
}

std::string VarDeleteCommand(std::string_view object) {
  return "-var-delete " + MiQuote(object);
}

std::string VarChildrenCommand(std::string_view object, int from, int to) {
  return "-var-list-children --all-values " + MiQuote(object) + " " + std::to_string(from) + " " +
         std::to_string(to);
}

}  // namespace debugger
