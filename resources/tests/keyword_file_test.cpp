// The keyword list shipped beside the program: its form, its content and its copy in the build.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

std::vector<std::string> Entries(const std::string& bytes) {
  std::vector<std::string> entries;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    entries.push_back(bytes.substr(start, end - start));
  }
  return entries;
}

TEST(KeywordFile, UtfEightWithCrLfAfterEveryEntry) {
  const std::string bytes = testsupport::ReadBytes(VELMOR_KEYWORD_SOURCE);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF") << "byte-order mark";
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << "last entry without CR LF";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const bool pairedCr = bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n';
    const bool pairedLf = bytes[i] == '\n' && i > 0 && bytes[i - 1] == '\r';
    if (bytes[i] == '\r' || bytes[i] == '\n') {
      EXPECT_TRUE(pairedCr || pairedLf) << "lone line break at offset " << i;
    }
  }
  std::set<std::string> seen;
  for (const std::string& entry : Entries(bytes)) {
    EXPECT_FALSE(entry.empty()) << "empty entry";
    EXPECT_EQ(entry.find_first_of(" \t"), std::string::npos) << "blank in '" << entry << "'";
    EXPECT_TRUE(seen.insert(entry).second) << "repeated entry '" << entry << "'";
  }
}

TEST(KeywordFile, OffersWhatPupilsTypeMost) {
  const std::vector<std::string> entries = Entries(testsupport::ReadBytes(VELMOR_KEYWORD_SOURCE));
  const std::set<std::string> have(entries.begin(), entries.end());
  for (const char* word :
       {"cout",     "cin",     "endl",  "printf",    "scanf", "main",      "include",
        "iostream", "stdio.h", "using", "namespace", "std",   "setlocale", "return",
        "int",      "double",  "char",  "void",      "for",   "while",     "if",
        "else",     "struct",  "class", "const"}) {
    EXPECT_EQ(have.count(word), 1u) << word;
  }
}

// Only its presence: the program's keyword window may have rewritten the copy since, and the build
// copies the list again only when the shipped one changes.
TEST(KeywordFile, BuildPutsItBesideTheProgram) {
  EXPECT_TRUE(std::filesystem::is_regular_file(VELMOR_KEYWORD_COPY)) << VELMOR_KEYWORD_COPY;
}

}  // namespace
