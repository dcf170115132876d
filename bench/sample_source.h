// The C++ source the benchmarks load: comments, preprocessor lines, keywords, numbers, strings.
#pragma once

#include <cstddef>
#include <string>

namespace bench {

// `lines` lines of an eight-line block, each followed by `lineEnd`. "total"
// stands on 4 lines of every 8, "Итого" on 1.
inline std::string SampleSource(long lines, const char* lineEnd = "\r\n") {
  static const char* const kBlock[] = {
      "#include <iostream>",
      "// Сумма чисел от 1 до n",
      "int Sum(int n) {",
      "  int total = 0;",
      "  for (int i = 1; i <= n; i++) total += i;  /* a < b && c > d */",
      "  std::cout << \"Итого: \" << total << '\\n';",
      "  return total;",
      "}",
  };
  std::string text;
  text.reserve(static_cast<std::size_t>(lines) * 40);
  for (long i = 0; i < lines; ++i) {
    text += kBlock[i % 8];
    text += lineEnd;
  }
  return text;
}

}  // namespace bench
