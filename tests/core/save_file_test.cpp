// Saving the editor's text to the current file: CP866, CR LF after every line, substitutes.
#include "buildtools/save_file.h"

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "buildtools/cp866.h"
#include "platform/errors.h"
#include "tests/support/fake_editor.h"
#include "tests/support/test_support.h"

namespace {

using testsupport::BytesEqual;
using testsupport::ReadBytes;

// Counts the MarkSaved calls, so a test can tell a single call from none or a repeated one.
class CountingEditor : public testsupport::FakeEditor {
 public:
  void MarkSaved() override { ++saved; }
  int saved = 0;
};

class SaveCurrentFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppState.FileLines.reset();  // created on demand
    AppState.CurrentFile = dir.file("prog.cpp");
  }
  void TearDown() override {
    // AppState is global and outlives the fixture; without this a later test would find a path
    // into this test's folder.
    AppState.CurrentFile.clear();
    AppState.FileLines.reset();
  }
  testsupport::TempDir dir;
  CountingEditor editor;
};

TEST_F(SaveCurrentFileTest, WritesCp866WithCrLfAfterEveryLine) {
  // Mixed line ends, a last line without one, and characters CP866 lacks.
  editor.SetWholeText(
      "#include <stdio.h>\nint main() {\r\n  printf(\"Привет, мир! %d €\\n\", 5);  // Ёё №\r"
      "\r\n\t╔═╗ café\r\n}");
  SaveCurrentFile(editor);
  EXPECT_TRUE(BytesEqual(ReadBytes(testsupport::DataDir() / "core" / "save_expected.cp866"),
                         ReadBytes(AppState.CurrentFile)));
  EXPECT_EQ(editor.saved, 1);
  ASSERT_NE(AppState.FileLines, nullptr);
  // The CR that ends the printf line is followed by CR LF, which makes an empty fourth line. With
  // the frame line and the unended "}" that gives six.
  EXPECT_EQ(AppState.FileLines->Count(), 6u);
  EXPECT_EQ(editor.WholeText().substr(0, 19), "#include <stdio.h>\r");  // editor untouched
}

TEST_F(SaveCurrentFileTest, RoundTripsAndEmptyText) {
  struct Case {
    std::string onDisk;  // CP866 bytes
    std::string saved;
  } const cases[] = {
      // UTF-8 "Привет" shown garbled is saved back as the same bytes.
      {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
       "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\r\n"},
      {"a\nb\rc", "a\r\nb\r\nc\r\n"},
      {"\x8F\xE0\xA8\xA2\xA5\xE2\r\n\r\n", "\x8F\xE0\xA8\xA2\xA5\xE2\r\n\r\n"},
      {"", ""},
  };
  for (const auto& c : cases) {
    // The bytes are decoded as CP866 whatever they are, one character for each byte, so even UTF-8
    // input comes back unchanged. A text without lines gives an empty file, not a lone CR LF.
    editor.SetWholeText(DecodeCp866(c.onDisk));
    SaveCurrentFile(editor);
    EXPECT_TRUE(BytesEqual(c.saved, ReadBytes(AppState.CurrentFile)));
  }
}

TEST_F(SaveCurrentFileTest, NoNameFailsAndNothingIsMarkedSaved) {
  AppState.CurrentFile.clear();
  editor.SetWholeText("x");
  // Caught by hand to look at the message. Only its start is compared, because the system's own
  // reason follows it.
  try {
    SaveCurrentFile(editor);
    ADD_FAILURE() << "no error";
  } catch (const platform::FileError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Не удалось создать файл «»: ", 0), 0u) << e.what();
  }
  // MarkSaved must come after a successful write; otherwise the editor would take unsaved text for
  // saved.
  EXPECT_EQ(editor.saved, 0);
  EXPECT_EQ(editor.WholeText(), "x\r\n");
}

}  // namespace
