// What an import of tests would bring, found before anything is copied, and the step that copies
// it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "testrun/test_folder.h"
#include "testrun/zip_unpack.h"

namespace testrun {

// One test the import would add: an input and its answer paired by their name.
struct PlannedTest {
  // Where it came from, without the extension: "01", "02_extreme_cases",
  // "secret/group1/01", or a test folder's own path ("07" for 07/input.txt).
  // Tests from different folders never share a name.
  std::string name;
  std::string input;  // full file names
  std::string expected;
  std::string inputSource;     // as found, relative to the imported folder or
  std::string expectedSource;  // archive, with "/": "secret/group1/01.in"
  std::uint64_t bytes = 0;     // both files together
  bool operator==(const PlannedTest&) const = default;
};

// An entry the import leaves out, and why, in Russian: "нет файла ответа",
// "символическая ссылка", "слишком большой файл: больше 256 МБ", ...
struct SkippedEntry {
  std::string source;  // relative, as in PlannedTest
  std::string reason;
  bool operator==(const SkippedEntry&) const = default;
};

// Both lists in natural order of their names ("2" before "10", "sample/…"
// before "secret/…"), whatever order the system listed the files in.
struct ImportPlan {
  std::vector<PlannedTest> tests;
  std::vector<SkippedEntry> skipped;
};

// Looks through the folder and every folder below it (not through links) and
// pairs inputs with answers by the name before the extension, in each folder
// apart, without regard to the case of Latin letters:
//   NN.in with NN.out, NN.ans or NN.a (in that preference); name.in with
//   name.out / name.ans; NN (no extension) with NN.a, NN.ans or NN.out;
//   I.N or input.N with O.N or output.N;
//   a folder holding input.txt with output.txt (or answer.txt) is one test.
// Everything else is listed as skipped with its reason: an input without an
// answer, an answer without an input, a second file for the same place, a
// symbolic link, a FIFO or device, an unreadable or too big file, a file that
// is no test. Reads nothing but names, sizes, and whether a file opens.
// A folder chosen by mistake (a whole disk, the user's home) is looked through
// only up to `maxEntries` files and folders; then the plan says the rest was not
// looked at, so the window never waits on a full folder.
inline constexpr std::size_t kMaxImportEntries = 20000;
ImportPlan PlanImport(const std::string& dir, std::size_t maxEntries = kMaxImportEntries);

enum class ImportMode {
  Add,      // after the tests there are
  Replace,  // instead of them (other files of the tests folder stay)
};

// The user stopped the import; nothing was changed.
class ImportCancelled : public std::runtime_error {
 public:
  ImportCancelled() : std::runtime_error("Импорт тестов отменён") {}
};

// Told after each copied test; returning false stops the import (ImportCancelled).
using ImportProgress = std::function<bool(std::size_t done, std::size_t total)>;

// Copies the plan's tests into the tests folder in the plan's order, bytes
// unchanged, and returns how many; tests found inside that tests folder itself
// (a task folder that holds the source) are not copied again. All files are copied aside first;
// only then are the old tests removed (Replace) and the new ones put in place, so a failure or
// cancel while copying leaves the folder as it was. Throws platform::FileError, ImportCancelled.
std::size_t ApplyImport(const ImportPlan& plan, TestFolder& into, ImportMode mode,
                        const ImportProgress& progress = {});

// An archive's import: unpacked into a temporary folder (removed when this
// goes) and planned as PlanImport does; the entries unpacking leaves out
// (links, names no system can write) are in the plan's skipped list.
// Throws ZipError, UnpackCancelled, platform::FileError.
class ArchiveImport {
 public:
  explicit ArchiveImport(const std::string& zipFile, const ZipOptions& options = {});
  ~ArchiveImport();
  ArchiveImport(const ArchiveImport&) = delete;
  ArchiveImport& operator=(const ArchiveImport&) = delete;
  const ImportPlan& Plan() const { return plan_; }

 private:
  struct Scratch;
  std::unique_ptr<Scratch> scratch_;
  ImportPlan plan_;
};

}  // namespace testrun
