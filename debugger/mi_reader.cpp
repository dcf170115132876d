// A recursive-descent reader of gdb/MI output lines; any malformed input gives an invalid record.
#include "debugger/mi_reader.h"

#include "debugger/text_decode.h"

namespace debugger {
namespace {

// Deeper nesting than this is no output of gdb's: such a line is refused rather than
// recursed into.
constexpr int kMaxDepth = 256;

// Turns gdb's byte stream into records in two stages: MiLineBuffer cuts out lines, and ParseMiLine
// reads one line through a Parser. The parser keeps one position in the line, and its methods move
// it forward as they accept text, calling each other for nested tuples and lists. They report
// failure by returning false and may leave the position and the output half done, so a failed
// parse is dropped and replaced by a fresh Invalid record. The parser only views the line, which
// must outlive it.
class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}

  bool AtEnd() const { return pos_ >= s_.size(); }
  char Peek() const { return AtEnd() ? '\0' : s_[pos_]; }
  bool Eat(char c) {
    // Peek gives a zero byte at the end as well as for a real zero in the line; AtEnd tells the
    // two apart.
    if (Peek() != c || AtEnd()) return false;
    ++pos_;
    return true;
  }

  // A c-string, the opening quote next; the unescaped bytes.
  bool CString(std::string& bytes) {
    if (!Eat('"')) return false;
    while (!AtEnd()) {
      const char c = s_[pos_++];
      if (c == '"') return true;
      if (c != '\\') {
        bytes.push_back(c);
        continue;
      }
      // A backslash as the last byte has nothing to escape, so the string is incomplete.
      if (AtEnd()) return false;
      // pos_ stands just after the backslash here, and the returned position is where reading goes
      // on.
      pos_ = AppendEscapedByte(s_, pos_, bytes);
    }
    return false;  // the line ended inside the string
  }

  // variable "=" value
  bool Result(std::string& name, MiValue& value, int depth) {
    const std::size_t begin = pos_;
    // Stopping at every structural character makes a missing "=" fail here instead of swallowing
    // the next item into the name.
    while (!AtEnd() && s_[pos_] != '=' && s_[pos_] != ',' && s_[pos_] != '}' && s_[pos_] != ']' &&
           s_[pos_] != '"' && s_[pos_] != '{' && s_[pos_] != '[') {
      ++pos_;
    }
    if (pos_ == begin || !Eat('=')) return false;
    // pos_ is already past the "=", hence the -1: in line="5" it is 5, and the name is the 4 bytes
    // from 0.
    name.assign(s_.substr(begin, pos_ - 1 - begin));
    // File names are the compiler's bytes from the debug information, not gdb's text.
    const bool fileName = name == "file" || name == "fullname" || name == "filename";
    return Value(value, depth, fileName);
  }

  bool Value(MiValue& value, int depth, bool fileName = false) {
    // Top-level values have depth 0 and each enclosing tuple or list adds one, so depth 256 is
    // still read and 257 is refused.
    if (depth > kMaxDepth) return false;
    if (Peek() == '"') {
      std::string bytes;
      if (!CString(bytes)) return false;
      // Decoding waits until the whole string is unescaped, because one letter may be spread over
      // several escaped bytes.
      value = MiValue::String(fileName ? DecodeFileNameBytes(bytes) : DecodeGdbBytes(bytes));
      return true;
    }
    if (Eat('{')) {
      value = MiValue::Tuple();
      if (Eat('}')) return true;
      do {
        std::string name;
        MiValue item;
        if (!Result(name, item, depth + 1)) return false;
        value.Add(std::move(name), std::move(item));
      } while (Eat(','));
      return Eat('}');
    }
    if (Eat('[')) {
      value = MiValue::List();
      if (Eat(']')) return true;
      do {
        MiValue item;
        std::string name;
        // A list may hold bare values or name=value pairs. The first character decides for each
        // item, and a bare value keeps an empty name.
        if (Peek() == '"' || Peek() == '{' || Peek() == '[') {
          if (!Value(item, depth + 1)) return false;
        } else if (!Result(name, item, depth + 1)) {
          return false;
        }
        value.Add(std::move(name), std::move(item));
      } while (Eat(','));
      return Eat(']');
    }
    return false;
  }

