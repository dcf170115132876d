// The tests of one source file: the folder "<stem>_tests" beside it with 01.in / 01.out, 02.in /
// 02.out, ...
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "buildtools/cp866_check.h"
#include "platform/errors.h"
#include "platform/os_values.h"
#include "testrun/compare.h"

namespace testrun {

// What stands under a test file's name.
enum class TestFileKind {
  Regular,
  Link,     // a symbolic link: read through, never written through
  Special,  // a FIFO, a device, a folder: neither read nor written
};

// One test's files. Either may be missing (a folder written by hand).
struct TestFiles {
  int number = 0;
  std::string input;     // full name of NN.in
  std::string expected;  // full name of NN.out
  TestFileKind inputKind = TestFileKind::Regular;
  TestFileKind expectedKind = TestFileKind::Regular;
  bool operator==(const TestFiles&) const = default;
  // "файл 01.in — символическая ссылка, Velmor не пишет в неё", or empty when
  // both files are plain files (or missing).
  std::string Problem() const;
};

// A test file could not be read, written, renamed or removed, or Velmor refuses
// to write it (a link, a name that is not a test). The message is Russian and
// names the file; the panel shows it itself.
class TestFileError : public platform::FileError {
 public:
  using platform::FileError::FileError;
};

// The characters of one file that would become "?" if a text were written.
struct WriteLoss {
  std::string file;  // its name in the folder: "01.out"
  std::vector<Cp866LineLoss> lines;
};

// One test's texts as the panel edits them: UTF-8 with LF line ends.
struct TestText {
  std::string input;
  std::string expected;
  bool operator==(const TestText&) const = default;
};

// The settings of a source's tests, kept in tests.ini in its folder.
struct TestSettings {
  // Processor time, as judges count it; a program that waits rather than
  // computes is stopped at kWallFactor times it by the clock.
  std::uint32_t timeLimitMs = 2000;
  CompareOptions compare;
  // The check's build optimises (see check_build.h); F5 and F6 keep their flags.
  bool optimize = true;
  bool operator==(const TestSettings&) const = default;
};

// New files are written like source files: CP866 with CR LF after every line;
// an existing file keeps its code page (UTF-8 or CP866) and its line ends, and
// is written only when its text changed. Only files named by a number and ".in"
// or ".out" are ever renamed or removed; every other file in the folder stays as
// it is, and no file is written over a name that is not a listed test or
// through a symbolic link. Adding, removing and moving number the tests 01, 02,
// ... in their order. A source without tests has no folder: removing the last
// test removes the folder when nothing else is left in it; a new folder gets the
// usual rights (as the user's umask allows). Where names do not depend on case
// (Windows) "01.IN" and "01.Out" are tests too and keep their names.
// Errors throw TestFileError (a platform::FileError).
class TestFolder {
 public:
  // `sourceFile`: the source's full name, "…/задача1.cpp" -> "…/задача1_tests".
  // `style`: whose rules for names hold (case).
  explicit TestFolder(const std::string& sourceFile,
                      platform::PathStyle style = platform::NativeValues().pathStyle);
  const std::string& Dir() const { return dir_; }

  // The tests in the order of their numbers.
  std::vector<TestFiles> List() const;
  // A test's texts, decoded as the editor decodes a source (UTF-8 when the file
  // is UTF-8, CP866 otherwise), CR LF read as LF; a missing file reads as empty.
  TestText Read(std::size_t index) const;

  // Adds a test at the end; returns its index.
  std::size_t Add(const TestText& text);
  // Writes the test's texts: only a file whose text differs from what it holds,
  // in its own code page and line ends (a character CP866 lacks becomes "?";
  // ask first with LossesOnWrite). A file that is a link or not a plain file is
  // never written: TestFileError, and nothing is written then.
  void Write(std::size_t index, const TestText& text);
  // What Write would turn into "?", file by file; empty when nothing.
  std::vector<WriteLoss> LossesOnWrite(std::size_t index, const TestText& text) const;
  // Replaces only the expected output's text, as Write does.
  void WriteExpected(std::size_t index, const std::string& expected);
  // "Сохранить вывод как ожидаемый": `output` is what the program printed as
  // TestResult::output holds it (its CP866 bytes decoded, line ends as printed).
  // The file gets those bytes unchanged, converted to UTF-8 only when the
  // existing file is UTF-8; nothing is added (no final line end). Never loses a
  // character.
  void SaveOutput(std::size_t index, const std::string& output);
  // True when the test's expected file exists and is not empty: ask before SaveOutput.
  bool ExpectedHasContent(std::size_t index) const;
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
  void WriteText(const TestFiles& test, bool input, const std::string& text);
  std::string TargetName(const TestFiles& test, bool input) const;
  void CheckFree(const std::string& name) const;
  void MakeFolder();
  void Renumber(const std::vector<TestFiles>& order);
  void RemoveFolderIfEmpty();

  std::string dir_;
  bool foldCase_ = false;
};

// Text as a test file holds it: CP866, CR LF after every line (none for an empty text).
std::string TestFileBytes(const std::string& utf8);

}  // namespace testrun
