// Rewriting gdb's value text: one pass over strings, characters and brace blocks.
#include "debugger/value_text.h"

#include <cstdio>

#include "debugger/text_decode.h"

namespace debugger {
namespace {

constexpr int kMaxDepth = 64;

// A C literal's body from `pos` (after the opening quote) to the closing `quote`,
// unescaped to bytes; `pos` ends after the closing quote (or at the end).
std::string LiteralBytes(std::string_view s, std::size_t& pos, char quote) {
  std::string bytes;
  while (pos < s.size()) {
    const char c = s[pos++];
    if (c == quote) break;
    if (c != '\\' || pos >= s.size()) {
      bytes.push_back(c);
      continue;
    }
    pos = AppendEscapedByte(s, pos, bytes);
  }
  return bytes;
}

// Decoded text with the control characters and the quote escaped again.
std::string ShownLiteral(std::string_view bytes, char quote) {
  const std::string text = DecodeProgramBytes(bytes);
  std::string shown(1, quote);
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == quote || c == '\\') {
      shown += '\\';
      shown += c;
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\0') {
      shown += "\\0";
    } else if (u < 0x20 || u == 0x7F) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\%03o", u);
      shown += buffer;
    } else {
      shown += c;
    }
  }
  shown += quote;
  return shown;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// The raw structure of a std::string: its text is the literal after "_M_p = 0x... ".
bool RawStringText(std::string_view block, std::string& shown) {
  if (!StartsWith(block, "_M_dataplus = ")) return false;
  const std::size_t p = block.find("_M_p = ");
  if (p == std::string_view::npos) return false;
  std::size_t quote = p + 7;
  while (quote < block.size() && block[quote] != '"' && block[quote] != ',' &&
         block[quote] != '}') {
    ++quote;
  }
  if (quote >= block.size() || block[quote] != '"') {
    shown = "\"\"";  // a null or unreadable pointer: nothing to show
    return true;
  }
  std::size_t pos = quote + 1;
  shown = ShownLiteral(LiteralBytes(block, pos, '"'), '"');
  return true;
}

bool RawTreeCount(std::string_view block, std::string& shown) {
  if (!StartsWith(block, "_M_t = {_M_impl = ")) return false;
  const std::size_t p = block.find("_M_node_count = ");
  if (p == std::string_view::npos) return false;
  std::size_t end = p + 16;
  while (end < block.size() && block[end] >= '0' && block[end] <= '9') ++end;
  shown = "std::map, элементов: " + std::string(block.substr(p + 16, end - p - 16));
  return true;
}

constexpr std::string_view kVectorBase = "<std::_Vector_base<";

// Renders from `pos` until the closing brace of the current block (or the end); `pos`
// ends after that brace, and `closed` tells whether there was one.
std::string Render(std::string_view s, std::size_t& pos, int depth, bool& closed) {
  std::string out;
  closed = false;
  while (pos < s.size()) {
    const char c = s[pos];
    if (c == '"' || c == '\'') {
      ++pos;
      out += ShownLiteral(LiteralBytes(s, pos, c), c);
      continue;
    }
    if (c == '}') {
      ++pos;
      closed = true;
      return out;
    }
    if (c == '{' && depth < kMaxDepth) {
      const std::size_t begin = ++pos;
      bool innerClosed = false;
      std::string inner = Render(s, pos, depth + 1, innerClosed);
      const std::size_t end = innerClosed ? pos - 1 : pos;
      const std::string_view raw = s.substr(begin, end - begin);
      std::string shown;
      if (RawStringText(raw, shown) || RawTreeCount(raw, shown)) {
        out += shown;
      } else if (StartsWith(raw, kVectorBase)) {
        out += "std::vector {…}";
      } else {
        out += '{';
        out += inner;
        if (innerClosed) out += '}';
      }
      continue;
    }
    if (c == '<' && StartsWith(s.substr(pos), "<repeats ")) {
      std::size_t end = pos + 9;
      while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
      if (end > pos + 9 && StartsWith(s.substr(end), " times>")) {
        out += "<повторяется " + std::string(s.substr(pos + 9, end - pos - 9)) + " раз>";
        pos = end + 7;
        continue;
      }
    }
    out += c;
    ++pos;
  }
  return out;
}

}  // namespace

std::string DisplayValue(std::string_view gdbText) {
  std::size_t pos = 0;
  std::string out;
  while (pos < gdbText.size()) {
    bool closed = false;
    out += Render(gdbText, pos, 0, closed);
    if (closed) out += '}';  // a stray closing brace at the top level is kept
  }
  return out;
}

bool IsRawVector(std::string_view gdbText) {
  return StartsWith(gdbText, "{" + std::string(kVectorBase));
}

std::string VectorSizeExpression(std::string_view name) {
  const std::string n(name);
  return n + "._M_impl._M_finish - " + n + "._M_impl._M_start";
}

std::string VectorElementsExpression(std::string_view name, unsigned long long count) {
  return "*" + std::string(name) + "._M_impl._M_start@" + std::to_string(count);
}

}  // namespace debugger
