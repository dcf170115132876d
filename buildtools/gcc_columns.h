// gcc's column numbers turned into the editor's character columns, for CP866 and UTF-8 sources.
#pragma once

#include <string_view>

#include "buildtools/source_encoding.h"

namespace buildtools {

// How a compiler counts the columns of its messages. gcc before 11 counts the
// bytes of the line; gcc 11 and later count display columns: the line is read
// as UTF-8 whatever its real encoding (a byte that starts no well-formed
// sequence is one column), a character counts its display width (0 for
// combining marks, 2 for East Asian wide ones) and a tab advances to the next
// multiple of the tab stop.
enum class ColumnUnit { Byte, Display };

struct ColumnRule {
  ColumnUnit unit = ColumnUnit::Display;
  int tabStop = 8;
};

// The rule of a gcc of this major version (11 and later: display columns).
ColumnRule ColumnRuleOfVersion(int majorVersion);

// The major version in the first line of `gcc -dumpversion` ("12", "8.1.0",
// "4.9.2"); 0 when there is none.
int MajorVersionOf(std::string_view dumpVersion);

// The width gcc gives one character (U+0000..U+7FFFFFFF) in display columns.
int GccCharWidth(char32_t c);

// The byte offset in the line's bytes, as the compiler read them, where gcc's
// column (from 1) starts. Past the end gives the line's length.
std::size_t ByteOfGccColumn(std::string_view fileLine, int column, ColumnRule rule);

// False when every rule gives the same columns on this line (ASCII without tabs).
bool ColumnsDependOnRule(std::string_view line);

// The editor's character column (from 1) of gcc's column (from 1) on a line the
// editor holds as UTF-8 and the file holds in `encoding`; 0 stays 0. A column
// past the end gives the column just after the line's last character.
int EditorColumnOf(std::string_view editorLine, int column, SourceEncoding encoding,
                   ColumnRule rule);

}  // namespace buildtools
