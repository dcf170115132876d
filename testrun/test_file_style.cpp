// Telling a test file's code page and line ends, and writing a text in them.
#include "testrun/test_file_style.h"

#include "buildtools/cp866.h"

namespace testrun {

// Takes a file's code page and line ends from its bytes and writes edited text back in them. The
// text is put together in UTF-8, line ends included, and turned into CP866 only as the last step.
TestFileStyle StyleOf(std::string_view bytes) {
  TestFileStyle style;
  if (bytes.empty()) return style;
  style.encoding = DetectSourceEncoding(bytes);
  style.byteOrderMark = style.encoding == SourceEncoding::Utf8 && bytes.starts_with("\xEF\xBB\xBF");
  const std::size_t lf = bytes.find('\n');
  if (lf != std::string_view::npos) style.lineEnd = lf > 0 && bytes[lf - 1] == '\r' ? "\r\n" : "\n";
  style.finalLineEnd = bytes.back() == '\n';
  return style;
}

std::string EncodeInStyle(std::string_view text, const TestFileStyle& style) {
  std::string lines;
  lines.reserve(text.size() + text.size() / 16 + 4);
  if (style.byteOrderMark) lines += "\xEF\xBB\xBF";
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const bool ended = end != std::string_view::npos;
    if (!ended) end = text.size();
    std::size_t lineEnd = end;
    // A CR already there is dropped, so "a\r\n" does not end in two CRs.
    if (lineEnd > start && text[lineEnd - 1] == '\r') --lineEnd;
    lines.append(text, start, lineEnd - start);
    // Only the last line can lack its LF. An empty text gets no line end, as the loop never runs.
    if (ended || style.finalLineEnd) lines += style.lineEnd;
    start = end + 1;
  }
  if (style.encoding == SourceEncoding::Utf8) return lines;
  return EncodeCp866(lines);
}

std::vector<Cp866LineLoss> LossesInStyle(std::string_view text, const TestFileStyle& style) {
  if (style.encoding == SourceEncoding::Utf8) return {};
  return LinesOutsideCp866(text);
}

}  // namespace testrun
