// The string list: splitting at every kind of line break, joining, indices, files.
#include "platform/string_list.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/errors.h"
#include "tests/support/test_support.h"

namespace {

using platform::StringList;
using Lines = std::vector<std::string>;

// Each row runs through both Split and SetText, so the two ways of breaking text have to agree on
// every kind of break.
TEST(StringList, SplitsAtCrLfLfAndCr) {
  struct Case {
    // A std::string rather than a C string, so the row with a zero byte keeps its full length of
    // 4.
    std::string text;
    Lines lines;
  } const cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},  // a break after the last line adds no line
      {"a\r\nb", {"a", "b"}},
      {"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
      {"\r\n", {""}},
      {"\r", {""}},
      {"\n\n", {"", ""}},
      {"a\r\n\r\n", {"a", ""}},
      {"a\r\r\n", {"a", ""}},      // CR, then CR LF
      {"a\n\r", {"a", ""}},        // LF then CR: two breaks
      {"a\r\rb", {"a", "", "b"}},  // CR-only file
      {std::string("x\0y\n", 4), {std::string("x\0y", 3)}},
      {" \t \n", {" \t "}},  // nothing is trimmed
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StringList::Split(c.text), c.lines) << testing::PrintToString(c.text);
    StringList list;
    // The earlier line must be gone afterwards: SetText replaces the contents and does not append.
    list.Add("old");
    list.SetText(c.text);
    EXPECT_EQ(list.Lines(), c.lines);
  }
}

// The line end closes lines instead of separating them. That keeps an empty list ("") apart from a
// list holding one empty line ("\r\n").
TEST(StringList, TextEndsEveryLine) {
  struct Case {
    Lines lines;
    std::string lineEnd, text;
  } const cases[] = {
      {{}, "\r\n", ""},
      {{""}, "\r\n", "\r\n"},
      {{"a", "b"}, "\r\n", "a\r\nb\r\n"},
      {{"a", "", "b"}, "\n", "a\n\nb\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(StringList(c.lines).Text(c.lineEnd), c.text);
  EXPECT_EQ(StringList({"x"}).Text(), "x\r\n");  // CR LF unless told otherwise
}

TEST(StringList, IndicesOutsideTheListThrow) {
  StringList list({"a", "b"});
  // An index equal to the count is allowed for Insert and appends: 2 on a list of two lines.
  list.Insert(2, "end");
  list.Insert(0, "start");
  EXPECT_EQ(list.Lines(), (Lines{"start", "a", "b", "end"}));
  EXPECT_EQ(list.At(3), "end");
  // With four lines At takes 0 to 3 and Insert 0 to 4, so 4 and 5 are the first bad indices.
  struct Case {
    std::function<void()> call;
    const char* message;
  } const cases[] = {
      {[&] { list.At(4); }, "Недопустимый номер строки списка: 4"},
      {[&] { list.Insert(5, "x"); }, "Недопустимый номер строки списка: 5"},
      {[&] { StringList().At(0); }, "Недопустимый номер строки списка: 0"},
  };
  for (const auto& c : cases) {
    try {
      c.call();
      // Reached only if the call returned normally, which would otherwise pass unnoticed.
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const platform::IndexError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  EXPECT_EQ(list.Count(), 4u);
}

TEST(StringList, LoadsAnyLineEndAndSavesCrLf) {
  testsupport::TempDir dir;
  const auto file = dir.path() / "a.txt";
  testsupport::WriteBytes(file, "one\rtwo\nthree\r\nfour");
  StringList list;
  list.LoadFromFile(file.string());
  EXPECT_EQ(list.Lines(), (Lines{"one", "two", "three", "four"}));
  list.SaveToFile(file.string());
  EXPECT_TRUE(
      testsupport::BytesEqual("one\r\ntwo\r\nthree\r\nfour\r\n", testsupport::ReadBytes(file)));
  list.SaveToFile(file.string(), "\n");
  EXPECT_TRUE(testsupport::BytesEqual("one\ntwo\nthree\nfour\n", testsupport::ReadBytes(file)));
  // Saving an empty list leaves a file of zero bytes, not the previous content.
  StringList().SaveToFile(file.string());
  EXPECT_EQ(testsupport::ReadBytes(file), "");

  list.Add("kept");
  EXPECT_THROW(list.LoadFromFile(dir.file("missing.txt")), platform::FileError);
  // Four loaded lines plus "kept".
  EXPECT_EQ(list.Count(), 5u);  // a failed load leaves the list alone
}

}  // namespace
