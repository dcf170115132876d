// Comparing a program's output with the expected output: the modes and where they first differ.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace testrun {

enum class CompareMode {
  Lines,    // lines without trailing blanks, trailing empty lines ignored
  Exact,    // every character, CR LF and LF alike
  Words,    // words separated by any white space ("по словам")
  Numbers,  // words, and two numbers equal as NumbersMatch says
};

struct CompareOptions {
  CompareMode mode = CompareMode::Lines;
  // For numbers with a point or an exponent (see NumbersMatch).
  double tolerance = 1e-6;
  bool operator==(const CompareOptions&) const = default;
};

// Where two outputs first differ. Line numbers count from 1; in the word modes
// the lines are those that hold the first differing word on each side. A side
// that has ended there has its `...Ended` flag set and an empty line.
struct Difference {
  bool equal = true;
  std::size_t expectedLineNumber = 0;
  std::size_t actualLineNumber = 0;
  std::string expectedLine;  // as shown: control characters replaced, cut to kShownLineChars
  std::string actualLine;
  bool expectedEnded = false;
  bool actualEnded = false;
};

inline constexpr std::size_t kShownLineChars = 200;

// How the compared bytes are written; white space and digits are the same in both.
enum class TextBytes { Utf8, Cp866 };

// Lines end in LF or CR LF. Linear in the texts' length. `bytes` only says how
// the differing lines are decoded for showing (the result is UTF-8).
Difference CompareTexts(std::string_view expected, std::string_view actual,
                        const CompareOptions& options, TextBytes bytes = TextBytes::Utf8);

// Compares an expected-output file (UTF-8 when it reads as UTF-8, else CP866,
// as a source file is told) with a program's output in CP866, converting only
// when the expected file is UTF-8.
Difference CompareOutput(std::string_view expectedFile, std::string_view outputCp866,
                         const CompareOptions& options);

// Two words as "числа" compares them. Integers (an optional sign and digits)
// must be equal exactly, of any length ("007" and "7", "-0" and "0" are equal).
// Where either has a point or an exponent both are read as floating-point
// numbers and are equal when |actual - expected| <= tolerance or actual lies
// within expected * (1 ± tolerance). A word that is not a number in that form
// ("nan", "0x1F", "5x") never matches here: it must be the same text.
bool NumbersMatch(std::string_view expected, std::string_view actual, double tolerance);

// What "числа" does, in a sentence for the tab's tooltip.
inline constexpr std::string_view kNumbersModeHelp =
    "Слова сравниваются как текст, числа — по значению: целые должны совпасть точно, "
    "а числа с точкой или порядком (1.5, 2e-3) — с допуском, абсолютным или "
    "относительным.";

// The same, the expected output read from its file a block at a time: only the
// current line (and a block after it) is ever held, never the whole file. The
// code page is told from the file's start. Throws platform::FileError when the
// file cannot be read.
Difference CompareOutputFile(const std::string& expectedFile, std::string_view outputCp866,
                             const CompareOptions& options);

// The mode's name in tests.ini and back; an unknown name gives Lines.
std::string_view ModeName(CompareMode mode);
CompareMode ModeFromName(std::string_view name);

// The mode as the panel names it: "строки", "точно", "по словам", "числа".
std::string_view ModeTitle(CompareMode mode);

}  // namespace testrun
