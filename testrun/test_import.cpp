// Finding tests in the usual task layouts and copying them.
#include "testrun/test_import.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>
#include <system_error>

#include "testrun/import_plan.h"
#include "testrun/path_text.h"
#include "testrun/temp_folder.h"

namespace testrun {
namespace fs = std::filesystem;
namespace {

// The whole text must be a number: from_chars stops at the first other character, so "12a" leaves
// 12 in `number` yet returns false, and callers must test the result first. Six digits at most
// keeps the value up to 999999, well inside an int; "-1" parses but is turned down by the last
// check.
bool ParseNumber(std::string_view digits, int& number) {
  if (digits.empty() || digits.size() > 6) return false;
  const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  return ec == std::errc() && ptr == digits.data() + digits.size() && number >= 0;
}

// Kinds of answer file in the order a number's answer is chosen.
constexpr const char* kAnswerExts[] = {".out", ".ans", ".a"};

constexpr const char* kExpectedLayouts =
    "ожидались пары файлов вида 01.in и 01.out (или 01.ans, 01 и 01.a, name.in и name.ans) "
    "либо папки 01, 02, ... с input.txt и output.txt";

// One number's files in the flat layout. `answers` has a slot for each entry of kAnswerExts, in
// the same order, so the two sizes must change together.
struct Candidates {
  std::string input;
  std::string answers[3];
};

}  // namespace

std::vector<FoundTest> FindTests(const std::string& dir) {
  std::map<int, Candidates> flat;
  std::map<int, FoundTest> folders;
  std::error_code ec;
  for (fs::directory_iterator it(PathOf(dir), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = Utf8Of(it->path().filename());
    const std::string full = Utf8Of(it->path());
    std::error_code kindError;
    if (it->is_directory(kindError)) {
      int number = 0;
      if (!ParseNumber(name, number)) continue;
      const fs::path in = it->path() / "input.txt";
      fs::path out = it->path() / "output.txt";
      if (!fs::is_regular_file(in, kindError)) continue;
      // answer.txt is tried when output.txt is not a regular file; if it is missing too, the test
      // is kept with an empty `expected`.
      if (!fs::is_regular_file(out, kindError)) out = it->path() / "answer.txt";
      FoundTest& test = folders[number];
      test.number = number;
      test.input = Utf8Of(in);
      test.expected = fs::is_regular_file(out, kindError) ? Utf8Of(out) : std::string();
      continue;
    }
    if (!it->is_regular_file(kindError)) continue;
    const std::size_t dot = name.find('.');
    int number = 0;
    // The name is split at its first dot, so "01.in.txt" has the extension ".in.txt" and matches
    // no kind. Without a dot, substr takes the whole name and the extension is empty.
    if (!ParseNumber(std::string_view(name).substr(0, dot), number)) continue;
    const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
    Candidates& c = flat[number];
    if (ext.empty() || ext == ".in") {
      // "01.in" wins over a bare "01" when both are there.
      if (c.input.empty() || ext == ".in") c.input = full;
      continue;
    }
    for (std::size_t k = 0; k < std::size(kAnswerExts); ++k) {
      if (ext == kAnswerExts[k]) c.answers[k] = full;
    }
  }
  std::vector<FoundTest> tests;
  if (!flat.empty()) {
    for (const auto& [number, c] : flat) {
      // A number seen with an answer alone still has an entry in the map; it is dropped here.
      if (c.input.empty()) continue;
      FoundTest test{number, c.input, {}};
      // The first filled slot wins, so with both 01.out and 01.ans present the test gets 01.out,
      // whatever order the directory listed them in.
      for (const auto& answer : c.answers) {
        if (!answer.empty()) {
          test.expected = answer;
          break;
        }
      }
      tests.push_back(std::move(test));
    }
  }
  // Numbered folders count just when the flat files gave no test; the two layouts are not mixed.
  if (tests.empty()) {
    for (auto& [number, test] : folders) tests.push_back(std::move(test));
  }
  return tests;
}

std::size_t ImportTests(const std::string& dir, TestFolder& into) {
  const ImportPlan plan = PlanImport(dir);
  if (plan.tests.empty()) {
    throw NoTestsFound("В папке \"" + dir + "\" нет тестов: " + kExpectedLayouts);
  }
  return ApplyImport(plan, into, ImportMode::Add);
}

// Searches level by level, from `root` at depth 0 to depth 2, and returns from the first level
// where some folder has tests. A folder with 3 tests one level down therefore beats one with 50
// two levels down.
std::string FindTestsFolder(const std::string& root) {
  std::vector<fs::path> level{PathOf(root)};
  for (int depth = 0; depth <= 2 && !level.empty(); ++depth) {
    std::string best;
    std::size_t most = 0;
    std::vector<fs::path> next;
    for (const fs::path& folder : level) {
      const std::size_t count = FindTests(Utf8Of(folder)).size();
      // The strict comparison lets the earlier folder keep a tie.
      if (count > most) {
        most = count;
        best = Utf8Of(folder);
      }
      std::vector<fs::path> inside;
      std::error_code ec;
      for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kindError;
        // Links to folders are skipped, so the search stays in the real tree under `root`.
        if (it->is_directory(kindError) && !it->is_symlink(kindError)) inside.push_back(it->path());
      }
      // Directory order is unspecified; sorting makes the winner of a tie repeatable.
      std::sort(inside.begin(), inside.end());
      next.insert(next.end(), inside.begin(), inside.end());
    }
    if (most > 0) return best;
    level = std::move(next);
  }
  return {};
}

std::size_t ImportZipTests(const std::string& zipFile, TestFolder& into,
                           const ZipOptions& options) {
  // The archive object has to live until ApplyImport returns, because the plan being copied comes
  // from it.
  const ArchiveImport archive(zipFile, options);
  if (archive.Plan().tests.empty()) {
    throw NoTestsFound("В архиве \"" + zipFile + "\" нет тестов: " + kExpectedLayouts);
  }
  return ApplyImport(archive.Plan(), into, ImportMode::Add);
}

}  // namespace testrun
