// Fuzz target: compiler message lines. Any line read as a diagnostic keeps its parts inside the
// line; a line built from a file, line, column, kind and text reads back as those parts.
#include <array>
#include <string>

#include "buildtools/compiler_hints.h"
#include "buildtools/diagnostics.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr std::array<const char*, 8> kKinds = {
    "error", "ошибка",    "warning",     "предупреждение",
    "note",  "замечание", "fatal error", "фатальная ошибка"};

// Pieces a file name or a message is built of: blanks, colons, parentheses,
// Cyrillic letters, drive letters, quotes and the words gcc uses.
constexpr std::array<const char*, 24> kPieces = {
    "a", "Z", "0", "7",      " ",    ":",   "(",   ")",     "/",        "\\",       ".",   "-",
    "@", "я", "Ё", "работы", "C:\\", "‘x’", "«y»", "error", ": error:", ": note: ", "cpp", "\t"};

// The bytes of the input, taken one at a time; zeros when it is used up.
struct Bytes {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  unsigned Next() { return at < size ? data[at++] : 0u; }
};

std::string Build(Bytes& in, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += kPieces[in.Next() % kPieces.size()];
  return out;
}

// The line a compiler would print for these parts, and the check that it reads back.
void CheckRoundTrip(Bytes& in) {
  std::string file = Build(in, 1 + in.Next() % 12);
  // A name never holds a place of its own (":7"), which would make the line ambiguous.
  for (std::size_t i = 0; i + 1 < file.size(); ++i) {
    if (file[i] == ':' && file[i + 1] >= '0' && file[i + 1] <= '9') file[i + 1] = 'd';
  }
  if (file.front() == ' ') file.front() = '_';  // a leading blank marks a quoted source line
  const int line = 1 + static_cast<int>(in.Next() * 257 + in.Next()) % 99999;
  const int column = static_cast<int>(in.Next() % 200);
  const unsigned kindIndex = in.Next() % kKinds.size();
  std::string text = Build(in, in.Next() % 16);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.erase(0, 1);
  while (!text.empty() && text.back() == ' ') text.pop_back();

  std::string composed = file + ":" + std::to_string(line);
  if (column > 0) composed += ":" + std::to_string(column);
  composed += std::string(": ") + kKinds[kindIndex] + ": " + text;

  const buildtools::Diagnostic d = buildtools::ParseDiagnostic(composed);
  FUZZ_CHECK(d.file == file);
  FUZZ_CHECK(d.line == line);
  FUZZ_CHECK(d.column == column);
  FUZZ_CHECK(d.text == text);
  FUZZ_CHECK(d.fatal == (kindIndex >= 6));
  const buildtools::DiagnosticKind kind = kindIndex >= 6  ? buildtools::DiagnosticKind::Error
                                          : kindIndex < 2 ? buildtools::DiagnosticKind::Error
                                          : kindIndex < 4 ? buildtools::DiagnosticKind::Warning
                                                          : buildtools::DiagnosticKind::Note;
  FUZZ_CHECK(d.kind == kind);
  // The reader of a tool's output takes the same line the same way.
  buildtools::MessageReader reader;
  const buildtools::MessageReader::Line read = reader.Take(composed);
  FUZZ_CHECK(read.text == composed);
  FUZZ_CHECK(read.diagnostic == d);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line = AsText(data, size);
  const buildtools::Diagnostic d = buildtools::ParseDiagnostic(line);
  FUZZ_CHECK(d.line >= 0 && d.column >= 0);
  // A place is a line of a file; a column never comes without its line.
  FUZZ_CHECK(d.column == 0 || d.line > 0);
  FUZZ_CHECK(d.kind != buildtools::DiagnosticKind::None || d.line == 0);
  // What the parser took from the line is part of it.
  FUZZ_CHECK(d.file.size() <= line.size() && d.text.size() <= line.size());
  static const buildtools::HintTable table =
      buildtools::HintTable::Parse(buildtools::BuiltInHintText());
  (void)table.Find(d.text);
  (void)buildtools::NormalizeQuotes(line);
  // The table's own parser takes any text as rules.
  const buildtools::HintTable own = buildtools::HintTable::Parse(line);
  for (const auto& rule : own.Rules()) FUZZ_CHECK(rule.pattern.find('\n') == std::string::npos);

  Bytes in{data, size};
  CheckRoundTrip(in);
  return 0;
}
