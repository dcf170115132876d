// How an existing test file is written (code page, line ends), so that an edit keeps it so.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "buildtools/cp866_check.h"
#include "buildtools/source_encoding.h"

namespace testrun {

struct TestFileStyle {
  SourceEncoding encoding = SourceEncoding::Cp866;
  bool byteOrderMark = false;    // UTF-8 only
  std::string lineEnd = "\r\n";  // the file's first line end
  bool finalLineEnd = true;      // a text without one gets one
  bool operator==(const TestFileStyle&) const = default;
};

// The style of a file's bytes: UTF-8 or CP866 as a source file is told, the
// line end its first line has. An empty file (or none) has the style of a new
// test file: CP866, CR LF after every line.
TestFileStyle StyleOf(std::string_view bytes);

// The editor's text (UTF-8, LF) in the style: each LF becomes the style's
// line end. The text's own last line end is kept as it is, and added only when
// the style's file ended in one. CP866 gets "?" for what it lacks.
std::string EncodeInStyle(std::string_view text, const TestFileStyle& style);

// The text's characters that would become "?" in the style, by line; none for UTF-8.
std::vector<Cp866LineLoss> LossesInStyle(std::string_view text, const TestFileStyle& style);

}  // namespace testrun
