// Fuzz target: one line of compiler output read as a diagnostic, and the hint table matched on it.
#include "buildtools/compiler_hints.h"
#include "buildtools/diagnostics.h"
#include "tests/fuzz/fuzz_support.h"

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
  return 0;
}
