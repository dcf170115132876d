// Which completion entries a typed word selects.
#include "editor/completion_filter.h"

// Selects entries by a byte-wise prefix test, so "fo" keeps "foo" and "for" but not "Foo" or "f",
// and tells which bytes belong to such a word.
std::vector<std::string> MatchingEntries(const std::vector<std::string>& entries,
                                         std::string_view word) {
  std::vector<std::string> matches;
  for (const std::string& entry : entries) {
    if (std::string_view(entry).starts_with(word)) matches.push_back(entry);
  }
  return matches;
}

bool IsCompletionWordByte(unsigned char byte) {
  return byte >= 0x80 || byte == '_' || (byte >= '0' && byte <= '9') ||
         (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}
