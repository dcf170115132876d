// The value tree of gdb's machine interface.
#include "debugger/mi_value.h"

namespace debugger {

// Builds and searches the tree in which MI results are kept. The three factories fix a value's
// kind, Add appends children in gdb's order, and lookups scan from the front, so the first of
// several equal names wins.
MiValue MiValue::String(std::string text) {
  MiValue value;
  value.text_ = std::move(text);
  return value;
}

MiValue MiValue::Tuple() {
  MiValue value;
  value.kind_ = Kind::Tuple;
  return value;
}

MiValue MiValue::List() {
  MiValue value;
  value.kind_ = Kind::List;
  return value;
}

void MiValue::Add(std::string name, MiValue value) {
  items_.emplace_back(std::move(name), std::move(value));
}

const MiValue& MiValue::operator[](std::string_view name) const {
  // Static, so the returned reference stays valid; having no items, it answers further lookups
  // with itself.
  static const MiValue empty;
  for (const auto& item : items_) {
    if (item.first == name) return item.second;
  }
  return empty;
}

bool MiValue::Has(std::string_view name) const {
  for (const auto& item : items_) {
    if (item.first == name) return true;
  }
  return false;
}

std::string MiValue::Text(std::string_view name, std::string_view fallback) const {
  for (const auto& item : items_) {
    if (item.first == name) {
      // A tuple or list under this name gives the fallback, not an empty text.
      return item.second.IsString() ? item.second.text() : std::string(fallback);
    }
  }
  return std::string(fallback);
}

}  // namespace debugger
