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
#include "testrun/natural_order.h"
#include "testrun/path_text.h"
#include "testrun/temp_folder.h"
#include "testrun/test_file_style.h"
#include "testrun/test_preview.h"

namespace testrun {
namespace fs = std::filesystem;
namespace {

// Keeps the numbered test files in a folder beside the source. Nothing about the tests is held in
// memory between calls: the methods list the folder anew and take an index as a position in that
// list, not as the number in the file name. Changes to the set of tests end in names that run from
// 01 without gaps, by way of a common renumbering step. Text goes through the style of the file it
// replaces, while copied tests keep their bytes. The settings lie in the same folder and go with
// the last test.
constexpr const char* kSettingsName = "tests.ini";
constexpr const char* kSection = "Tests";

// "07.in" -> 7, input, ".in"; false for every other name. `fold`: the extension
// in any case ("07.IN").
bool ParseTestName(const std::string& name, bool fold, int& number, bool& isInput,
                   std::string& ext) {
  // The first dot ends the number, so "7.in.bak" has the extension ".in.bak" and is no test. At
  // most six characters may stand before the dot, which keeps the number well inside an int.
  const std::size_t dot = name.find('.');
  if (dot == 0 || dot == std::string::npos || dot > 6) return false;
  ext = name.substr(dot);
  const std::string key = fold ? FoldCase(ext) : ext;
  if (key != ".in" && key != ".out") return false;
  const auto [ptr, ec] = std::from_chars(name.data(), name.data() + dot, number);
  // The digits must reach right up to the dot: "7a.in" stops at the "a" and is refused, as are
  // "0.in" and "-3.in".
  if (ec != std::errc() || ptr != name.data() + dot || number <= 0) return false;
  isInput = key == ".in";
  return true;
}

// Cuts at the first dot, as ParseTestName does, and keeps the case the extension was written in.
std::string ExtOf(const std::string& file) {
  const std::string name = Utf8Of(PathOf(file).filename());
  const std::size_t dot = name.find('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

// Expects a status from symlink_status; one that follows links would never show a link here. A
// folder, or an entry whose status could not be read, comes out as Special.
TestFileKind KindOf(const fs::file_status& status) {
  if (fs::is_symlink(status)) return TestFileKind::Link;
  if (fs::is_regular_file(status)) return TestFileKind::Regular;
  return TestFileKind::Special;
}

std::string ShownName(const std::string& file) { return Utf8Of(PathOf(file).filename()); }

std::string KindText(TestFileKind kind) {
  return kind == TestFileKind::Link
             ? "это символическая ссылка, Velmor не пишет через ссылки"
             : "это не обычный файл (канал, устройство или папка), Velmor его не трогает";
}

[[noreturn]] void Refuse(const std::string& file, const std::string& reason) {
  throw TestFileError(platform::CreateFileMessage(file, reason));
}

// Runs a step of the folder's work, every file problem told as a TestFileError.
template <class Step>
decltype(auto) Guarded(Step&& step) {
  // A TestFileError passes through as it is, so a refusal raised inside a step keeps its own text.
  // The other two kinds are turned into one, with the path and reason in the message.
  try {
    return step();
  } catch (const TestFileError&) {
    throw;
  } catch (const platform::FileError& e) {
    throw TestFileError(e.what());
  } catch (const fs::filesystem_error& e) {
    throw TestFileError(platform::CreateFileMessage(Utf8Of(e.path1()), FsErrorText(e.code())));
  }
}

// Gives the text in the form the editor holds, so callers can compare the two directly and a
// difference in line ends alone does not count as a change. A missing file reads as empty.
std::string ReadText(const std::string& file) {
  if (file.empty() || !platform::FileExists(file)) return {};
  return WithLfLineEnds(DecodeSourceFile(platform::ReadWholeFile(file)).text);
}

// The bytes a test file holds now; empty for a missing one.
std::string CurrentBytes(const std::string& file) {
  if (file.empty() || !platform::FileExists(file)) return {};
  return platform::ReadWholeFile(file);
}

void Rename(const std::string& from, const std::string& to) {
  std::error_code ec;
  // A rename may silently replace a file, so the new name is looked at first. symlink_status does
  // not follow links, so a link that points nowhere also counts as taken.
  if (fs::exists(fs::symlink_status(PathOf(to), ec))) {
    Refuse(to, "файл уже существует");
  }
  // The rename sets ec afresh, so the "not found" left by the look above is not taken for a
  // failure.
  fs::rename(PathOf(from), PathOf(to), ec);
  if (ec) Refuse(to, FsErrorText(ec));
}

// A copy under a new name in a folder of our own: nothing is there to replace
// or to keep safe, so the system's fast copy does.
void CopyNew(const std::string& from, const fs::path& to) {
  std::error_code ec;
  if (!fs::copy_file(PathOf(from), to, fs::copy_options::none, ec)) {
    throw TestFileError(
        platform::OpenFileMessage(from, ec ? FsErrorText(ec) : "ошибка копирования"));
  }
}

}  // namespace

// Names the first half that is not a regular file, the input before the answer. A missing half is
// no problem here, so the result is empty for a test with only one file.
std::string TestFiles::Problem() const {
  if (!input.empty() && inputKind != TestFileKind::Regular) {
    return "файл " + ShownName(input) + " — " + KindText(inputKind);
  }
  if (!expected.empty() && expectedKind != TestFileKind::Regular) {
    return "файл " + ShownName(expected) + " — " + KindText(expectedKind);
  }
  return {};
}

// New files take the default style: "1 2" is written as "1 2\r\n", while an empty text stays at
// zero bytes.
std::string TestFileBytes(const std::string& utf8) { return EncodeInStyle(utf8, TestFileStyle{}); }

TestFolder::TestFolder(const std::string& sourceFile, platform::PathStyle style)
    : foldCase_(style == platform::PathStyle::Windows) {
  // For "work/sum.cpp" the folder is "work/sum_tests". Only the name is worked out here; the
  // folder is made when something is first stored.
  const fs::path source = PathOf(sourceFile);
  dir_ = Utf8Of(source.parent_path() / (source.stem().u8string() + u8"_tests"));
}

// Pads to two digits and no further: 7 gives "07", 100 gives "100".
std::string TestFolder::NumberName(int number) {
  return (number < 10 ? "0" : "") + std::to_string(number);
}

std::string TestFolder::File(const std::string& name) const {
  return Utf8Of(PathOf(dir_) / PathOf(name));
}

// Builds the tests from the file names alone, joining the two halves by number. The map puts them
// in order of number, and gaps stay: with only 02 and 05 there, index 1 is test 5. A folder that
// is missing or cannot be opened gives an empty list.
std::vector<TestFiles> TestFolder::List() const {
  struct Entry {
    std::string name;
    TestFileKind kind;
  };
  std::vector<Entry> entries;
  std::error_code ec;
  for (fs::directory_iterator it(PathOf(dir_), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kindError;
    entries.push_back({Utf8Of(it->path().filename()), KindOf(it->symlink_status(kindError))});
  }
  // The system's listing order must not decide which of two names wins.
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
  std::map<int, TestFiles> found;
  for (const Entry& entry : entries) {
    int number = 0;
    bool isInput = false;
    std::string ext;
    if (!ParseTestName(entry.name, foldCase_, number, isInput, ext)) continue;
    TestFiles& test = found[number];
    test.number = number;
    std::string& slot = isInput ? test.input : test.expected;
    TestFileKind& kind = isInput ? test.inputKind : test.expectedKind;
    // "1.in" beside "01.in": the canonical name wins, the other is left alone;
    // of "01.IN" and "01.in" (a folder on a disk that tells case apart) the
    // lower-case one; otherwise the first by name.
    const std::string canonical = NumberName(number) + (isInput ? ".in" : ".out");
    const auto rank = [&](const std::string& name) {
      return name == canonical ? 0 : FoldCase(name) == canonical ? 1 : 2;
    };
    // The strict comparison keeps the earlier name on a tie: of "001.in" and "1.in", both of rank
    // 2, the first by name stays. The kind is replaced along with the name, so the two always
    // describe the same file.
    if (slot.empty() || rank(entry.name) < rank(ShownName(slot))) {
      slot = File(entry.name);
      kind = entry.kind;
    }
  }
  std::vector<TestFiles> tests;
  for (auto& [number, test] : found) tests.push_back(std::move(test));
  return tests;
}

// Checks an index against the list the caller already has, so that the check and the work use the
// same listing. A vanished folder is told apart from a bad index, and the message counts from 1.
TestFiles TestFolder::Expect(std::size_t index, const std::vector<TestFiles>& tests) const {
  if (index >= tests.size()) {
    std::error_code ec;
    if (!fs::is_directory(PathOf(dir_), ec)) {
      throw TestFileError("Папки тестов «" + dir_ + "» больше нет");
    }
    throw platform::IndexError("Нет теста с номером " + std::to_string(index + 1));
  }
  return tests[index];
}

TestText TestFolder::Read(std::size_t index) const {
  const TestFiles test = Expect(index, List());
  // A FIFO would read as empty (or wait for a writer): told instead.
  if (!test.input.empty() && test.inputKind == TestFileKind::Special) {
    throw TestFileError(platform::OpenFileMessage(test.input, KindText(test.inputKind)));
  }
  if (!test.expected.empty() && test.expectedKind == TestFileKind::Special) {
    throw TestFileError(platform::OpenFileMessage(test.expected, KindText(test.expectedKind)));
  }
  return Guarded([&] { return TestText{ReadText(test.input), ReadText(test.expected)}; });
}

// Gives each test the number of its place in `order`. After test 2 of three is removed, 03.in is
// first parked as ".velmor-renumber-0.in" and then becomes 02.in. Both halves of a test move to
// the same number, and a missing half is passed over.
void TestFolder::Renumber(const std::vector<TestFiles>& order) {
  // Two passes, so that no rename ever lands on a file still waiting for its own:
  // every file whose name changes first gets a name no test file can have.
  struct Move {
    std::string from, parked, to;
  };
  std::vector<Move> moves;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::string base = NumberName(static_cast<int>(i + 1));
    for (const std::string* file : {&order[i].input, &order[i].expected}) {
      if (file->empty()) continue;
      // The extension as the teacher wrote it: "03.IN" becomes "02.IN".
      const std::string ext = ExtOf(*file);
      const std::string to = File(base + ext);
      // Files already in place are not touched, so renumbering a list that is in order renames
      // nothing and callers may do it freely.
      if (*file == to) continue;
      // The count of moves so far makes each parked name differ, and the leading dot keeps
      // ParseTestName from taking it for a test.
      moves.push_back({*file, File(".velmor-renumber-" + std::to_string(moves.size()) + ext), to});
    }
  }
  // The first pass must end before the second begins: when two tests swap places, each one's new
  // name is free only once both are parked.
  for (const Move& m : moves) Rename(m.from, m.parked);
  for (const Move& m : moves) Rename(m.parked, m.to);
}

void TestFolder::MakeFolder() {
  // The usual rights (what the umask leaves of 0777): the folder is the
  // teacher's to share, not a private one.
  std::error_code ec;
  // A folder that is already there is no error, so callers need not look first.
  fs::create_directories(PathOf(dir_), ec);
  if (ec) Refuse(dir_, FsErrorText(ec));
}

void TestFolder::CheckFree(const std::string& name) const {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(PathOf(name), ec))) {
    Refuse(name, "такое имя уже есть в папке тестов, но это не тест; Velmor его не трогает");
  }
}

// Closing the gaps first makes the count plus one the next free number: 02 and 05 become 01 and
// 02, and the new test is 03. The old count is also the new test's index, which is what is
// returned.
std::size_t TestFolder::Add(const TestText& text) {
  return Guarded([&] {
    const std::vector<TestFiles> tests = List();
    Renumber(tests);
    MakeFolder();
    const std::string base = NumberName(static_cast<int>(tests.size() + 1));
    // Both names are checked before either file is written, so a taken answer name does not leave
    // an input without its answer.
    CheckFree(File(base + ".in"));
    CheckFree(File(base + ".out"));
    platform::WriteWholeFile(File(base + ".in"), TestFileBytes(text.input));
    platform::WriteWholeFile(File(base + ".out"), TestFileBytes(text.expected));
    return tests.size();
  });
}

// Works as Add does but copies the files byte for byte, with no change of code page or line ends.
// An empty `expectedFile` adds a test that has only an input.
std::size_t TestFolder::AddCopy(const std::string& inputFile, const std::string& expectedFile) {
  return Guarded([&] {
    const std::vector<TestFiles> tests = List();
    Renumber(tests);
    MakeFolder();
    const std::string base = NumberName(static_cast<int>(tests.size() + 1));
    CheckFree(File(base + ".in"));
    if (!expectedFile.empty()) CheckFree(File(base + ".out"));
    CopyNew(inputFile, PathOf(File(base + ".in")));
    if (!expectedFile.empty()) CopyNew(expectedFile, PathOf(File(base + ".out")));
    return tests.size();
  });
}

// Copies everything into a staging folder first, then clears or renumbers the old tests, then
// renames the copies into place. A failed copy, or an exception from `afterEach`, comes before the
// old tests are touched.
std::size_t TestFolder::AddCopies(const std::vector<std::pair<std::string, std::string>>& files,
                                  bool replace,
                                  const std::function<void(std::size_t done)>& afterEach) {
  return Guarded([&] {
    MakeFolder();
    // Staging lies inside the tests folder, so the later renames stay on one file system and move
    // no data. MakeFolder has to come first, as only the last level of the path is made here. The
    // leading dot keeps List from seeing it.
    const fs::path staging = MakeFreshTempFolder(".velmor-import-", PathOf(dir_));
    struct Cleanup {
      fs::path dir;
      // Runs on success and on an exception alike, and its error code keeps a failed removal from
      // throwing out of the destructor.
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
      // With the list empty the new tests are numbered from 01; otherwise they go on after the old
      // ones, so with three tests there the first copy becomes 04.
      tests.clear();
    } else {
      Renumber(tests);
    }
    // All the target names are looked at before the first rename, so a taken one is found while no
    // new test is in place yet.
    for (std::size_t i = 0; i < files.size(); ++i) {
      const std::string to = NumberName(static_cast<int>(tests.size() + i + 1));
      CheckFree(File(to + ".in"));
      CheckFree(File(to + ".out"));
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
      const std::string base = std::to_string(i);
      const std::string to = NumberName(static_cast<int>(tests.size() + i + 1));
      Rename(Utf8Of(staging / (base + ".in")), File(to + ".in"));
      Rename(Utf8Of(staging / (base + ".out")), File(to + ".out"));
    }
    return files.size();
  });
}

std::string TestFolder::TargetName(const TestFiles& test, bool input) const {
  const std::string& file = input ? test.input : test.expected;
  if (!file.empty()) return file;
  // A test without that file gets it beside the other, numbered alike.
  return File(NumberName(test.number) + (input ? ".in" : ".out"));
}

// Writes one half of a test in the style its file has now. A half that does not exist yet has no
// bytes to take a style from and gets that of a new file.
void TestFolder::WriteText(const TestFiles& test, bool input, const std::string& text) {
  const std::string file = TargetName(test, input);
  const bool listed = !(input ? test.input : test.expected).empty();
  const TestFileKind kind = input ? test.inputKind : test.expectedKind;
  if (listed && kind != TestFileKind::Regular) Refuse(file, KindText(kind));
  if (!listed) CheckFree(file);
  const std::string bytes = CurrentBytes(listed ? file : std::string());
  const std::string now = EncodeInStyle(text, StyleOf(bytes));
  // Equal bytes are not written again. For a missing half and an empty text both sides are empty,
  // so no file is made.
  if (now == bytes) return;
  platform::WriteWholeFile(file, now);
}

// Writes only the halves whose text differs from what is on disk, so saving a changed answer
// leaves the input's bytes alone, even when its line ends are mixed.
void TestFolder::Write(std::size_t index, const TestText& text) {
  const TestFiles test = Expect(index, List());
  Guarded([&] {
    // Which files change is known before either is written, and a refusal
    // comes before anything was written.
    const bool inputChanged = ReadText(test.input) != text.input;
    const bool expectedChanged = ReadText(test.expected) != text.expected;
    for (const auto& [changed, isInput] :
         {std::pair{inputChanged, true}, {expectedChanged, false}}) {
      const TestFileKind kind = isInput ? test.inputKind : test.expectedKind;
      const bool listed = !(isInput ? test.input : test.expected).empty();
      // Only a half that changes is refused: with a linked input, a new answer can still be saved.
      if (changed && listed && kind != TestFileKind::Regular) {
        Refuse(TargetName(test, isInput), KindText(kind));
      }
    }
    if (inputChanged) WriteText(test, true, text.input);
    if (expectedChanged) WriteText(test, false, text.expected);
  });
}

// Follows the same choices as Write without writing: unchanged halves are passed over, and the
// style comes from the bytes there now. A missing half counts as CP866, so its losses are told
// too, under the name the file would get.
std::vector<WriteLoss> TestFolder::LossesOnWrite(std::size_t index, const TestText& text) const {
  const TestFiles test = Expect(index, List());
  return Guarded([&] {
    std::vector<WriteLoss> losses;
    for (const bool isInput : {true, false}) {
      const std::string& file = isInput ? test.input : test.expected;
      const std::string& wanted = isInput ? text.input : text.expected;
      if (ReadText(file) == wanted) continue;
      const TestFileStyle style = StyleOf(CurrentBytes(file));
      std::vector<Cp866LineLoss> lines = LossesInStyle(wanted, style);
      if (!lines.empty()) {
        losses.push_back({ShownName(TargetName(test, isInput)), std::move(lines)});
      }
    }
    return losses;
  });
}

void TestFolder::WriteExpected(std::size_t index, const std::string& expected) {
  const TestFiles test = Expect(index, List());
  Guarded([&] {
    if (ReadText(test.expected) != expected) WriteText(test, false, expected);
  });
}

bool TestFolder::ExpectedHasContent(std::size_t index) const {
  const TestFiles test = Expect(index, List());
  if (test.expected.empty()) return false;
  // A link or special file counts as content whatever its size.
  return platform::ProbeFile(test.expected).size > 0 || test.expectedKind != TestFileKind::Regular;
}

// Unlike WriteText, this takes only the code page and byte order mark from the old answer. Line
// ends stay as the program printed them, even if the old file used others.
void TestFolder::SaveOutput(std::size_t index, const std::string& output) {
  const TestFiles test = Expect(index, List());
  Guarded([&] {
    const std::string file = TargetName(test, false);
    if (!test.expected.empty() && test.expectedKind != TestFileKind::Regular) {
      Refuse(file, KindText(test.expectedKind));
    }
    if (test.expected.empty()) CheckFree(file);
    const TestFileStyle style = StyleOf(CurrentBytes(test.expected));
    // CP866 decodes and encodes every byte both ways: the program's own bytes come back.
    std::string bytes = output;
    if (style.encoding == SourceEncoding::Cp866) {
      bytes = EncodeCp866(output);
    } else if (style.byteOrderMark) {
      bytes.insert(0, "\xEF\xBB\xBF");
    }
    // A run that printed nothing makes no file when there was no answer before, as both sides are
    // empty.
    if (bytes != CurrentBytes(test.expected)) platform::WriteWholeFile(file, bytes);
  });
}

// The files go first and the list entry after them, so Renumber sees only the tests that are left
// and moves the later ones down by one.
void TestFolder::Remove(std::size_t index) {
  std::vector<TestFiles> tests = List();
  const TestFiles gone = Expect(index, tests);
  Guarded([&] {
    if (!gone.input.empty()) platform::RemoveFile(gone.input);
    if (!gone.expected.empty()) platform::RemoveFile(gone.expected);
    tests.erase(tests.begin() + static_cast<std::ptrdiff_t>(index));
    Renumber(tests);
    if (tests.empty()) RemoveFolderIfEmpty();
  });
}

std::size_t TestFolder::Duplicate(std::size_t index) {
  // AddCopy renumbers before it copies. Doing it here first makes that a step without renames, so
  // the paths taken from the next listing still hold: otherwise 05.in could become 02.in under the
  // copy's hands.
  Guarded([&] { Renumber(List()); });
  const TestFiles source = Expect(index, List());
  const std::size_t copy = AddCopy(source.input, source.expected);
  // The copy is made at the end and then moved next to its source. With three tests and index 0 it
  // is added at 3 and moved to 1, and the old second and third become 03 and 04.
  Move(copy, index + 1);
  return index + 1;
}

void TestFolder::Move(std::size_t from, std::size_t to) {
  std::vector<TestFiles> tests = List();
  // Called only to check both positions, before any file is renamed.
  Expect(from, tests);
  Expect(to, tests);
  Guarded([&] {
    const TestFiles moving = tests[from];
    tests.erase(tests.begin() + static_cast<std::ptrdiff_t>(from));
    // `to` is the place in the finished order, as the test is taken out first: moving 0 to 2 in A,
    // B, C gives B, C, A. The last index is then the end of the shortened list, where inserting is
    // still valid.
    tests.insert(tests.begin() + static_cast<std::ptrdiff_t>(to), moving);
    Renumber(tests);
  });
}

void TestFolder::RemoveFolderIfEmpty() {
  // The settings belong to the tests and go with the last of them.
  const std::vector<std::string> left = platform::FilesIn(dir_);
  // The settings are removed only when nothing else is listed; beside other files they stay.
  if (left.size() == 1 && left[0] == kSettingsName) platform::RemoveFile(File(kSettingsName));
  std::error_code ec;
  fs::remove(PathOf(dir_), ec);  // only an empty folder goes
}

// Starts from the defaults and replaces a value only when the file holds a usable one, so a
// missing file or a bad entry is no error.
TestSettings TestFolder::LoadSettings() const {
  TestSettings settings;
  const std::string file = File(kSettingsName);
  if (!platform::FileExists(file)) return settings;
  const platform::IniFile ini(file);
  const std::int64_t limit = ini.ReadInt64(kSection, "TimeLimitMs", settings.timeLimitMs);
  // The range is checked on 64 bits before narrowing, so a huge number cannot wrap into a valid
  // one. Zero or 600001 leaves the default.
  if (limit > 0 && limit <= 600000) settings.timeLimitMs = static_cast<std::uint32_t>(limit);
  settings.compare.mode = ModeFromName(ini.ReadString(kSection, "Compare", ""));
  const std::string tolerance = ini.ReadString(kSection, "Tolerance", "");
  double value = 0;
  const auto [ptr, ec] =
      std::from_chars(tolerance.data(), tolerance.data() + tolerance.size(), value);
  // The whole text must be a number: "0.001x" and an empty value are refused. from_chars takes a
  // point whatever the locale, and a NaN fails both comparisons.
  if (ec == std::errc() && ptr == tolerance.data() + tolerance.size() && value >= 0 && value < 1) {
    settings.compare.tolerance = value;
  }
  settings.optimize = ini.ReadInt64(kSection, "Optimize", 1) != 0;
  return settings;
}

void TestFolder::SaveSettings(const TestSettings& settings) {
  const std::string file = File(kSettingsName);
  // Default settings are stored as no file at all, which LoadSettings reads back as the defaults.
  // If no tests are there either, the folder is removed when it is empty.
  if (settings == TestSettings{}) {
    Guarded([&] {
      if (platform::FileExists(file)) {
        platform::RemoveFile(file);
        if (List().empty()) RemoveFolderIfEmpty();
      }
    });
    return;
  }
  Guarded([&] {
    // Settings may be saved before the first test exists, so the folder is made here too.
    MakeFolder();
    platform::IniFile ini(file);
    ini.WriteInt64(kSection, "TimeLimitMs", settings.timeLimitMs);
    ini.WriteString(kSection, "Compare", std::string(ModeName(settings.compare.mode)));
    char buffer[32];
    // Gives the shortest text that reads back as the same value, with a point in any locale, to
    // match from_chars in LoadSettings. If it failed, an empty value would be stored, which reads
    // as the default.
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, settings.compare.tolerance);
    ini.WriteString(kSection, "Tolerance", std::string(buffer, ec == std::errc() ? end : buffer));
    ini.WriteInt64(kSection, "Optimize", settings.optimize ? 1 : 0);
  });
}

}  // namespace testrun
