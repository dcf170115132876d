// Telling a UTF-8 source file from a CP866 one, and decoding either to the editor's UTF-8.
#pragma once

#include <string>
#include <string_view>

enum class SourceEncoding { Cp866, Utf8 };

// UTF-8 when the bytes are well-formed UTF-8 and either begin with the UTF-8
// byte-order mark or hold non-ASCII characters that all lie where a UTF-8 source
// plausibly has them (Latin letters with accents, Greek, Cyrillic, punctuation,
// currency, arrows, mathematical and box-drawing symbols, emoji). CP866 otherwise:
// Russian text in CP866 is almost never well-formed UTF-8, and where it is, it
// spells characters of scripts no pupil's source uses (CP866 "уже" reads as a CJK
// ideograph). Pure ASCII is CP866, which it is as well.
SourceEncoding DetectSourceEncoding(std::string_view bytes);

struct DecodedSource {
  std::string text;  // UTF-8, without a byte-order mark
  SourceEncoding encoding = SourceEncoding::Cp866;
};

// The file's bytes as the editor's text, decoded by what DetectSourceEncoding finds.
DecodedSource DecodeSourceFile(std::string_view bytes);
