// The C and C++ program templates and the text of the starter file first.cpp.
#pragma once

#include <string>
#include <vector>

class EditorPort;

// The template lines, the closing empty line included.
const std::vector<std::string>& CTemplateLines();
const std::vector<std::string>& CppTemplateLines();
// The 11 lines of a new first.cpp.
const std::vector<std::string>& StarterFileLines();

// Replace the editor's lines by a template (clear, then append line by line).
void FillCTemplate(EditorPort& editor);
void FillCppTemplate(EditorPort& editor);
