/*
 * Maps a snippet or console-hold kind to a fixed list of lines and inserts that list through
 * EditorPort, starting at the caret's line number. The lists are function-local statics, built on
 * the first call and handed out by const reference, so callers share one copy that lives until the
 * program ends. InsertSnippet grows the text by one line before inserting, while Stop inserts
 * straight away.
 */
#include "buildtools/snippets.h"

#include "app/editor_port.h"

namespace {

// Line k goes to index caretLine + k, which keeps the list in order: with caretLine 3 the four
// lines of Main go to 3, 4, 5 and 6. Inserting each one at caretLine itself would reverse them.
// The caller reads the caret once, so a caret that moves during the inserts does not matter.
void InsertBelowCaret(EditorPort& editor, std::size_t caretLine,
                      const std::vector<std::string>& lines) {
  for (std::size_t k = 0; k < lines.size(); ++k) editor.InsertLine(caretLine + k, lines[k]);
}

}  // namespace

const std::vector<std::string>& SnippetLines(Snippet snippet) {
  static const std::vector<std::string> includeIostream = {"#include <iostream>"};
  static const std::vector<std::string> includeStdio = {"#include <stdio.h>"};
  static const std::vector<std::string> usingNamespace = {"using namespace std;"};
  static const std::vector<std::string> mainLines = {"int main()", "  {", "  ", "  }"};
  static const std::vector<std::string> ifLines = {"  int a;", "  if(a == 8)", "  {",
                                                   "    cout << \"a == 8\";", "  }"};
  static const std::vector<std::string> ifElse = {
      "  int a;", "  if(a == 8)",          "  {", "    cout << \"a == 8\";", "  }",
      "  else",   "  {", "    cout << \"a == 21\";", "  }"};
  static const std::vector<std::string> forLines = {"  for (int i = 0; i < 15; i++)", "  {",
                                                    "    //cout << i;", "  }"};
  static const std::vector<std::string> whileLines = {"  int i;", "  while(i < 10)", "  {",
                                                      "    //cout << i;", "  }"};
  static const std::vector<std::string> doWhile = {"  int i;", "  do", "  {", "    //cout << i;",
                                                   "  } while(i < 10);"};
  static const std::vector<std::string> array = {"  int numbers[4] {1, 2, 3, 4}; "};
  switch (snippet) {
    case Snippet::IncludeIostream: return includeIostream;
    case Snippet::IncludeStdio: return includeStdio;
    case Snippet::UsingNamespace: return usingNamespace;
    case Snippet::Main: return mainLines;
    case Snippet::If: return ifLines;
    case Snippet::IfElse: return ifElse;
    case Snippet::For: return forLines;
    case Snippet::While: return whileLines;
    case Snippet::DoWhile: return doWhile;
    case Snippet::Array: return array;
  }
  // Reached only with a value that is no enumerator, since each enumerator returns inside the
  // switch; the reference must still bind to a living object.
  return array;
}

void InsertSnippet(EditorPort& editor, Snippet snippet) {
  const std::size_t y = editor.CaretLine();
  // The appended line guarantees at least y lines, so the inserts stay in range.
  editor.AppendLine("");
  InsertBelowCaret(editor, y, SnippetLines(snippet));
}

const std::vector<std::string>& ConsoleHoldLines(ConsoleHoldKind kind) {
  static const std::vector<std::string> cpp = {"    //остановка закрытия окна", "    char ch;",
                                               "    cin >> ch;"};
  static const std::vector<std::string> c = {"    //остановка закрытия окна", "    char ch;",
                                             "    scanf(\"%s\",&ch);"};
  // Static although empty, because the function returns a reference that has to outlive the call.
  static const std::vector<std::string> none;
  switch (kind) {
    case ConsoleHoldKind::Cpp: return cpp;
    case ConsoleHoldKind::C: return c;
    case ConsoleHoldKind::None: return none;
  }
  return none;
}

void Stop(EditorPort& editor, ConsoleHoldKind kind) {
  const auto& lines = ConsoleHoldLines(kind);
  // Emptiness, not the kind, is tested, so None and an out-of-range kind both leave the editor
  // untouched.
  if (lines.empty()) return;
  InsertBelowCaret(editor, editor.CaretLine(), lines);
}
