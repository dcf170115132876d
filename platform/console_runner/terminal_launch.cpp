// Program lookup, terminal choice and each terminal's way of running a command.
#include "platform/console_runner/terminal_launch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdlib>

#include "platform/shell_words.h"

namespace platform {
namespace {

// Finds a terminal emulator and builds the argument vector that makes it run a command.
// FindTerminal passes each candidate name to FindProgram, then picks the syntax from the base name
// of the file the path resolves to. TerminalArgv starts from that path, adds the options the
// syntax calls for and ends with the command. No state is kept between calls, so a lookup reflects
// the file system at that moment.
bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string BaseName(std::string_view path) {
  const auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// realpath follows the whole chain of links, so an alias is judged by the real program's name.
// When it fails, the unresolved name still gives SyntaxOf something to match.
std::string ResolvedBaseName(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return BaseName(path);
  return BaseName(resolved);
}

}  // namespace

std::optional<std::string> FindProgram(const std::string& name, std::string_view searchPath) {
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string::npos) {
    if (IsExecutableFile(name)) return name;
    return std::nullopt;
  }
  // An empty piece is tried as "./": for "x" in "/a::/b" the candidates are "/a/x", "./x" and
  // "/b/x". An empty searchPath is one empty piece, so "./x" is tried once.
  std::size_t start = 0;
  while (true) {
    const std::size_t end = searchPath.find(':', start);
    const std::string_view dir = searchPath.substr(
        start, end == std::string_view::npos ? std::string_view::npos : end - start);
    const std::string candidate = dir.empty() ? "./" + name : std::string(dir) + "/" + name;
    if (IsExecutableFile(candidate)) return candidate;
    if (end == std::string_view::npos) return std::nullopt;
    start = end + 1;
  }
}

TerminalSyntax SyntaxOf(std::string_view fileName) {
  if (fileName == "xterm" || fileName == "uxterm" || fileName == "lxterm") {
    return TerminalSyntax::Xterm;
  }
  if (fileName == "gnome-terminal") return TerminalSyntax::Gnome;
  if (fileName == "konsole") return TerminalSyntax::Konsole;
  if (fileName == "xfce4-terminal") return TerminalSyntax::Xfce;
  if (fileName == "mate-terminal") return TerminalSyntax::Mate;
  if (fileName == "lxterminal") return TerminalSyntax::LxTerminal;
  return TerminalSyntax::DashE;
}

std::optional<Terminal> FindTerminal(std::string_view requested, std::string_view searchPath) {
  static constexpr std::array<const char*, 7> kKnown = {
      "x-terminal-emulator", "xterm",         "gnome-terminal", "konsole",
      "xfce4-terminal",      "mate-terminal", "lxterminal"};
  std::vector<std::string> names;
  // A requested terminal replaces the known list instead of heading it: when it isn't found the
  // result is nullopt, with no fallback.
  if (!requested.empty()) {
    names.emplace_back(requested);
  } else {
    names.assign(kKnown.begin(), kKnown.end());
  }
  for (const auto& name : names) {
    if (auto path = FindProgram(name, searchPath)) {
      // The path stays as found, link included; only the syntax comes from the link's target.
      return Terminal{*path, SyntaxOf(ResolvedBaseName(*path))};
    }
  }
  return std::nullopt;
}

std::vector<std::string> TerminalArgv(const Terminal& terminal,
                                      const std::vector<std::string>& inner,
                                      const std::string& title) {
  std::vector<std::string> argv{terminal.path};
  switch (terminal.syntax) {
    case TerminalSyntax::Xterm:
      // Xterm's default bitmap font often has no Cyrillic letters; a scalable one always does.
      argv.insert(argv.end(), {"-u8", "-fa", kTerminalFont, "-fs", kTerminalFontSize});
      if (!title.empty()) argv.insert(argv.end(), {"-T", title});
      // Must stay the last option, as xterm takes everything after -e as the command and its
      // arguments.
      argv.emplace_back("-e");
      break;
    case TerminalSyntax::DashE:
      argv.emplace_back("-e");
      break;
    case TerminalSyntax::Gnome:
      // Without --wait the launched process hands the window to the terminal's server and exits
      // while the command still runs. The options for Konsole, Xfce and Mate below likewise keep
      // the window with the launched process.
      argv.insert(argv.end(), {"--wait", "--"});
      break;
    case TerminalSyntax::Konsole:
      argv.insert(argv.end(), {"--nofork", "-e"});
      break;
    case TerminalSyntax::Xfce:
      argv.insert(argv.end(), {"--disable-server", "-x"});
      break;
    case TerminalSyntax::Mate:
      argv.insert(argv.end(), {"--disable-factory", "-x"});
      break;
    case TerminalSyntax::LxTerminal:
      argv.emplace_back("-e");
      argv.push_back(ShellJoin(inner));
      // Returns here because inner is already in as one joined word; the shared append below would
      // add it a second time.
      return argv;
  }
  argv.insert(argv.end(), inner.begin(), inner.end());
  return argv;
}

// A last word ending in "/" gives an empty title, as does an empty argv; TerminalArgv then leaves
// out -T.
std::string TitleOf(const std::vector<std::string>& argv) {
  return argv.empty() ? std::string() : BaseName(argv.back());
}

std::string ShellJoin(const std::vector<std::string>& words) {
  std::string out;
  for (const auto& word : words) {
    if (!out.empty()) out += ' ';
    out += ShellWord(word);
  }
  return out;
}

}  // namespace platform
