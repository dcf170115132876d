// The first part of a test file, for showing a large test at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace testrun {

// About as much as the panel shows before "показать всё".
inline constexpr std::size_t kPreviewBytes = 64 * 1024;

struct FilePreview {
  std::string text;        // UTF-8 (decoded as Read decodes), CR LF read as LF
  std::uint64_t size = 0;  // the whole file's bytes
  bool complete = true;    // the text is the whole file
};

// Reads at most about `limit` bytes from the start of the file (cut after the
// last whole line when one ends in the last quarter, else after the last whole
// character) and tells the file's size. A missing file is an empty one; a FIFO
// or a device is not opened (TestFileError), a link is read through.
FilePreview ReadPreview(const std::string& file, std::size_t limit = kPreviewBytes);

// The text with each CR LF made LF, as the panel's editors hold a test's text (a lone CR stays).
std::string WithLfLineEnds(const std::string& text);

}  // namespace testrun
