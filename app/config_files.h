// The two files beside the program: gcc.ini (compiler location) and key_ccpp.ini (keywords).
#pragma once

#include <string>
#include <vector>

class EditorPort;

// When ProgramDir + "gcc.ini" exists, reads CompilerDir (System/DirGCC, default
// empty) and CompilerMode (System/activ_compil, default 1) through SettingsIni,
// which is released afterwards also on failure. A missing file changes nothing.
void LoadCompilerSettings();

// Writes System/DirGCC then System/activ_compil to the directory of ExePath +
// PathDelim + "gcc.ini", keeping the rest of the file. Throws FileError.
void SaveCompilerSettings(const std::string& dirGcc, long long mode);

struct KeywordFile {
  std::vector<std::string> entries;  // one per line, exact text, empty ones kept
  bool hadByteOrderMark = false;
};

// Reads a keyword file: UTF-8, a byte-order mark honoured and not part of the
// first entry, lines ending in CR LF, LF or CR. Throws FileError when it cannot be read.
KeywordFile ReadKeywordFile(const std::string& path);

// Writes UTF-8, every entry followed by CR LF, a byte-order mark only when asked.
// Replaces the file whole. Throws FileError("Unable to create file ...").
void WriteKeywordFile(const std::string& path, const std::vector<std::string>& entries,
                      bool withByteOrderMark);

// ProgramDir + "key_ccpp.ini".
std::string KeywordFilePath();

// When KeywordFilePath() names a regular file, its entries replace the editor's
// completion items; otherwise nothing changes. Throws FileError when it exists
// but cannot be read.
void LoadKeywordList(EditorPort& editor);
