// Natural order of names and the case-folded key of a name.
#include "testrun/natural_order.h"

namespace testrun {
namespace {

// Orders two names in up to three stages: a walk over both at once that takes runs of digits by
// value, then the first difference in leading zeros, then plain bytes. A later stage decides only
// when the ones before it tie, so two names come out level only when they are identical.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// -1, 0 or 1 as `a` is before, level with or after `b`, ignoring case and leading zeros.
int CompareLoosely(std::string_view a, std::string_view b, int& zerosTie) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      const std::size_t si = i, sj = j;
      while (i < a.size() && IsDigit(a[i])) ++i;
      while (j < b.size() && IsDigit(b[j])) ++j;
      std::string_view x = a.substr(si, i - si), y = b.substr(sj, j - sj);
      const std::size_t xLength = x.size(), yLength = y.size();
      while (x.size() > 1 && x[0] == '0') x.remove_prefix(1);
      while (y.size() > 1 && y[0] == '0') y.remove_prefix(1);
      // With the zeros stripped, the longer run is the larger number, so nothing is converted and
      // a run of any length cannot overflow.
      if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
      if (x != y) return x < y ? -1 : 1;
      // Kept aside and not returned, since a later difference outweighs it: "01b" still comes
      // after "1a".
      if (zerosTie == 0 && xLength != yLength) zerosTie = xLength < yLength ? -1 : 1;
      continue;
    }
    const auto ca = static_cast<unsigned char>(Lower(a[i]));
    const auto cb = static_cast<unsigned char>(Lower(b[j]));
    if (ca != cb) return ca < cb ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

}  // namespace

bool NaturalLess(std::string_view a, std::string_view b) {
  int zerosTie = 0;
  if (const int order = CompareLoosely(a, b, zerosTie); order != 0) return order < 0;
  if (zerosTie != 0) return zerosTie < 0;
  return a < b;
}

std::string FoldCase(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = Lower(c);
  return folded;
}

}  // namespace testrun
