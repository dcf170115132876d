// The two files beside the program: gcc.ini (compiler location) and key_ccpp.ini (keywords).
#pragma once

#include <string>
#include <vector>

class EditorPort;

// Beside the program means ProgramDir; where that folder cannot be written, the
// user's own copy is read when present and written always (app/settings_places.h).

// When ProgramDir + "gcc.ini" (or the user's copy) exists, reads CompilerDir (System/DirGCC, default
// empty) and CompilerMode (System/activ_compil, default 1) through SettingsIni,
// which is released afterwards also on failure. A missing file changes nothing.
void LoadCompilerSettings();

// Writes System/DirGCC then System/activ_compil to the directory of ExePath +
// PathDelim + "gcc.ini", keeping the rest of the file, each write saved at once,
// through SettingsIni, which is released afterwards also on failure. Throws
// FileError; a directory text with a line break is refused (std::invalid_argument).
// Returns the file written.
std::string SaveCompilerSettings(const std::string& dirGcc, long long mode);

// The file that SaveCompilerSettings would write now.
std::string CompilerSettingsSavePath();

struct KeywordFile {
  std::vector<std::string> entries;  // one per line, exact text, empty ones kept
  bool hadByteOrderMark = false;
};

// Reads a keyword file: UTF-8, a byte-order mark honoured and not part of the
// first entry (a UTF-16 LE or BE mark converts the text from UTF-16; without a
// mark the bytes are kept as they are), lines ending in CR LF, LF or CR, a break
// after the last line adding no entry. Throws FileError when it cannot be read
// or is larger than platform::kMaxSettingsBytes.
KeywordFile ReadKeywordFile(const std::string& path);

// Writes UTF-8, every entry followed by CR LF, a UTF-8 byte-order mark only when
// asked. Replaces the file whole (the safe write of platform/files.h).
// Throws FileError("Не удалось создать файл ...").
void WriteKeywordFile(const std::string& path, const std::vector<std::string>& entries,
                      bool withByteOrderMark);

// ProgramDir + "key_ccpp.ini", or the user's copy where that folder is read-only.
std::string KeywordFilePath();

// Writes the keyword list (WriteKeywordFile) to ProgramDir + "key_ccpp.ini", or to
// the user's copy where that folder is read-only; returns the file written.
std::string SaveKeywordList(const std::vector<std::string>& entries, bool withByteOrderMark);

// When KeywordFilePath() names a regular file, its entries replace the editor's
// completion items; otherwise nothing changes. Throws FileError when it exists
// but cannot be read.
void LoadKeywordList(EditorPort& editor);
