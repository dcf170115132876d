// The beginning of a test file as the panel shows it: a bounded read, so that a large test never
// holds up the window.
#pragma once

#include <cstdint>
#include <string>

// What the panel shows of one test file.
struct TestPreview {
  std::string text;        // UTF-8 with LF line ends, decoded as a source file is
  std::uint64_t size = 0;  // the file's size in bytes
  bool complete = true;    // `text` is the whole file
  bool missing = false;    // there is no such file (a test without its answer)
};

// The bytes read for a preview: enough for any hand-made test, little enough to show at once.
inline constexpr std::uint64_t kPreviewBytes = 64 * 1024;

// Reads at most `limit` bytes of `file` (more only to finish a line of UTF-8,
// never past a line end beyond it): a longer file gives its first lines. An empty
// name or a missing file gives an empty, missing preview. A name that is not a
// regular file (a folder, a FIFO, a device) is refused before it is opened.
// Throws platform::FileError with a Russian message when the file cannot be read.
TestPreview ReadTestPreview(const std::string& file, std::uint64_t limit = kPreviewBytes);

// "64 КБ", "2,0 МБ": a size as the panel writes it.
std::string SizeText(std::uint64_t bytes);

// The lines of `file` from line `firstLine` (counted from 0) on, at most `limit`
// bytes of them, whole lines, decoded as ReadTestPreview decodes; `complete` says
// that nothing follows. The file is read as a stream: a large one is never held
// whole. Errors as ReadTestPreview.
TestPreview ReadTestRegion(const std::string& file, std::uint64_t firstLine,
                           std::uint64_t limit = kPreviewBytes);

// Throws platform::FileError (a Russian reason) unless `file` may be written as a test's file:
// missing, or a regular file that is no symbolic link. A link would carry the text to the file
// it points to, anywhere on the disk, and a FIFO or a folder is no test's file.
void CheckTestFileWritable(const std::string& file);
