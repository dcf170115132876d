// The value tree of gdb's machine interface: c-strings, tuples {a=..} and lists [..].
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace debugger {

// One value of an MI record. A tuple and a result list hold named items; a value
// list holds unnamed ones (their names are empty). Strings hold the bytes after
// unescaping, decoded to UTF-8 (see DecodeGdbBytes).
class MiValue {
 public:
  enum class Kind { String, Tuple, List };

  MiValue() = default;
  static MiValue String(std::string text);
  static MiValue Tuple();
  static MiValue List();

  Kind kind() const { return kind_; }
  bool IsString() const { return kind_ == Kind::String; }
  const std::string& text() const { return text_; }
  const std::vector<std::pair<std::string, MiValue>>& items() const { return items_; }
  void Add(std::string name, MiValue value);

  // The first item of that name; an empty string value when absent, so that
  // chains like v["frame"]["line"] never fail on a record gdb wrote differently.
  const MiValue& operator[](std::string_view name) const;
  bool Has(std::string_view name) const;
  // The text of the named item; `fallback` when absent or not a string.
  std::string Text(std::string_view name, std::string_view fallback = {}) const;

 private:
  Kind kind_ = Kind::String;
  std::string text_;
  std::vector<std::pair<std::string, MiValue>> items_;
};

}  // namespace debugger
