// The tests of one source file: the folder "<stem>_tests" beside it with 01.in / 01.out, 02.in /
// 02.out, ...
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "testrun/compare.h"

namespace testrun {

// One test's files. Either may be missing (a folder written by hand).
struct TestFiles {
  int number = 0;
  std::string input;     // full name of NN.in
  std::string expected;  // full name of NN.out
  bool operator==(const TestFiles&) const = default;
};

// One test's texts as the panel edits them: UTF-8 with LF line ends.
struct TestText {
  std::string input;
  std::string expected;
  bool operator==(const TestText&) const = default;
};

// The settings of a source's tests, kept in tests.ini in its folder.
struct TestSettings {
  std::uint32_t timeLimitMs = 2000;
  CompareOptions compare;
  bool operator==(const TestSettings&) const = default;
};

// The files are written like source files: CP866 with CR LF after every line.
// Only files named by a number and ".in" or ".out" are ever renamed or removed;
// every other file in the folder stays as it is. After every change the tests
// are numbered 01, 02, ... in their order. A source without tests has no folder:
// removing the last test removes the folder when nothing else is left in it.
// Errors throw platform::FileError.
class TestFolder {
 public:
  // `sourceFile`: the source's full name, "…/задача1.cpp" -> "…/задача1_tests".
  explicit TestFolder(const std::string& sourceFile);
  const std::string& Dir() const { return dir_; }

  // The tests in the order of their numbers.
  std::vector<TestFiles> List() const;
  // A test's texts, decoded as the editor decodes a source (UTF-8 when the file
  // is UTF-8, CP866 otherwise), CR LF read as LF; a missing file reads as empty.
  TestText Read(std::size_t index) const;

  // Adds a test at the end; returns its index.
  std::size_t Add(const TestText& text);
  void Write(std::size_t index, const TestText& text);
  // Replaces only the expected output ("save the output as expected").
  void WriteExpected(std::size_t index, const std::string& expected);
  void Remove(std::size_t index);
  // A copy of the test right after it; returns the copy's index.
  std::size_t Duplicate(std::size_t index);
  // Moves the test at `from` to the place `to`, the others keeping their order.
  void Move(std::size_t from, std::size_t to);

  // Copies existing files as a new test at the end, bytes unchanged (import);
  // an empty `expectedFile` leaves the test without its .out file.
  std::size_t AddCopy(const std::string& inputFile, const std::string& expectedFile);

  // Copies pairs of existing files (input, expected) as new tests, bytes
  // unchanged: after the existing tests, or instead of them when `replace`.
  // Everything is copied into a folder aside first and `afterEach(done)` called
  // after each pair (it may throw to stop); only then are old tests removed and
  // the new ones moved in, so an error or a stop while copying changes nothing.
  std::size_t AddCopies(const std::vector<std::pair<std::string, std::string>>& files, bool replace,
                        const std::function<void(std::size_t done)>& afterEach = {});

  // tests.ini: written only while some setting differs from the default.
  TestSettings LoadSettings() const;
  void SaveSettings(const TestSettings& settings);

  // The file name of a test number: 1 -> "01", 123 -> "123".
  static std::string NumberName(int number);

 private:
  std::string File(const std::string& name) const;
  TestFiles Expect(std::size_t index, const std::vector<TestFiles>& tests) const;
  void Renumber(const std::vector<TestFiles>& order);
  void RemoveFolderIfEmpty();

  std::string dir_;
};

// Text as a test file holds it: CP866, CR LF after every line (none for an empty text).
std::string TestFileBytes(const std::string& utf8);

}  // namespace testrun
