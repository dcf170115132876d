// Fuzz target: a tool's output as the build reads it: split into bounded lines, decoded piece by
// piece into UTF-8, read as messages.
#include <string>
#include <vector>

#include "buildtools/build_log.h"
#include "buildtools/diagnostics.h"
#include "buildtools/gcc_columns.h"
#include "platform/tool_text.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// The bytes below 0x80, in order: decoding never adds, drops or moves them.
std::string AsciiOf(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (static_cast<unsigned char>(c) < 0x80) out += c;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = AsText(data, size);
  for (const auto kind : {platform::ToolTextKind::Name, platform::ToolTextKind::Source}) {
    const std::string text = platform::DecodeToolPiece(bytes, kind);
    FUZZ_CHECK(platform::IsValidUtf8(text));
    FUZZ_CHECK(AsciiOf(text) == AsciiOf(bytes));
    // Decoded text decodes to itself: every run it holds is plausible UTF-8.
    FUZZ_CHECK(platform::DecodeToolPiece(text, kind) == text);
  }

  // Any column of gcc on the decoded line lands inside it, or just past its end.
  {
    const std::string line = platform::DecodeToolPiece(bytes, platform::ToolTextKind::Source);
    int characters = 0;
    for (char c : line) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    const int column = 1 + (size > 1 ? data[1] * 3 : 0);  // 0, "no column", stays 0
    for (const auto encoding : {SourceEncoding::Cp866, SourceEncoding::Utf8}) {
      for (const auto unit : {buildtools::ColumnUnit::Byte, buildtools::ColumnUnit::Display}) {
        const int at = buildtools::EditorColumnOf(line, column, encoding, {unit, 8});
        FUZZ_CHECK(at >= 1 && at <= characters + 1);
      }
    }
    FUZZ_CHECK(buildtools::ByteOfGccColumn(bytes, column, {buildtools::ColumnUnit::Display, 8}) <=
               bytes.size());
  }

  // Split in chunks whose sizes the input's first byte chooses: every line is
  // bounded, and the kept and the dropped bytes add up to the input.
  const std::size_t chunk = 1 + (size > 0 ? data[0] % 97 : 0);
  buildtools::LineSplitter splitter;
  buildtools::MessageReader reader;
  std::size_t accounted = 0;
  std::size_t lines = 0;
  auto sink = [&](std::string_view line, std::size_t dropped) {
    FUZZ_CHECK(line.size() <= buildtools::LineSplitter::kMaxLine);
    accounted += line.size() + dropped;
    ++lines;
    const buildtools::MessageReader::Line read = reader.Take(line);
    FUZZ_CHECK(platform::IsValidUtf8(read.text));
    FUZZ_CHECK(read.text.find('\x1B') == std::string::npos);
  };
  for (std::size_t at = 0; at < size; at += chunk) splitter.Feed(bytes.substr(at, chunk), sink);
  splitter.Finish(sink);
  std::size_t newlines = 0;
  std::size_t carriageReturns =
      0;  // a CR right before LF, or at the very end, is no part of a line
  for (std::size_t i = 0; i < size; ++i) {
    if (bytes[i] == '\n') ++newlines;
    if (bytes[i] == '\r' && (i + 1 == size || bytes[i + 1] == '\n')) ++carriageReturns;
  }
  FUZZ_CHECK(accounted + newlines + carriageReturns == size);
  FUZZ_CHECK(lines >= newlines);
  return 0;
}
