// Reading the start of a test file without reading the rest.
#include "testrun/test_preview.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "buildtools/source_encoding.h"
#include "platform/errors.h"
#include "testrun/fs_error_text.h"
#include "testrun/path_text.h"
#include "testrun/test_folder.h"

namespace testrun {
namespace fs = std::filesystem;
namespace {

// The length of `bytes` without a UTF-8 sequence cut off at its end.
std::size_t WholeCharacters(const std::string& bytes) {
  // Steps back over continuation bytes (10xxxxxx) to the lead byte and compares the length it
  // promises with the bytes present. For E2 82, `back` is 1 and 3 bytes are needed against 2
  // present, so both are dropped; E2 82 AC stays whole.
  std::size_t end = bytes.size();
  std::size_t back = 0;
  while (back < 4 && end > back &&
         (static_cast<unsigned char>(bytes[end - 1 - back]) & 0xC0) == 0x80) {
    ++back;
  }
  if (end > back) {
    const auto lead = static_cast<unsigned char>(bytes[end - 1 - back]);
    const std::size_t needed = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (lead >= 0xC0 && needed > back + 1) return end - 1 - back;
  }
  return end;
}

}  // namespace

FilePreview ReadPreview(const std::string& file, std::size_t limit) {
  FilePreview preview;
  const fs::path path = PathOf(file);
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) return preview;
  // Checked before opening, since opening a FIFO could block until something writes to it.
  if (!fs::is_regular_file(status)) {
    throw TestFileError(platform::OpenFileMessage(file, "это не обычный файл"));
  }
  preview.size = fs::file_size(path, ec);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw TestFileError(platform::OpenFileMessage(file, FsErrorText(ec)));
  std::string head(static_cast<std::size_t>(std::min<std::uint64_t>(preview.size, limit)), '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // Keeps just the bytes really read, in case the file became shorter after its size was taken.
  head.resize(static_cast<std::size_t>(in.gcount()));
  preview.complete = head.size() >= preview.size;
  if (!preview.complete) {
    const std::size_t lastLine = head.rfind('\n');
    // With a head of 100 bytes, the line cut is taken if it keeps at least 75; a long last line
    // would otherwise cost too much of the preview.
    if (lastLine != std::string::npos && lastLine + 1 >= head.size() - head.size() / 4) {
      head.resize(lastLine + 1);
    } else {
      // A sequence cut in half would make the head invalid UTF-8, and a UTF-8 file could then be
      // decoded as CP866.
      head.resize(WholeCharacters(head));
    }
  }
  preview.text = WithLfLineEnds(DecodeSourceFile(head).text);
  return preview;
}

std::string WithLfLineEnds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Skips a CR directly before LF, so "a\r\r\nb" becomes "a\r\nb": one CR goes, the other is
    // kept.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

}  // namespace testrun
