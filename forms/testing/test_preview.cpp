// Reading the first part of a test file and decoding it as the editor decodes a source.
#include "forms/testing/test_preview.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "buildtools/source_encoding.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "testrun/path_text.h"
#include "testrun/test_preview.h"


// Reads a bounded part of a test file for display, checks whether such a file may be written, and
// words its size. ReadTestPreview probes the name first, then reads the file whole when it fits
// the limit, or else its beginning cut to whole lines. ReadTestRegion reuses those checks before
// it streams from a later line. Both decode the bytes as a source file and turn line ends into LF.
TestPreview ReadTestPreview(const std::string& file, std::uint64_t limit) {
  TestPreview preview;
  if (file.empty()) {
    preview.missing = true;
    return preview;
  }
  const platform::FileProbe probe = platform::ProbeFile(file);
  switch (probe.kind) {
    case platform::FileProbe::Kind::Missing:
      preview.missing = true;
      return preview;
    case platform::FileProbe::Kind::Directory:
      throw platform::FileError("Не удалось открыть файл " + file + ": это папка, а не файл");
    case platform::FileProbe::Kind::Other:
      // A FIFO would wait for a writer for ever.
      throw platform::FileError("Не удалось открыть файл " + file +
                                ": это не обычный файл (канал или устройство)");
    case platform::FileProbe::Kind::Regular:
      break;
  }
  // The size of the whole file, even when only its beginning is read below.
  preview.size = probe.size;
  if (probe.size <= limit) {
    preview.text = testrun::WithLfLineEnds(DecodeSourceFile(platform::ReadWholeFile(file)).text);
    return preview;
  }
  std::ifstream in(testrun::PathOf(file), std::ios::binary);
  std::string bytes(static_cast<std::size_t>(limit), '\0');
  // A file that has become shorter than the limit since the probe also ends here, as the read must
  // fill the buffer.
  if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
    throw platform::FileError("Не удалось открыть файл " + file);
  }
  // Whole lines only: a cut UTF-8 letter would make the text read as CP866.
  const std::size_t lastLine = bytes.rfind('\n');
  if (lastLine != std::string::npos) {
    bytes.resize(lastLine + 1);
  } else {
    // With no line end to cut at, the last letter goes whole, even a complete one: for D0 9F the
    // loop drops 9F and the line after it drops D0. A last ASCII byte stays.
    while (!bytes.empty() && (static_cast<unsigned char>(bytes.back()) & 0xC0) == 0x80)
      bytes.pop_back();
    if (!bytes.empty() && static_cast<unsigned char>(bytes.back()) >= 0xC0) bytes.pop_back();
  }
  preview.text = testrun::WithLfLineEnds(DecodeSourceFile(bytes).text);
  preview.complete = false;
  return preview;
}

TestPreview ReadTestRegion(const std::string& file, std::uint64_t firstLine, std::uint64_t limit) {
  if (firstLine == 0) return ReadTestPreview(file, limit);
  TestPreview region = ReadTestPreview(file, 0);  // the checks on the name, nothing read
  if (region.missing) return region;
  std::ifstream in(testrun::PathOf(file), std::ios::binary);
  if (!in) throw platform::FileError("Не удалось открыть файл " + file);
  std::string buffer(64 * 1024, '\0');
  std::uint64_t line = 0;
  std::string bytes;
  // Past the lines before the region, a buffer at a time.
  while (line < firstLine && in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const std::size_t got = static_cast<std::size_t>(in.gcount());
    for (std::size_t i = 0; i < got; ++i) {
      // The counter grows only at a line end. For firstLine 2 the second one stops the scan, and
      // what follows it in the buffer starts the region. A file with fewer lines leaves the region
      // empty.
      if (buffer[i] != '\n' || ++line < firstLine) continue;
      bytes.assign(buffer, i + 1, got - i - 1);
      break;
    }
  }
  while (bytes.size() < limit && in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    bytes.append(buffer, 0, static_cast<std::size_t>(in.gcount()));
  }
  region.complete = bytes.size() <= limit && !in;
  // The last read may pass the limit by less than one buffer; the surplus goes, back to the last
  // line end if there is one.
  if (bytes.size() > limit) {
    bytes.resize(static_cast<std::size_t>(limit));
    const std::size_t lastLine = bytes.rfind('\n');
    if (lastLine != std::string::npos) bytes.resize(lastLine + 1);
  }
  region.text = testrun::WithLfLineEnds(DecodeSourceFile(bytes).text);
  return region;
}

void CheckTestFileWritable(const std::string& file) {
  std::error_code ec;
  // symlink_status looks at the link itself, so even a link to a missing file is refused. A
  // missing name passes both tests.
  const std::filesystem::file_status status =
      std::filesystem::symlink_status(testrun::PathOf(file), ec);
  if (std::filesystem::is_symlink(status)) {
    throw platform::FileError("файл " + testrun::Utf8Of(testrun::PathOf(file).filename()) +
                              " — ссылка на другой файл, Velmor её не меняет");
  }
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    throw platform::FileError("под именем " + testrun::Utf8Of(testrun::PathOf(file).filename()) +
                              " лежит не обычный файл (папка, канал или устройство)");
  }
}

std::string SizeText(std::uint64_t bytes) {
  constexpr std::uint64_t kKb = 1024;
  constexpr std::uint64_t kMb = kKb * kKb;
  if (bytes < kKb) return std::to_string(bytes) + " байт";
  if (bytes < kMb) return std::to_string(bytes / kKb) + " КБ";
  // Rounded to the nearest tenth in whole numbers: 1650000 bytes give 16, written "1,6 МБ".
  // Kilobytes above are rounded down instead.
  const std::uint64_t tenths = (bytes * 10 + kMb / 2) / kMb;
  return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " МБ";
}
