// Looking for gdb where the compiler lives and on the search path.
#include "debugger/gdb_locate.h"

#include <vector>

namespace debugger {
namespace {

// Composes the full names under which gdb could be installed and returns the first one that the
// caller's isProgram accepts. On Windows the compiler's bin folder is tried before the search
// path; elsewhere compilerDir is ignored. Splitting the path drops empty parts, so that joining
// can look at a folder's last character. When no candidate is accepted, the search ends in a
// GdbNotFoundError.
std::vector<std::string> Split(const std::string& list, char separator) {
  std::vector<std::string> parts;
  std::size_t begin = 0;
  while (begin <= list.size()) {
    const std::size_t end = list.find(separator, begin);
    const std::string part =
        list.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    if (!part.empty()) parts.push_back(part);
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  return parts;
}

std::string Joined(const std::string& folder, const std::string& name, char delimiter) {
  // An ending separator is not doubled, and "/" counts as one on Windows too: "C:/MinGW/" with
  // "bin" gives "C:/MinGW/bin". `folder` must not be empty, since back() needs a character.
  if (folder.back() == delimiter || folder.back() == '/') return folder + name;
  return folder + delimiter + name;
}

}  // namespace

std::string FindGdb(const std::string& compilerDir, const std::string& searchPath, bool windows,
                    const std::function<bool(const std::string&)>& isProgram) {
  const char delimiter = windows ? '\\' : '/';
  const std::string name = windows ? "gdb.exe" : "gdb";
  std::string besideCompiler;
  if (windows && !compilerDir.empty()) {
    besideCompiler = Joined(Joined(compilerDir, "bin", delimiter), name, delimiter);
    if (isProgram(besideCompiler)) return besideCompiler;
  }
  for (const auto& folder : Split(searchPath, windows ? ';' : ':')) {
    const std::string candidate = Joined(folder, name, delimiter);
    if (isProgram(candidate)) return candidate;
  }
  if (windows) {
    std::string text = "Не найден отладчик gdb. Искали ";
    if (!besideCompiler.empty()) text += "«" + besideCompiler + "» и ";
    text +=
        "gdb.exe в папках пути поиска (PATH). Отладчик gdb есть не в каждой сборке MinGW: "
        "установите сборку с gdb или укажите в настройках компилятора папку MinGW, в подпапке bin которой "
        "есть gdb.exe.";
    throw GdbNotFoundError(text);
  }
  throw GdbNotFoundError(
      "Не найден отладчик gdb. Искали gdb в папках пути поиска (PATH: " + searchPath +
      "). Установите пакет gdb (например, командой «sudo apt install gdb») и запустите отладку "
      "снова.");
}

}  // namespace debugger
