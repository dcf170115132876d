// gcc.ini and key_ccpp.ini: start-up reading, the settings writer and the keyword file form.
#include "app/config_files.h"

#include <gtest/gtest.h>

#include <optional>

#include "app/app_state.h"
#include "platform/errors.h"
#include "tests/support/fake_editor.h"
#include "tests/support/test_support.h"

namespace {

using testsupport::BytesEqual;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;
using Lines = std::vector<std::string>;

// A program folder in a temporary directory, with AppState pointing at it.
class ConfigFiles : public ::testing::Test {
 protected:
  // The functions under test take no folder: they find their files through AppState, so it must
  // point at the temporary folder before each test.
  void SetUp() override {
    AppState.ProgramDir = dir.file("");
    // File names are appended straight to ProgramDir, as in ProgramDir + "key_ccpp.ini", so it has
    // to end with a slash.
    if (!AppState.ProgramDir.ends_with('/')) AppState.ProgramDir += '/';
    AppState.ExePath = dir.file("velmor");
    AppState.PathDelim = "/";
    AppState.CompilerDir.clear();
    AppState.CompilerMode = 0;
    AppState.SettingsIni.reset();
  }
  // AppState outlives the fixture, so these values are cleared lest a later test see a folder of
  // this one.
  void TearDown() override {
    AppState.ProgramDir.clear();
    AppState.ExePath.clear();
    AppState.PathDelim.clear();
    AppState.CompilerDir.clear();
    AppState.CompilerMode = 0;
  }
  // The framework builds a new fixture for each test, so tests do not share a folder, but the
  // cases inside one test do.
  TempDir dir;
};

// A missing file ends with mode 0, while a file that is there but holds no usable number gives
// mode 1. A number outside the familiar ones, such as 7, is passed on unchanged.
TEST_F(ConfigFiles, LoadCompilerSettings) {
  struct Case {
    const char* what;
    std::optional<std::string> file;  // nullopt: no gcc.ini
    std::string dirGcc;
    std::int64_t mode;
  } const cases[] = {
      {"no file", std::nullopt, "", 0},
      {"empty file", "", "", 1},
      {"both keys", "[System]\r\nDirGCC=C:\\MinGW\r\nactiv_compil=3\r\n", "C:\\MinGW", 3},
      {"no activ_compil", "[System]\r\nDirGCC=C:\\MinGW\r\n", "C:\\MinGW", 1},
      {"a word", "[System]\r\nactiv_compil=two\r\n", "", 1},
      {"empty number", "[System]\r\nactiv_compil=\r\n", "", 1},
      {"unknown mode kept", "[System]\r\nactiv_compil=7\r\n", "", 7},
      {"quoted DirGCC", "[System]\r\nDirGCC=\"C:\\Program Files\\MinGW\"\r\n",
       "C:\\Program Files\\MinGW", 1},
      {"other case", "[system]\nDIRGCC=/opt/mingw\nActiv_Compil=2\n", "/opt/mingw", 2},
      {"other section only", "[Other]\r\nDirGCC=x\r\nactiv_compil=2\r\n", "", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the "no file" case, or a case added later, could read the file of the case
    // before it.
    std::filesystem::remove(dir.path() / "gcc.ini");
    if (c.file) WriteBytes(dir.path() / "gcc.ini", *c.file);
    AppState.CompilerDir.clear();
    AppState.CompilerMode = 0;
    LoadCompilerSettings();
    EXPECT_EQ(AppState.CompilerDir, c.dirGcc);
    EXPECT_EQ(AppState.CompilerMode, c.mode);
    // The INI object serves only during the load and must not stay behind in AppState.
    EXPECT_EQ(AppState.SettingsIni, nullptr);
    // Loading only reads: a missing gcc.ini must not be created by it.
    EXPECT_EQ(std::filesystem::exists(dir.path() / "gcc.ini"), c.file.has_value());
  }
}

TEST_F(ConfigFiles, SaveCompilerSettingsWritesBothKeysAndKeepsTheRest) {
  SaveCompilerSettings("", 0);  // no file yet: created, and reads back as mode 0
  EXPECT_TRUE(
      BytesEqual("[System]\r\nDirGCC=\r\nactiv_compil=0\r\n", ReadBytes(dir.path() / "gcc.ini")));
  // 5 is a value the file does not hold, so the 0 expected below can only come from the load.
  AppState.CompilerMode = 5;
  LoadCompilerSettings();
  EXPECT_EQ(AppState.CompilerMode, 0);

  // One key exists and the other does not. The existing activ_compil is changed where it stands,
  // the absent DirGCC is added at the end of its section, and the comment and the other section
  // stay byte for byte.
  WriteBytes(dir.path() / "gcc.ini", "; mine\r\n[Other]\r\nk=v\r\n[System]\r\nactiv_compil=1\r\n");
  SaveCompilerSettings("C:\\Program Files\\MinGW", 3);
  EXPECT_TRUE(
      BytesEqual("; mine\r\n[Other]\r\nk=v\r\n[System]\r\nactiv_compil=3\r\nDirGCC=C:\\Program "
                 "Files\\MinGW\r\n",
                 ReadBytes(dir.path() / "gcc.ini")));
  EXPECT_EQ(AppState.SettingsIni, nullptr);
  LoadCompilerSettings();
  EXPECT_EQ(AppState.CompilerDir, "C:\\Program Files\\MinGW");
  EXPECT_EQ(AppState.CompilerMode, 3);
}

// A line break ends an entry instead of separating two, so "\r\n" gives one empty entry and an
// empty file gives none. Blanks, duplicates and section-like lines are entries like the rest. In
// UTF-16 a broken unit becomes U+FFFD, whereas bytes that are not UTF-8 and have no mark are kept
// as they are.
TEST_F(ConfigFiles, ReadKeywordFile) {
  struct Case {
    const char* what;
    // The UTF-16 cases pass an explicit length because their text contains zero bytes, at which a
    // plain literal would be cut. In the first, 18 is 2 bytes of mark plus 8 units of 2 bytes.
    std::string bytes;
    Lines entries;
    bool bom;
  } const cases[] = {
      {"CR LF", "for\r\nFor\r\n\r\n", {"for", "For", ""}, false},
      {"no final break", "int\r\nchar", {"int", "char"}, false},
      {"LF", "a\nb\n", {"a", "b"}, false},
      {"CR only", "a\rb\r", {"a", "b"}, false},
      {"mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}, false},
      {"kept as they are",
       " x \r\n[Section]\r\nwhile\r\nwhile\r\n",
       {" x ", "[Section]", "while", "while"},
       false},
      {"empty file", "", {}, false},
      {"one empty line", "\r\n", {""}, false},
      {"UTF-8 mark",
       "\xEF\xBB\xBF"
       "for\r\nдля\r\n",
       {"for", "для"},
       true},
      {"only the mark", "\xEF\xBB\xBF", {}, true},
      {"mark not at the start",
       "a\r\n\xEF\xBB\xBF"
       "b\r\n",
       {"a",
        "\xEF\xBB\xBF"
        "b"},
       false},
      {"UTF-16 LE",
       std::string("\xFF\xFE"
                   "f\0o\0r\0\r\0\n\0\x34\x04\x3B\x04\x4F\x04",
                   18),
       {"for", "для"},
       true},
      {"UTF-16 BE", std::string("\xFE\xFF\0i\0f\0\n\xD8\x3D\xDE\x00", 12), {"if", "😀"}, true},
      {"UTF-16 odd byte",
       std::string("\xFF\xFE"
                   "a\0b",
                   5),
       {"a\xEF\xBF\xBD"},
       true},
      {"UTF-16 lone surrogate",
       std::string("\xFF\xFE\x00\xD8"
                   "a\0",
                   6),
       {"\xEF\xBF\xBD"
        "a"},
       true},
      {"not UTF-8: bytes kept", "\xE4\xEB\xFF\r\n", {"\xE4\xEB\xFF"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(dir.path() / "k.ini", c.bytes);
    const KeywordFile file = ReadKeywordFile(dir.file("k.ini"));
    EXPECT_EQ(file.entries, c.entries);
    EXPECT_EQ(file.hadByteOrderMark, c.bom);
  }
  EXPECT_THROW(ReadKeywordFile(dir.file("missing.ini")), platform::FileError);
}

// Every entry is followed by CR LF, the last one too, so an empty entry is a bare CR LF and an
// empty list writes nothing but the mark, if asked for.
TEST_F(ConfigFiles, WriteKeywordFileAndRoundTrips) {
  struct Case {
    Lines entries;
    bool bom;
    std::string bytes;
  } const cases[] = {
      {{"for", "", "for", "для"}, false, "for\r\n\r\nfor\r\nдля\r\n"},
      {{"x"}, true, "\xEF\xBB\xBFx\r\n"},
      {{}, false, ""},
      {{}, true, "\xEF\xBB\xBF"},
  };
  for (const auto& c : cases) {
    // The cases reuse one file and the later ones are shorter, so the comparison also shows that a
    // write replaces the old content completely.
    WriteKeywordFile(dir.file("k.ini"), c.entries, c.bom);
    EXPECT_TRUE(BytesEqual(c.bytes, ReadBytes(dir.path() / "k.ini")));
  }
  // Loaded and saved again: CR LF everywhere, the mark only where there was one.
  for (const std::string& before : {std::string("a\nb"), std::string("\xEF\xBB\xBF"
                                                                     "a\rb\r\n")}) {
    // Both inputs hold the entries a and b. "a\nb" gains a final break and becomes "a\r\nb\r\n";
    // the marked one has its lone CR turned into CR LF and keeps its mark.
    WriteBytes(dir.path() / "k.ini", before);
    const KeywordFile file = ReadKeywordFile(dir.file("k.ini"));
    WriteKeywordFile(dir.file("k.ini"), file.entries, file.hadByteOrderMark);
    const std::string mark = file.hadByteOrderMark ? "\xEF\xBB\xBF" : "";
    EXPECT_TRUE(BytesEqual(mark + "a\r\nb\r\n", ReadBytes(dir.path() / "k.ini")));
  }
}

// The steps build on one another in the same editor: it must still hold its single empty entry
// after the two loads that find no regular file, and only then is a real list loaded.
TEST_F(ConfigFiles, LoadKeywordListOnlyFromARegularFile) {
  testsupport::FakeEditor editor;
  EXPECT_EQ(KeywordFilePath(), AppState.ProgramDir + "key_ccpp.ini");

  LoadKeywordList(editor);  // no file: the designed single empty entry stays
  EXPECT_EQ(editor.completion, Lines{""});

  std::filesystem::create_directory(dir.path() / "key_ccpp.ini");
  LoadKeywordList(editor);  // a folder of that name is no file
  EXPECT_EQ(editor.completion, Lines{""});
  // The folder has to go first, since a file of the same name cannot be written beside it.
  std::filesystem::remove(dir.path() / "key_ccpp.ini");

  WriteBytes(dir.path() / "key_ccpp.ini", "\xEF\xBB\xBFwhile\r\nfor\r\n\r\n");
  LoadKeywordList(editor);
  // The loaded list replaces the initial empty entry. The mark is not part of "while", and the
  // blank last line survives as an entry.
  EXPECT_EQ(editor.completion, (Lines{"while", "for", ""}));
}

}  // namespace
