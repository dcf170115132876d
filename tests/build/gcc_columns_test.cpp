// gcc's columns to the editor's character columns: a table of real g++ output on lines with
// Russian text, tabs, CP866 and UTF-8 sources, checked again against the g++ installed here.
#include "buildtools/gcc_columns.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "buildtools/cp866.h"
#include "buildtools/diagnostics.h"
#include "tests/support/test_support.h"

namespace {

using buildtools::ColumnRule;
using buildtools::ColumnUnit;

struct Row {
  SourceEncoding encoding;
  const char* line;  // as the editor holds it (UTF-8); the file holds it in `encoding`
  int display;       // g++ 12's column of the error at "bukva" (gcc 11 and later)
  int bytes;         // the same in bytes, as gcc before 11 counts (-fdiagnostics-column-unit=byte)
  int character;     // where "bukva" starts in the editor, from 1
};

// Recorded from g++ 12.2: "error: 'bukva' was not declared in this scope" on
// line 4 of "#include <iostream> / using namespace std; / int main() { / LINE / }".
const Row kRows[] = {
    // CP866 letters that happen to form UTF-8: "рив" reads as one character, so
    // gcc 12 reports 37 where the token is the 39th character.
    {SourceEncoding::Cp866, "    cout << \"Привет, мир!\" << endl << bukva;", 37, 39, 39},
    // "уже" reads as a wide CJK character: two columns for three bytes; the tab is 8.
    {SourceEncoding::Cp866, "\tcout << \"уже\" << bukva;", 25, 19, 19},
    // "Ёжик" reads as one wide character of a supplementary plane.
    {SourceEncoding::Cp866, "    /* Ёжик */ bukva = 1;", 14, 16, 16},
    {SourceEncoding::Cp866, "    cout << \"ри\tва\" /* коммент */ << bukva;", 38, 38, 38},
    {SourceEncoding::Cp866, "\t\tint a; bukva; // переменная\tbukva", 24, 10, 10},
    {SourceEncoding::Cp866, "  cout << \"Всё готово\" << bukva << endl;", 25, 27, 27},
    // UTF-8: a Cyrillic letter is one column and two bytes, a CJK one two and three.
    {SourceEncoding::Utf8, "    cout << \"Привет, мир!\" << endl << bukva;", 39, 48, 39},
    {SourceEncoding::Utf8, "\tcout << \"ё\tж\" << bukva;", 31, 21, 19},
    {SourceEncoding::Utf8, "    cout << \"日本\" << bukva;", 23, 25, 21},
    {SourceEncoding::Utf8, "    /* Ёжик */ bukva = 1;", 16, 20, 16},
};

constexpr ColumnRule kDisplay{ColumnUnit::Display, 8};
constexpr ColumnRule kBytes{ColumnUnit::Byte, 8};

TEST(GccColumnsTest, RealColumnsLandOnTheTokenInBothUnitsAndEncodings) {
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.line);
    EXPECT_EQ(buildtools::EditorColumnOf(r.line, r.display, r.encoding, kDisplay), r.character);
    EXPECT_EQ(buildtools::EditorColumnOf(r.line, r.bytes, r.encoding, kBytes), r.character);
  }
}

TEST(GccColumnsTest, NoColumnAndColumnsPastTheEnd) {
  EXPECT_EQ(buildtools::EditorColumnOf("int a", 0, SourceEncoding::Cp866, kDisplay), 0);
  EXPECT_EQ(buildtools::EditorColumnOf("int a", 1, SourceEncoding::Cp866, kDisplay), 1);
  // gcc points just past the line's end for a missing ';'.
  EXPECT_EQ(buildtools::EditorColumnOf("  a = 2", 8, SourceEncoding::Cp866, kDisplay), 8);
  EXPECT_EQ(buildtools::EditorColumnOf("  я = 2", 90, SourceEncoding::Cp866, kDisplay), 8);
  EXPECT_EQ(buildtools::EditorColumnOf("  я = 2", 90, SourceEncoding::Utf8, kBytes), 8);
  EXPECT_EQ(buildtools::EditorColumnOf("", 5, SourceEncoding::Utf8, kDisplay), 1);
}

TEST(GccColumnsTest, VersionsBeforeElevenCountBytes) {
  const struct {
    const char* dump;
    int major;
    ColumnUnit unit;
  } cases[] = {
      {"4.9.2\n", 4, ColumnUnit::Byte},  {"8.1.0\n", 8, ColumnUnit::Byte},
      {"10\n", 10, ColumnUnit::Byte},    {"11\n", 11, ColumnUnit::Display},
      {"12\n", 12, ColumnUnit::Display}, {"14.2.0\r\n", 14, ColumnUnit::Display},
      {"", 0, ColumnUnit::Display},      {"clang?\n", 0, ColumnUnit::Display},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dump);
    EXPECT_EQ(buildtools::MajorVersionOf(c.dump), c.major);
    EXPECT_EQ(buildtools::ColumnRuleOfVersion(c.major).unit, c.unit);
  }
}

TEST(GccColumnsTest, WidthsOfCharactersGccCountsSpecially) {
  EXPECT_EQ(buildtools::GccCharWidth(U'a'), 1);
  EXPECT_EQ(buildtools::GccCharWidth(U'я'), 1);
  EXPECT_EQ(buildtools::GccCharWidth(0x0301), 0);   // combining acute accent
  EXPECT_EQ(buildtools::GccCharWidth(0x200B), 0);   // zero-width space
  EXPECT_EQ(buildtools::GccCharWidth(0x3065), 2);   // "уже" in CP866, read as UTF-8
  EXPECT_EQ(buildtools::GccCharWidth(0x26A2A), 2);  // "Ёжик"
  EXPECT_EQ(buildtools::GccCharWidth(0x0A22), 1);   // "рив"
  EXPECT_EQ(buildtools::GccCharWidth(0x082E), 1);   // unassigned
}

// The recorded columns are what the g++ here says (g++ 11 or later).
TEST(GccColumnsTest, TheTableIsWhatTheInstalledGxxReports) {
  if (std::system("g++ --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no g++";
  if (std::system("g++ -fdiagnostics-column-unit=byte -E -x c++ - </dev/null >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "g++ before 11";
  testsupport::TempDir dir("velmor-columns");
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.line);
    const std::string text =
        std::string("#include <iostream>\nusing namespace std;\nint main() {\n") + r.line + "\n}\n";
    testsupport::WriteBytes(dir.path() / "c.cpp",
                            r.encoding == SourceEncoding::Cp866 ? EncodeCp866(text) : text);
    for (const bool bytes : {false, true}) {
      const std::string command =
          "cd '" + dir.path().string() + "' && LANGUAGE= LC_ALL=C.UTF-8 g++ -fsyntax-only" +
          (bytes ? " -fdiagnostics-column-unit=byte" : "") + " c.cpp >out.txt 2>&1";
      EXPECT_NE(std::system(command.c_str()), 0);
      const std::string output = testsupport::ReadBytes(dir.path() / "out.txt");
      int column = -1;
      std::size_t start = 0;
      while (start < output.size() && column < 0) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        const auto d = buildtools::ParseDiagnostic(output.substr(start, end - start));
        if (d.kind == buildtools::DiagnosticKind::Error && d.line == 4) column = d.column;
        start = end + 1;
      }
      EXPECT_EQ(column, bytes ? r.bytes : r.display) << output;
    }
  }
}

}  // namespace