  // ("," result)* up to the end of the line.
  bool Results(MiValue& tuple) {
    while (Eat(',')) {
      std::string name;
      MiValue item;
      if (!Result(name, item, 0)) return false;
      tuple.Add(std::move(name), std::move(item));
    }
    // Anything left after the last pair makes the whole line invalid.
    return AtEnd();
  }

  std::string_view Rest() const { return s_.substr(pos_); }
  std::size_t pos_ = 0;

 private:
  std::string_view s_;
};

MiRecord Invalid(std::string_view line) {
  MiRecord record;
  record.kind = MiRecord::Kind::Invalid;
  record.text = DecodeGdbBytes(line);
  return record;
}

}  // namespace

MiRecord ParseMiLine(std::string_view line) {
  // The line may come straight from a caller that split at "\n" only.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  {
    std::string_view trimmed = line;
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);
    // gdb writes a blank after its prompt, so the comparison is made without ending blanks; `line`
    // itself keeps them.
    if (trimmed == "(gdb)") {
      MiRecord prompt;
      prompt.kind = MiRecord::Kind::Prompt;
      return prompt;
    }
  }
  Parser p(line);
  MiRecord record;
  // At most 19 digits fit an unsigned 64-bit number whatever they are.
  std::size_t digits = 0;
  while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
  // The largest 19-digit number, 9999999999999999999, is below 2^64, so the sum below cannot
  // overflow.
  if (digits > 19) return Invalid(line);
  if (digits > 0) {
    std::uint64_t token = 0;
    for (std::size_t k = 0; k < digits; ++k)
      token = token * 10 + static_cast<unsigned>(line[k] - '0');
    record.token = token;
    p.pos_ = digits;
  }
  const char marker = p.Peek();
  // An empty line or one of digits alone has no marker; this must be checked before stepping over
  // it.
  if (p.AtEnd()) return Invalid(line);
  ++p.pos_;
  switch (marker) {
    case '^':
      record.kind = MiRecord::Kind::Result;
      break;
    case '*':
      record.kind = MiRecord::Kind::ExecAsync;
      break;
    case '+':
      record.kind = MiRecord::Kind::StatusAsync;
      break;
    case '=':
      record.kind = MiRecord::Kind::NotifyAsync;
      break;
    case '~':
    case '@':
    case '&': {
      // Stream output answers no command, so a number in front of it is not MI.
      if (record.token) return Invalid(line);
      std::string bytes;
      if (!p.CString(bytes) || !p.AtEnd()) return Invalid(line);
      record.kind = marker == '~'   ? MiRecord::Kind::Console
                    : marker == '@' ? MiRecord::Kind::Target
                                    : MiRecord::Kind::Log;
      record.text = DecodeGdbBytes(bytes);
      return record;
    }
    default:
      return Invalid(line);
  }
  const std::size_t begin = p.pos_;
  while (!p.AtEnd() && p.Peek() != ',') ++p.pos_;
  record.klass.assign(line.substr(begin, p.pos_ - begin));
  if (record.klass.empty()) return Invalid(line);
  // p stands at the comma or at the end here: for ^done,a="1" the class is "done" and Results
  // begins with the comma.
  if (!p.Results(record.results)) return Invalid(line);
  return record;
}

bool MiLineBuffer::NextLine(std::string& line) {
  const std::size_t end = pending_.find('\n', start_);
  if (end == std::string::npos) {
    // With no line end in sight, a remainder shorter than maxLine_ waits for more bytes; otherwise
    // a piece of exactly maxLine_ bytes goes out.
    if (pending_.size() - start_ < maxLine_) {
      // Handed-out bytes are erased only once they make up half of the buffer, so the bytes moved
      // never outnumber those dropped: with 10 pending and start_ at 6, 4 move.
      if (start_ > 0 && start_ * 2 >= pending_.size()) {
        pending_.erase(0, start_);
        start_ = 0;
      }
      return false;
    }
    line.assign(pending_, start_, maxLine_);
    start_ += maxLine_;
    return true;
  }
  std::size_t length = end - start_;
  if (length > 0 && pending_[end - 1] == '\r') --length;
  line.assign(pending_, start_, length);
  start_ = end + 1;
  if (start_ == pending_.size()) {
    pending_.clear();
    start_ = 0;
  }
  return true;
}

}  // namespace debugger
