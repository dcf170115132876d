// A shown editor on the offscreen platform, with helpers to place the caret and read state.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor_component.h"
#include "editor/sci_call.h"

namespace editortest {

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    editor = std::make_unique<EditorComponent>();
    editor->resize(600, 400);
    editor->show();
    editor->setFocus();
    QApplication::processEvents();
  }
  void TearDown() override { editor.reset(); }

  long Call(unsigned int msg, long w = 0, long l = 0) const { return Sci(*editor, msg, w, l); }
  // Caret to a 0-based line and byte column.
  void PutCaret(long line, long column) {
    Call(Sb::SCI_GOTOPOS, Call(Sb::SCI_POSITIONFROMLINE, line) + column);
    Call(Sb::SCI_CHOOSECARETX);  // as a click does: up and down keep this column
  }
  long CaretScintillaLine() const {
    return Call(Sb::SCI_LINEFROMPOSITION, Call(Sb::SCI_GETCURRENTPOS));
  }
  long CaretColumn() const { return Call(Sb::SCI_GETCOLUMN, Call(Sb::SCI_GETCURRENTPOS)); }
  // The document as the line list reads it: each line followed by LF (the
  // document itself does not hold the last line's break).
  std::string Raw() const {
    const long length = Call(Sb::SCI_GETLENGTH);
    std::string text(static_cast<std::size_t>(length), '\0');
    if (length > 0) editor->SendScintilla(Sb::SCI_GETTEXTRANGE, 0L, length, text.data());
    if (editor->LineCount() > 0) text += '\n';
    return text;
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < editor->LineCount(); ++i) lines.push_back(editor->Line(i));
    return lines;
  }
  bool HasMarker(long line, int marker) const {
    return (Call(Sb::SCI_MARKERGET, line) & (1L << marker)) != 0;
  }

  std::unique_ptr<EditorComponent> editor;
};

}  // namespace editortest
