// INI reading (case, quotes, broken lines) and writing that keeps the rest of the file.
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/errors.h"
#include "tests/support/test_support.h"

namespace {

using platform::IniFile;
using testsupport::BytesEqual;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

// Each call overwrites the same t.ini, so one temporary folder serves a whole table of cases.
IniFile Open(const TempDir& dir, const std::string& content) {
  WriteBytes(dir.path() / "t.ini", content);
  return IniFile(dir.file("t.ini"));
}

// Names match without regard to case, outer blanks go first, and then one matching pair of quotes
// is removed, so blanks inside quotes survive. For duplicate keys or sections the first one wins.
TEST(IniFile, ReadsStringsByTheUsualRules) {
  struct Case {
    const char* what;
    std::string content;
    std::string want;  // System/DirGCC with default "<none>"
  } const cases[] = {
      {"plain", "[System]\r\nDirGCC=C:\\MinGW\r\n", "C:\\MinGW"},
      {"names ignore case", "[SYSTEM]\r\ndirgcc=x\r\n", "x"},
      {"blanks trimmed", "  [ System ]  \r\n  DirGCC  =  C:\\a b  \r\n", "C:\\a b"},
      {"double quotes", "[System]\r\nDirGCC=\"C:\\Program Files\\MinGW\"\r\n",
       "C:\\Program Files\\MinGW"},
      {"single quotes", "[System]\r\nDirGCC='x y'\r\n", "x y"},
      {"quotes inside kept", "[System]\r\nDirGCC=\" a \"\r\n", " a "},
      {"unmatched quotes kept", "[System]\r\nDirGCC=\"x'\r\n", "\"x'"},
      {"one quote kept", "[System]\r\nDirGCC=\"\r\n", "\""},
      {"empty value", "[System]\r\nDirGCC=\r\n", ""},
      {"\"=\" in the value", "[System]\r\nDirGCC=a=b\r\n", "a=b"},
      {"first of duplicate keys", "[System]\r\nDirGCC=first\r\nDirGCC=second\r\n", "first"},
      {"first of duplicate sections", "[System]\r\nDirGCC=one\r\n[System]\r\nDirGCC=two\r\n",
       "one"},
      {"line without \"=\"", "[System]\r\nDirGCC\r\nDirGCC=y\r\n", "y"},
      {"comments", "[System]\r\n;DirGCC=no\r\n#DirGCC=no\r\nDirGCC=yes\r\n", "yes"},
      {"LF only", "[System]\nDirGCC=lf\n", "lf"},
      {"CR only", "[System]\rDirGCC=cr\r", "cr"},
      {"no final break", "[System]\r\nDirGCC=last", "last"},
      {"byte-order mark", "\xEF\xBB\xBF[System]\r\nDirGCC=bom\r\n", "bom"},
      {"other section", "[Other]\r\nDirGCC=no\r\n", "<none>"},
      {"before any section", "DirGCC=no\r\n[System]\r\n", "<none>"},
      {"missing key", "[System]\r\nactiv_compil=1\r\n", "<none>"},
      {"unclosed header", "[System\r\nDirGCC=no\r\n", "<none>"},
      {"empty file", "", "<none>"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    EXPECT_EQ(Open(dir, c.content).ReadString("System", "DirGCC", "<none>"), c.want) << c.what;
  }
}

TEST(IniFile, ReadsDecimal64BitIntegers) {
  // No valid value in the table equals the default 1, so a result of 1 can only mean that the text
  // was rejected. The whole value must be a decimal number: "7x" gives 1, not 7, and one past the
  // maximum gives 1 rather than being clamped.
  struct Case {
    std::string value;
    std::int64_t want;  // default is 1
  } const cases[] = {
      {"7", 7},
      {"-3", -3},
      {"+5", 5},
      {"007", 7},
      {" 42 ", 42},
      {"\"9\"", 9},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"9223372036854775808", 1},  // out of range
      {"", 1},
      {"word", 1},
      {"7x", 1},
      {"3.5", 1},
      {"0x10", 1},
      {"$10", 1},
      {"+-1", 1},
      {"--1", 1},
      {"-", 1},
      {"1 2", 1},
  };
  TempDir dir;
  for (const auto& c : cases) {
    EXPECT_EQ(Open(dir, "[System]\r\nactiv_compil=" + c.value + "\r\n")
                  .ReadInt64("System", "activ_compil", 1),
              c.want)
        << "value \"" << c.value << "\"";
  }
  // A missing key gives the default just as a malformed value does.
  EXPECT_EQ(Open(dir, "").ReadInt64("System", "activ_compil", 1), 1);
}

TEST(IniFile, WritesInPlaceKeepingEverythingElse) {
  TempDir dir;
  // The sample mixes what a rewrite could easily lose: a comment, blanks around "=", a line
  // without "=", empty lines and a section name in another case than the one written below.
  IniFile ini = Open(dir,
                     "; compiler settings\r\n[Editor]\r\nFont = Consolas\r\n\r\n"
                     "[system]\r\ndirgcc = \"C:\\MinGW\"\r\njunk line without equals\r\n\r\n"
                     "[Other]\r\nx=1\r\n");
  // "System" must find the existing "[system]" and its "dirgcc", otherwise the write would add a
  // second section or key.
  ini.WriteString("System", "DirGCC", "D:\\Tools\\MinGW");  // replaced in place
  ini.WriteInt64("System", "activ_compil", 3);              // added at the end of its section
  ini.WriteString("New", "k", " v ");                       // a new section at the end
  EXPECT_TRUE(BytesEqual(ReadBytes(testsupport::DataDir() / "core" / "ini_after_writes.ini"),
                         ReadBytes(dir.path() / "t.ini")));

  // A fresh object is opened so that the values come from the disk and not from anything the
  // writing object keeps in memory.
  const IniFile back(dir.file("t.ini"));
  EXPECT_EQ(back.ReadString("System", "DirGCC", ""), "D:\\Tools\\MinGW");
  EXPECT_EQ(back.ReadInt64("System", "activ_compil", 0), 3);
  // Reading trims outer blanks, so " v " comes back whole only if the write protected it with
  // quotes.
  EXPECT_EQ(back.ReadString("New", "k", ""), " v ");
  EXPECT_EQ(back.ReadString("Editor", "Font", ""), "Consolas");
}

TEST(IniFile, MissingFileIsCreatedByTheFirstWrite) {
  TempDir dir;
  IniFile ini(dir.file("gcc.ini"));
  EXPECT_EQ(ini.ReadString("System", "DirGCC", "d"), "d");
  // Reading a missing file gives defaults and must not create it.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "gcc.ini"));
  // Writing an empty value still makes a line, "DirGCC=", and the section header before it.
  ini.WriteString("System", "DirGCC", "");
  EXPECT_TRUE(BytesEqual("[System]\r\nDirGCC=\r\n", ReadBytes(dir.path() / "gcc.ini")));
  // The second write goes through the same object and must add to the section it has just made,
  // not start another.
  ini.WriteInt64("System", "activ_compil", 0);
  EXPECT_TRUE(
      BytesEqual("[System]\r\nDirGCC=\r\nactiv_compil=0\r\n", ReadBytes(dir.path() / "gcc.ini")));
}

TEST(IniFile, KeepsLfLineEndsAndTheByteOrderMark) {
  TempDir dir;
  IniFile ini = Open(dir, "\xEF\xBB\xBF[System]\nDirGCC=a\n");
  // The new line takes the file's own LF end instead of the CRLF used for new files, and the mark
  // at the start is neither lost nor doubled.
  ini.WriteString("System", "DirGCC", "b");
  EXPECT_TRUE(BytesEqual("\xEF\xBB\xBF[System]\nDirGCC=b\n", ReadBytes(dir.path() / "t.ini")));
}

// Values that reading would change are written so that they read back unchanged.
TEST(IniFile, EveryWrittenValueReadsBack) {
  // Written bare, " lead" would lose its blank and "'s'" its quotes. A lone or unmatched quote is
  // kept by reading, and ";" begins a comment only at the start of a line, not after "=".
  const std::string values[] = {"plain", "",    " lead",           "trail ",    "\"q\"", "'s'",
                                "\"x'",  "a=b", "; not a comment", "C:\\Папка", "\"",    "\t"};
  TempDir dir;
  for (const auto& v : values) {
    // Separate objects write and read, so each value makes the trip through the disk. The same key
    // is overwritten every time, so no quotes of the previous value may remain.
    IniFile(dir.file("r.ini")).WriteString("S", "k", v);
    EXPECT_EQ(IniFile(dir.file("r.ini")).ReadString("S", "k", "<none>"), v) << "[" << v << "]";
  }
}

// Text that would make lines of its own is refused and the file stays as it was.
TEST(IniFile, RefusesLineBreaksAndBrokenNames) {
  TempDir dir;
  const std::string before = "[System]\r\nDirGCC=a\r\n";
  IniFile ini = Open(dir, before);
  // Each case would be read back as something else: the key "a=b" as key "a" with the value "b=v",
  // ";k" as a comment, and the first value as a new section.
  struct Case {
    std::string section, key, value;
  } const cases[] = {
      {"System", "DirGCC", "x\r\n[Evil]\r\nk=v"},
      {"System", "DirGCC", "x\ny"},
      {"System", "a=b", "v"},
      {"Sys]tem", "k", "v"},
      {"System", "", "v"},
      {"", "k", "v"},
      {"System", ";k", "v"},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(ini.WriteString(c.section, c.key, c.value), std::invalid_argument)
        << c.section << "/" << c.key;
  }
  // One comparison after the loop covers all the refused writes.
  EXPECT_TRUE(BytesEqual(before, ReadBytes(dir.path() / "t.ini")));
}

}  // namespace
