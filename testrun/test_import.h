// Importing a task's folder of tests into a source's tests folder.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "testrun/test_folder.h"
#include "testrun/zip_unpack.h"

namespace testrun {

// A folder that holds no tests in any layout this reads.
class NoTestsFound : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct FoundTest {
  int number = 0;
  std::string input;     // full file names
  std::string expected;  // empty when the test has no answer file
  bool operator==(const FoundTest&) const = default;
};

// The tests in a folder, in the order of their numbers. Layouts read:
//   NN.in with NN.out, NN.ans or NN.a;   NN (no extension) with NN.a, NN.ans or NN.out;
//   numbered folders NN/ holding input.txt with output.txt (or answer.txt).
// A number needs its input; an answer alone is no test.
std::vector<FoundTest> FindTests(const std::string& dir);

// Copies the folder's tests (PlanImport's, subfolders included) after the
// existing ones, bytes unchanged; returns how many. Throws NoTestsFound ("В папке … нет тестов …")
// when there are none, platform::FileError when a file cannot be read or written.
std::size_t ImportTests(const std::string& dir, TestFolder& into);

// The folder under `root` that holds the tests: `root` itself, else the nearest
// folder one or two levels down (an archive's "tests/" or "task/tests/"); of
// several at the same depth, the one with the most tests. Empty when none has any.
std::string FindTestsFolder(const std::string& root);

// Imports the tests of a ZIP archive: unpacks it into a temporary folder (removed
// afterwards, whatever happens), plans as ArchiveImport does and copies them as
// ImportTests does. Throws ZipError for an archive that cannot be read,
// NoTestsFound ("В архиве … нет тестов …"), UnpackCancelled, platform::FileError.
std::size_t ImportZipTests(const std::string& zipFile, TestFolder& into,
                           const ZipOptions& options = {});

}  // namespace testrun
