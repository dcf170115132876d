// A badly indented school program of any length, for the formatting benchmarks.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// A school program of about `lines` lines, indented every which way, with Cyrillic text.
std::string BadlyIndented(int lines) {
  static const char* const kPiece =
      "int f%d(int n){\n"
      "// сумма чисел от 1 до n\n"
      "\tint s=0;\n"
      "      for(int i=1;i<=n;i++){\n"
      "if(i%%2==0){\n"
      "   s+=i;}\n"
      "  else {\n"
      "s-=i;\n"
      "        }\n"
      "}\n"
      "switch(s){\n"
      "case 0: puts(\"ноль\"); break;\n"
      "  default:\n"
      "puts(\"не ноль\");\n"
      "}\n"
      "return s;}\n";
  std::string text;
  char buffer[600];
  for (int k = 0; static_cast<int>(std::count(text.begin(), text.end(), '\n')) < lines; ++k) {
    std::snprintf(buffer, sizeof buffer, kPiece, k);
    text += buffer;
  }
  return text;
}

}  // namespace
