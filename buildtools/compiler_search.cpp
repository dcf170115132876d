// The usual tool-chain folders, the search path, and the message when no compiler starts.
#include "buildtools/compiler_search.h"

#include <algorithm>
#include <cctype>

namespace buildtools {
namespace {

bool IsWindows(const platform::OsValues& os) { return os.pathStyle == platform::PathStyle::Windows; }

// With exeSuffix ".exe" this gives "gcc.exe"; with an empty suffix, plain "gcc".
std::string GccName(const platform::OsValues& os) { return "gcc" + os.exeSuffix; }

// Windows paths may end in either slash, so both are cut there. The size test keeps a lone "/"
// from becoming an empty string.
std::string WithoutTrailingDelimiters(const platform::OsValues& os, std::string dir) {
  const std::string delimiters = IsWindows(os) ? "\\/" : "/";
  while (dir.size() > 1 && delimiters.find(dir.back()) != std::string::npos) dir.pop_back();
  return dir;
}

// The folder that holds gcc.exe in a tool chain rooted at `root`.
std::string BinFolder(const platform::OsValues& os, const std::string& root) {
  return WithoutTrailingDelimiters(os, root) + os.pathDelim + "bin";
}

// The tool chain's root of a search-path folder ending in "bin", else the folder itself.
std::string RootOfBin(const platform::OsValues& os, const std::string& folder) {
  const std::string clean = WithoutTrailingDelimiters(os, folder);
  const std::string delimiters = IsWindows(os) ? "\\/" : "/";
  const auto cut = clean.find_last_of(delimiters);
  // No delimiter means there is no parent to return, and a cut at 0 ("/bin") would leave an empty
  // root, which elsewhere means "use the search path". Both keep the folder itself.
  if (cut == std::string::npos || cut == 0) return clean;
  std::string last = clean.substr(cut + 1);
  // The lower-case copy serves only the comparison; the returned root keeps its spelling, so
  // "C:\MinGW\BIN\" gives "C:\MinGW". The unsigned char parameter matters because std::tolower is
  // undefined for negative values.
  std::transform(last.begin(), last.end(), last.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return last == "bin" ? clean.substr(0, cut) : clean;
}

}  // namespace

std::vector<std::string> CompilerRoots(const platform::OsValues& os,
                                       const std::string& programDir) {
  if (!IsWindows(os)) return {};
  // The order is a preference, since PickCompiler takes the first hit. "MinGW" is appended with no
  // delimiter, and CompilerModeOf rebuilds the same string to recognise this entry, so the two
  // must change together.
  return {programDir + "MinGW",   "C:\\MinGW",         "C:\\mingw64",
          "C:\\msys64\\mingw64",  "C:\\msys64\\ucrt64", "C:\\TDM-GCC-64",
          "C:\\Program Files\\CodeBlocks\\MinGW",       "C:\\w64devkit"};
}

std::vector<std::string> SearchPathFolders(const platform::OsValues& os, const std::string& path) {
  const char separator = IsWindows(os) ? ';' : ':';
  std::vector<std::string> folders;
  std::size_t start = 0;
  // With "a;;b" on Windows the passes yield "a", an empty entry and "b"; start then becomes 5,
  // past the size of 4, and the loop ends. An empty path makes one pass and adds nothing.
  while (start <= path.size()) {
    std::size_t end = path.find(separator, start);
    if (end == std::string::npos) end = path.size();
    std::string folder = path.substr(start, end - start);
    // The size test keeps a lone quote mark, which is both front and back, from being taken for a
    // pair.
    if (IsWindows(os) && folder.size() >= 2 && folder.front() == '"' && folder.back() == '"') {
      folder = folder.substr(1, folder.size() - 2);
    }
    if (!folder.empty()) folders.push_back(std::move(folder));
    start = end + 1;
  }
  return folders;
}

std::string CompilerBinFolder(const platform::OsValues& os, const std::string& dir) {
  return BinFolder(os, dir);
}

bool HasGcc(const platform::OsValues& os, const std::string& dir, const IsFile& isFile) {
  // Without this test an empty setting would turn into "\bin\gcc.exe" and probe the root of the
  // current drive.
  if (dir.empty()) return false;
  return isFile(BinFolder(os, dir) + os.pathDelim + GccName(os));
}

// Roots are checked first and the search path second, so a tool chain present in both is reported
// by its root, with a dirGcc that can be stored as a setting.
std::vector<FoundCompiler> FindCompilers(const platform::OsValues& os,
                                         const std::string& programDir, const std::string& path,
                                         const IsFile& isFile) {
  std::vector<FoundCompiler> found;
  for (const std::string& root : CompilerRoots(os, programDir)) {
    if (HasGcc(os, root, isFile)) found.push_back({root, BinFolder(os, root)});
  }
  for (const std::string& folder : SearchPathFolders(os, path)) {
    // Here gcc is looked for directly in the folder, because search-path entries already are bin
    // folders; HasGcc would add another "bin".
    if (!isFile(WithoutTrailingDelimiters(os, folder) + os.pathDelim + GccName(os))) continue;
    // A tool chain already listed by its root is not offered twice.
    const std::string root = RootOfBin(os, folder);
    // On Windows "c:\mingw\bin" in the path matches the listed "C:\MinGW", as case is ignored. The
    // four-iterator std::equal also compares lengths, so a mere prefix does not match.
    const bool listed = std::any_of(found.begin(), found.end(), [&](const FoundCompiler& f) {
      return IsWindows(os) ? std::equal(f.dirGcc.begin(), f.dirGcc.end(), root.begin(), root.end(),
                                        [](unsigned char a, unsigned char b) {
                                          return std::tolower(a) == std::tolower(b);
                                        })
                           : f.dirGcc == root;
    });
    // The empty dirGcc marks this entry as the search-path one; PickCompiler and CompilerModeOf
    // both test for it.
    if (!listed) found.push_back({"", WithoutTrailingDelimiters(os, folder)});
    // Stops at the first folder with gcc even if it was already listed, because later ones are
    // shadowed by it when a program is started by bare name.
    break;
  }
  return found;
}

std::optional<CompilerPick> PickCompiler(const platform::OsValues& os,
                                         const std::string& compilerDir,
                                         const std::string& programDir, const std::string& path,
                                         const IsFile& isFile) {
  // A working setting ends the matter before any other folder is probed.
  if (HasGcc(os, compilerDir, isFile)) return std::nullopt;
  const std::vector<FoundCompiler> found = FindCompilers(os, programDir, path, isFile);
  if (found.empty()) return std::nullopt;
  const bool onSearchPath = std::any_of(found.begin(), found.end(),
                                        [](const FoundCompiler& f) { return f.dirGcc.empty(); });
  // An empty setting already means the search path, so there is nothing to change. A non-empty
  // setting that holds no gcc goes on to a pick, even when the search path has one.
  if (compilerDir.empty() && onSearchPath) return std::nullopt;
  CompilerPick pick;
  pick.found = found.front();
  pick.choices = found.size();
  pick.mode = CompilerModeOf(pick.found, programDir);
  return pick;
}

// With programDir "D:\App\", a dirGcc of "D:\App\MinGW" gives 2 and "C:\MinGW" gives 3. The
// comparison is exact, so it relies on dirGcc being spelled as CompilerRoots builds it.
long long CompilerModeOf(const FoundCompiler& found, const std::string& programDir) {
  if (found.dirGcc.empty()) return 1;
  return found.dirGcc == programDir + "MinGW" ? 2 : 3;
}

std::string PickedCompilerText(const CompilerPick& pick) {
  std::string text = "Компилятор в настройках не выбран: взят найденный " + pick.found.gccFolder;
  // The number shown is the total found, including the one taken.
  text += pick.choices > 1 ? " (найдено " + std::to_string(pick.choices) +
                                 "; другой можно выбрать в окне «Настройки»)."
                           : " (сменить его можно в окне «Настройки»).";
  return text;
}

// Nothing is searched here: the caller passes in `found`, while the places listed are recomputed
// from the same arguments, so both should come from the same programDir and path.
std::string NoCompilerText(const platform::OsValues& os, const std::string& compiler,
                           const std::string& compilerDir, const std::string& programDir,
                           const std::string& path, const std::vector<FoundCompiler>& found) {
  const std::string name = compiler + os.exeSuffix;
  std::string text = "Компилятор не найден: не удалось запустить «" + name + "».\n\n";
  if (!compilerDir.empty()) {
    text += "В папке компилятора из настроек его нет: " + BinFolder(os, compilerDir) + "\n\n";
  }
  text += "Где искали:\n";
  // Outside Windows CompilerRoots is empty, so only the PATH line follows the heading.
  for (const std::string& root : CompilerRoots(os, programDir)) {
    text += "  " + BinFolder(os, root) + "\n";
  }
  text += "  папки из переменной PATH";
  const std::vector<std::string> folders = SearchPathFolders(os, path);
  // The number counts non-empty entries, repeated ones included; a path of separators alone is
  // reported as empty.
  text += folders.empty() ? " (она пуста)\n" : " (" + std::to_string(folders.size()) + ")\n";
  text += "\n";
  // With nothing found the advice is to install a compiler, worded per system; otherwise the bin
  // folders found are listed for choosing in the settings.
  if (found.empty()) {
    text += IsWindows(os)
                ? "Установите MinGW (например, в C:\\MinGW или в папку MinGW рядом с "
                  "программой) или укажите его папку в настройках.\n"
                : "Установите gcc и g++ (пакет g++) или укажите папку компилятора в "
                  "настройках.\n";
  } else {
    text += "Найден компилятор:\n";
    for (const FoundCompiler& f : found) text += "  " + f.gccFolder + "\n";
    text += "Его можно выбрать в окне настроек.\n";
  }
  return text + "\nОткрыть окно настроек?";
}

}  // namespace buildtools
