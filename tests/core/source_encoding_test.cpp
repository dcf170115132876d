// Telling UTF-8 source files from CP866 ones: real files of both kinds and short ones that could be
// either.
#include "buildtools/source_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buildtools/cp866.h"
#include "tests/support/test_support.h"

namespace {

using testsupport::DataDir;
using testsupport::ReadBytes;

constexpr auto kCp866 = SourceEncoding::Cp866;
constexpr auto kUtf8 = SourceEncoding::Utf8;

struct Case {
  const char* what;
  std::string bytes;
  SourceEncoding encoding;
  std::string text;  // what the editor shows
};

// The CP866 bytes of a text written here in UTF-8.
std::string Cp866(const std::string& utf8) { return EncodeCp866(utf8); }

TEST(SourceEncoding, TableOfFiles) {
  const std::string pupil = ReadBytes(DataDir() / "core/pupil866.cpp");
  const std::string hello = ReadBytes(DataDir() / "gui/hello866.cpp");
  const std::string teacher = ReadBytes(DataDir() / "core/teacher_utf8.c");
  const std::vector<Case> cases = {
      // Real files.
      {"pupil's CP866 program with a frame", pupil, kCp866, DecodeCp866(pupil)},
      {"CP866 hello", hello, kCp866, DecodeCp866(hello)},
      {"teacher's UTF-8 file", teacher, kUtf8, teacher},
      {"UTF-8 with BOM", "\xEF\xBB\xBFint x; // Привет\r\n", kUtf8, "int x; // Привет\r\n"},
      {"BOM and ASCII only", "\xEF\xBB\xBFint x;\r\n", kUtf8, "int x;\r\n"},
      {"BOM alone", "\xEF\xBB\xBF", kUtf8, ""},
      {"BOM, then bytes no UTF-8 has", "\xEF\xBB\xBF\x8F\xE0\xA8", kCp866, "я╗┐При"},
      {"empty", "", kCp866, ""},
      {"ASCII", "int main() {}\r\n", kCp866, "int main() {}\r\n"},
      // Short UTF-8 texts.
      {"UTF-8 word", "Привет", kUtf8, "Привет"},
      {"UTF-8 ё", "ё", kUtf8, "ё"},
      {"UTF-8 accent", "é", kUtf8, "é"},
      {"UTF-8 euro", "5 €", kUtf8, "5 €"},
      {"UTF-8 pi", "π", kUtf8, "π"},
      {"UTF-8 emoji", "// 😀", kUtf8, "// 😀"},
      {"UTF-8 sign №", "№1", kUtf8, "№1"},
      // Short CP866 texts, some of them well-formed UTF-8 of scripts no source uses.
      {"CP866 word", Cp866("привет"), kCp866, "привет"},
      {"CP866 capitals", Cp866("ВСЁ"), kCp866, "ВСЁ"},
      {"CP866 уже (a CJK ideograph in UTF-8)", Cp866("уже"), kCp866, "уже"},
      {"CP866 рад (Samaritan in UTF-8)", Cp866("рад"), kCp866, "рад"},
      {"CP866 сон (Sundanese in UTF-8)", Cp866("сон"), kCp866, "сон"},
      {"CP866 яблоко (private use in UTF-8)", Cp866("яблоко"), kCp866, "яблоко"},
      {"CP866 ёлка (an unassigned plane in UTF-8)", Cp866("ёлка"), kCp866, "ёлка"},
      {"CP866 та", Cp866("та"), kCp866, "та"},
      {"CP866 Ёж", Cp866("Ёж"), kCp866, "Ёж"},
      {"CP866 №1", Cp866("№1"), kCp866, "№1"},
      {"CP866 frame", Cp866("╔═╗\r\n╚═╝"), kCp866, "╔═╗\r\n╚═╝"},
      // The two readings name plausible characters alike: UTF-8 wins. A CP866 source
      // holding these exact pairs is not to be expected.
      {"CP866 ╨Я is UTF-8 П", Cp866("╨Я"), kUtf8, "П"},
      {"CP866 тАЬ is UTF-8 “", Cp866("тАЬ"), kUtf8, "“"},
      // Malformed UTF-8 of every kind is CP866.
      {"overlong", "\xC0\xAF", kCp866, "└п"},
      {"surrogate", "\xED\xA0\x80", kCp866, "эаА"},
      {"cut short", "Пр\xD0", kCp866, DecodeCp866("Пр\xD0")},
      {"past U+10FFFF", "\xF4\x90\x80\x80", kCp866, DecodeCp866("\xF4\x90\x80\x80")},
      {"C1 control", "\xC2\x85", kCp866, "┬Е"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DetectSourceEncoding(c.bytes), c.encoding);
    const DecodedSource decoded = DecodeSourceFile(c.bytes);
    EXPECT_EQ(decoded.encoding, c.encoding);
    EXPECT_EQ(decoded.text, c.text);
  }
}

TEST(SourceEncoding, LongAsciiRunsAroundOneCharacter) {
  const std::string ascii(1000, 'a');
  EXPECT_EQ(DetectSourceEncoding(ascii + "é" + ascii), kUtf8);
  EXPECT_EQ(DetectSourceEncoding(ascii + Cp866("я") + ascii), kCp866);
  EXPECT_EQ(DetectSourceEncoding(ascii + "é" + ascii + "\xFF"), kCp866);
  EXPECT_EQ(DetectSourceEncoding(ascii + ascii), kCp866);
}

}  // namespace
