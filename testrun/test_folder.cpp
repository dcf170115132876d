// Reading, writing and renumbering the test files beside a source.
#include "testrun/test_folder.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>
#include <system_error>

#include "buildtools/cp866.h"
#include "buildtools/source_encoding.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "testrun/fs_error_text.h"
#include "testrun/path_text.h"
#include "testrun/temp_folder.h"

namespace testrun {
namespace fs = std::filesystem;
namespace {

constexpr const char* kSettingsName = "tests.ini";
constexpr const char* kSection = "Tests";

// "07.in" -> 7 and ".in"; false for every other name.
bool ParseTestName(const std::string& name, int& number, bool& isInput) {
  const std::size_t dot = name.find('.');
  if (dot == 0 || dot == std::string::npos || dot > 6) return false;
  const std::string ext = name.substr(dot);
  if (ext != ".in" && ext != ".out") return false;
  const auto [ptr, ec] = std::from_chars(name.data(), name.data() + dot, number);
  if (ec != std::errc() || ptr != name.data() + dot || number <= 0) return false;
  isInput = ext == ".in";
  return true;
}

std::string ReadText(const std::string& file) {
  if (file.empty() || !platform::FileExists(file)) return {};
  std::string text = DecodeSourceFile(platform::ReadWholeFile(file)).text;
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

void Rename(const std::string& from, const std::string& to) {
  std::error_code ec;
  if (fs::exists(PathOf(to), ec)) {
    throw platform::FileError(platform::CreateFileMessage(to, "файл уже существует"));
  }
  fs::rename(PathOf(from), PathOf(to), ec);
  if (ec) throw platform::FileError(platform::CreateFileMessage(to, FsErrorText(ec)));
}

// A copy under a new name in a folder of our own: nothing is there to replace
// or to keep safe, so the system's fast copy does.
void CopyNew(const std::string& from, const fs::path& to) {
  std::error_code ec;
  if (!fs::copy_file(PathOf(from), to, fs::copy_options::none, ec)) {
    throw platform::FileError(
        platform::OpenFileMessage(from, ec ? FsErrorText(ec) : "ошибка копирования"));
  }
}

void CopyBytes(const std::string& from, const std::string& to) {
  platform::WriteWholeFile(to, platform::ReadWholeFile(from));
}

}  // namespace

std::string TestFileBytes(const std::string& utf8) {
  std::string text;
  text.reserve(utf8.size() + utf8.size() / 16);
  std::size_t start = 0;
  while (start < utf8.size()) {
    std::size_t end = utf8.find('\n', start);
    if (end == std::string::npos) end = utf8.size();
    std::size_t lineEnd = end;
    if (lineEnd > start && utf8[lineEnd - 1] == '\r') --lineEnd;
    text.append(utf8, start, lineEnd - start);
    text += "\r\n";
    start = end + 1;
  }
  return EncodeCp866(text);
}

TestFolder::TestFolder(const std::string& sourceFile) {
  const fs::path source = PathOf(sourceFile);
  dir_ = Utf8Of(source.parent_path() / (source.stem().u8string() + u8"_tests"));
}

std::string TestFolder::NumberName(int number) {
  return (number < 10 ? "0" : "") + std::to_string(number);
}

std::string TestFolder::File(const std::string& name) const {
  return Utf8Of(PathOf(dir_) / PathOf(name));
}

std::vector<TestFiles> TestFolder::List() const {
  std::map<int, TestFiles> found;
  for (const std::string& name : platform::FilesIn(dir_)) {
    int number = 0;
    bool isInput = false;
    if (!ParseTestName(name, number, isInput)) continue;
    TestFiles& test = found[number];
    test.number = number;
    std::string& slot = isInput ? test.input : test.expected;
    // "1.in" beside "01.in": the canonical name wins, the other is left alone.
    if (slot.empty() || name.rfind(NumberName(number) + ".", 0) == 0) slot = File(name);
  }
  std::vector<TestFiles> tests;
  for (auto& [number, test] : found) tests.push_back(std::move(test));
  return tests;
}

TestFiles TestFolder::Expect(std::size_t index, const std::vector<TestFiles>& tests) const {
  if (index >= tests.size()) {
    throw platform::IndexError("Нет теста с номером " + std::to_string(index + 1));
  }
  return tests[index];
}

TestText TestFolder::Read(std::size_t index) const {
  const TestFiles test = Expect(index, List());
  return {ReadText(test.input), ReadText(test.expected)};
}

void TestFolder::Renumber(const std::vector<TestFiles>& order) {
  // Two passes, so that no rename ever lands on a file still waiting for its own:
  // every file whose name changes first gets a name no test file can have.
  struct Move {
    std::string from, parked, to;
  };
  std::vector<Move> moves;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::string base = NumberName(static_cast<int>(i + 1));
    const std::pair<const std::string*, const char*> files[] = {{&order[i].input, ".in"},
                                                                {&order[i].expected, ".out"}};
    for (const auto& [file, ext] : files) {
      const std::string to = File(base + ext);
      if (file->empty() || *file == to) continue;
      moves.push_back({*file, File(".velmor-renumber-" + std::to_string(moves.size()) + ext), to});
    }
  }
  for (const Move& m : moves) Rename(m.from, m.parked);
  for (const Move& m : moves) Rename(m.parked, m.to);
}

std::size_t TestFolder::Add(const TestText& text) {
  const std::vector<TestFiles> tests = List();
  Renumber(tests);
  platform::CreateFolders(dir_);
  const std::string base = NumberName(static_cast<int>(tests.size() + 1));
  platform::WriteWholeFile(File(base + ".in"), TestFileBytes(text.input));
  platform::WriteWholeFile(File(base + ".out"), TestFileBytes(text.expected));
  return tests.size();
}

std::size_t TestFolder::AddCopy(const std::string& inputFile, const std::string& expectedFile) {
  const std::vector<TestFiles> tests = List();
  Renumber(tests);
  platform::CreateFolders(dir_);
  const std::string base = NumberName(static_cast<int>(tests.size() + 1));
  CopyBytes(inputFile, File(base + ".in"));
  if (!expectedFile.empty()) CopyBytes(expectedFile, File(base + ".out"));
  return tests.size();
}

std::size_t TestFolder::AddCopies(const std::vector<std::pair<std::string, std::string>>& files,
                                  bool replace,
                                  const std::function<void(std::size_t done)>& afterEach) {
  platform::CreateFolders(dir_);
  const fs::path staging = MakeFreshTempFolder(".velmor-import-", PathOf(dir_));
  struct Cleanup {
    fs::path dir;
    ~Cleanup() {
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  } cleanup{staging};
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string base = std::to_string(i);
    CopyNew(files[i].first, staging / (base + ".in"));
    CopyNew(files[i].second, staging / (base + ".out"));
    if (afterEach) afterEach(i + 1);
  }
  std::vector<TestFiles> tests = List();
  if (replace) {
    for (const TestFiles& old : tests) {
      if (!old.input.empty()) platform::RemoveFile(old.input);
      if (!old.expected.empty()) platform::RemoveFile(old.expected);
    }
    tests.clear();
  } else {
    Renumber(tests);
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string base = std::to_string(i);
    const std::string to = NumberName(static_cast<int>(tests.size() + i + 1));
    Rename(Utf8Of(staging / (base + ".in")), File(to + ".in"));
    Rename(Utf8Of(staging / (base + ".out")), File(to + ".out"));
  }
  return files.size();
}

void TestFolder::Write(std::size_t index, const TestText& text) {
  const std::vector<TestFiles> tests = List();
  Expect(index, tests);
  Renumber(tests);
  const std::string base = NumberName(static_cast<int>(index + 1));
  platform::WriteWholeFile(File(base + ".in"), TestFileBytes(text.input));
  platform::WriteWholeFile(File(base + ".out"), TestFileBytes(text.expected));
}

void TestFolder::WriteExpected(std::size_t index, const std::string& expected) {
  const std::vector<TestFiles> tests = List();
  Expect(index, tests);
  Renumber(tests);
  platform::WriteWholeFile(File(NumberName(static_cast<int>(index + 1)) + ".out"),
                           TestFileBytes(expected));
}

void TestFolder::Remove(std::size_t index) {
  std::vector<TestFiles> tests = List();
  const TestFiles gone = Expect(index, tests);
  if (!gone.input.empty()) platform::RemoveFile(gone.input);
  if (!gone.expected.empty()) platform::RemoveFile(gone.expected);
  tests.erase(tests.begin() + static_cast<std::ptrdiff_t>(index));
  Renumber(tests);
  if (tests.empty()) RemoveFolderIfEmpty();
}

std::size_t TestFolder::Duplicate(std::size_t index) {
  Renumber(List());
  const TestFiles source = Expect(index, List());
  const std::size_t copy = AddCopy(source.input, source.expected);
  Move(copy, index + 1);
  return index + 1;
}

void TestFolder::Move(std::size_t from, std::size_t to) {
  std::vector<TestFiles> tests = List();
  Expect(from, tests);
  Expect(to, tests);
  const TestFiles moving = tests[from];
  tests.erase(tests.begin() + static_cast<std::ptrdiff_t>(from));
  tests.insert(tests.begin() + static_cast<std::ptrdiff_t>(to), moving);
  Renumber(tests);
}

void TestFolder::RemoveFolderIfEmpty() {
  // The settings belong to the tests and go with the last of them.
  const std::vector<std::string> left = platform::FilesIn(dir_);
  if (left.size() == 1 && left[0] == kSettingsName) platform::RemoveFile(File(kSettingsName));
  std::error_code ec;
  fs::remove(PathOf(dir_), ec);  // only an empty folder goes
}

TestSettings TestFolder::LoadSettings() const {
  TestSettings settings;
  const std::string file = File(kSettingsName);
  if (!platform::FileExists(file)) return settings;
  const platform::IniFile ini(file);
  const std::int64_t limit = ini.ReadInt64(kSection, "TimeLimitMs", settings.timeLimitMs);
  if (limit > 0 && limit <= 600000) settings.timeLimitMs = static_cast<std::uint32_t>(limit);
  settings.compare.mode = ModeFromName(ini.ReadString(kSection, "Compare", ""));
  const std::string tolerance = ini.ReadString(kSection, "Tolerance", "");
  double value = 0;
  const auto [ptr, ec] =
      std::from_chars(tolerance.data(), tolerance.data() + tolerance.size(), value);
  if (ec == std::errc() && ptr == tolerance.data() + tolerance.size() && value >= 0 && value < 1) {
    settings.compare.tolerance = value;
  }
  return settings;
}

void TestFolder::SaveSettings(const TestSettings& settings) {
  const std::string file = File(kSettingsName);
  if (settings == TestSettings{}) {
    if (platform::FileExists(file)) {
      platform::RemoveFile(file);
      if (List().empty()) RemoveFolderIfEmpty();
    }
    return;
  }
  platform::CreateFolders(dir_);
  platform::IniFile ini(file);
  ini.WriteInt64(kSection, "TimeLimitMs", settings.timeLimitMs);
  ini.WriteString(kSection, "Compare", std::string(ModeName(settings.compare.mode)));
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, settings.compare.tolerance);
  ini.WriteString(kSection, "Tolerance", std::string(buffer, ec == std::errc() ? end : buffer));
}

}  // namespace testrun
