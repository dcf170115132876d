// An EditorPort over a plain string list, for core tests that need an editor without Qt.
#pragma once

#include <string>
#include <vector>

#include "app/editor_port.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/string_list.h"

namespace testsupport {

// Holds the text in one StringList, to which the line, whole-text and load calls pass straight
// through, so a test can fill or inspect `lines` directly as well as through the port. The caret
// and the completion items are separate fields: editing or clearing the text leaves both as they
// are, so a test moves the caret by setting caretLine.
class FakeEditor : public EditorPort {
 public:
  platform::StringList lines;
  std::size_t caretLine = 1;
  // Starts as one empty item, not as an empty list.
  std::vector<std::string> completion{""};

  std::size_t LineCount() const override { return lines.Count(); }
  std::string Line(std::size_t index) const override { return lines.At(index); }
  void AppendLine(const std::string& line) override { lines.Add(line); }
  void InsertLine(std::size_t index, const std::string& line) override {
    lines.Insert(index, line);
  }
  void ClearLines() override { lines.Clear(); }
  void LoadLinesFromFile(const std::string& fileName) override { lines.LoadFromFile(fileName); }
  void ClearAll() override { lines.Clear(); }
  std::string WholeText() const override { return lines.Text(); }
  void SetWholeText(const std::string& text) override { lines.SetText(text); }
  std::size_t CaretLine() const override { return caretLine; }
  void SetCompletionItems(const std::vector<std::string>& items) override { completion = items; }
  std::vector<std::string> CompletionItems() const override { return completion; }
};

}  // namespace testsupport
