// Finding the characters of a UTF-8 text that CP866 cannot store, and telling the user about them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// True when EncodeCp866 keeps every character of `utf8` (nothing becomes the substitute).
bool FitsCp866(std::string_view utf8);

// The characters of `utf8` that CP866 lacks, each once, in the order they first
// appear. A byte that is not part of well-formed UTF-8 is given as U+FFFD.
std::vector<std::string> CharactersOutsideCp866(std::string_view utf8);

// One line (counted from 1, lines split at CR LF, LF or CR) with the characters
// CP866 lacks on it.
struct Cp866LineLoss {
  std::size_t line = 0;
  std::vector<std::string> characters;
};
std::vector<Cp866LineLoss> LinesOutsideCp866(std::string_view utf8);

// The question shown before such a text is saved: which characters, on which
// lines (the first ten lines named, the rest counted), and that they become "?".
std::string Cp866LossQuestion(const std::vector<Cp866LineLoss>& losses);
