// The operations the core performs on the source editor, as a list of lines.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Line semantics are those of a string list: an editor with no text has no
// lines, and text ending in a line break has no empty last line ("a\r\nb\r\n"
// is two lines). Lines are indexed from 0; the caret line is counted from 1.
class EditorPort {
 public:
  virtual ~EditorPort() = default;

  virtual std::size_t LineCount() const = 0;
  virtual std::string Line(std::size_t index) const = 0;
  virtual void AppendLine(const std::string& line) = 0;
  // Valid indices are 0..LineCount(); LineCount() appends. Others throw
  // platform::IndexError("Недопустимый номер строки списка: N").
  virtual void InsertLine(std::size_t index, const std::string& line) = 0;
  virtual void ClearLines() = 0;
  // The text becomes the file's lines, bytes unchanged (no code-page conversion).
  // Throws platform::FileError when the file cannot be read.
  virtual void LoadLinesFromFile(const std::string& fileName) = 0;

  virtual void ClearAll() = 0;
  // All lines, each followed by CR LF.
  virtual std::string WholeText() const = 0;
  // Replaces the whole text, split at CR LF, LF or CR.
  virtual void SetWholeText(const std::string& text) = 0;
  virtual std::size_t CaretLine() const = 0;

  // The text now stands on disk as it is (after a save): change marks turn to "saved".
  virtual void MarkSaved() {}

  // The completion popup's entries, in order; empty and repeated entries included.
  virtual void SetCompletionItems(const std::vector<std::string>& items) = 0;
  virtual std::vector<std::string> CompletionItems() const = 0;
};
