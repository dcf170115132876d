// Importing a task's folder of tests into a source's tests folder.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "testrun/test_folder.h"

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

// Copies the folder's tests after the existing ones, bytes unchanged; returns
// how many. Throws NoTestsFound ("В папке … нет тестов …") when there are none,
// platform::FileError when a file cannot be read or written.
std::size_t ImportTests(const std::string& dir, TestFolder& into);

}  // namespace testrun
