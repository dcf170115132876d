/*
 * Holds the program templates as shared static line lists and loads the C or C++ one into the
 * editor in place of its text. The starter file's list is derived from the C++ template, so a
 * change to that template's opening lines reaches it as well.
 */
#include "buildtools/templates.h"

#include "app/editor_port.h"

namespace {

// Clearing has to come first, because AppendLine only adds after the lines already there.
void Fill(EditorPort& editor, const std::vector<std::string>& lines) {
  editor.ClearLines();
  for (const auto& line : lines) editor.AppendLine(line);
}

}  // namespace

const std::vector<std::string>& CTemplateLines() {
  // The "С" of the message is the Cyrillic letter; the comment's "C" is Latin.
  static const std::vector<std::string> lines = {
      "//Шаблон C",
      "#include <stdio.h>",
      " int main(){",
      "    printf(\"Добро пожаловать в язык программирования С\");",
      "    char ch; scanf(\"%s\",&ch);",
      "    return 0;",
      " }",
      "",
  };
  return lines;
}

const std::vector<std::string>& CppTemplateLines() {
  static const std::vector<std::string> lines = {
      "//Шаблон C++",
      " #include <iostream>",
      " #include <locale>",
      " using namespace std; ",
      " int main(){",
      "    setlocale(LC_CTYPE,\".866\");",
      "    cout << \"Это моя первая С++-программа.\";",
      "    char ch;",
      "    cin >> ch;",
      "    return 0;",
      " }",
      "",
  };
  return lines;
}

const std::vector<std::string>& StarterFileLines() {
  // The lambda runs once, on the first call, and later calls return the finished list.
  static const std::vector<std::string> lines = [] {
    const auto& cpp = CppTemplateLines();
    // Copies indexes 0 to 6, from the heading comment through the cout line; the four lines pushed
    // below make 11. A line added or removed in that part of the template shifts the cut, so the 7
    // must change with it.
    std::vector<std::string> out(cpp.begin(), cpp.begin() + 7);
    out.push_back("    cin.get();");
    out.push_back("    return 0;");
    out.push_back(" }");
    out.push_back("");
    return out;
  }();
  return lines;
}

void FillCTemplate(EditorPort& editor) { Fill(editor, CTemplateLines()); }

void FillCppTemplate(EditorPort& editor) { Fill(editor, CppTemplateLines()); }
