// Teaching snippets and the lines that keep a program's console open, inserted below the caret's line.
#pragma once

#include <string>
#include <vector>

class EditorPort;

enum class Snippet {
  IncludeIostream,  // "#include <iostream>"
  IncludeStdio,     // "#include <stdio.h>"
  UsingNamespace,   // "using namespace std;"
  Main,             // "Main()"
  If,               // "IF"
  IfElse,           // "IF ELSE"
  For,              // "FOR"
  While,            // "WHILE"
  DoWhile,          // "DO WHILE"
  Array,            // "Одномерный массив"
};

const std::vector<std::string>& SnippetLines(Snippet snippet);

// Appends one empty line at the end, then inserts the snippet's lines one by
// one directly below the caret's line (read before anything changes).
void InsertSnippet(EditorPort& editor, Snippet snippet);

enum class ConsoleHoldKind { C, Cpp, None };

const std::vector<std::string>& ConsoleHoldLines(ConsoleHoldKind kind);

// Inserts the console-hold lines below the caret's line; nothing is appended
// first, so an editor without lines refuses the first insertion with the
// line list's index error and nothing is inserted.
void Stop(EditorPort& editor, ConsoleHoldKind kind);
