// Variables and variable objects out of MI answers, and the changes between two stops.
#include "debugger/variables.h"

#include <charconv>
#include <unordered_map>

#include "debugger/value_text.h"

namespace debugger {
namespace {

// Reads the number at the start and ignores what follows it, so "12x" gives 12. Empty text, text
// that starts with no number and a number too large for int give 0.
int Number(const std::string& text) {
  int value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() ? value : 0;
}

// Cuts a shown value to `limit` bytes at a UTF-8 character boundary.
std::string Shortened(const std::string& value, std::size_t limit) {
  if (value.size() <= limit) return value;
  // `cut` is below value.size() here, so value[cut] exists. If a two-byte letter starts at byte 39
  // and the limit is 40, byte 40 is a continuation byte and the cut moves back to 39, dropping the
  // letter whole. The ellipsis comes on top of the limit.
  std::size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0u) == 0x80u) --cut;
  return value.substr(0, cut) + "…";
}

VarChild ChildFrom(const MiValue& child) {
  VarChild result;
  result.object = child.Text("name");
  result.expression = child.Text("exp");
  result.value = DisplayValue(child.Text("value"));
  result.type = child.Text("type");
  result.children = Number(child.Text("numchild"));
  return result;
}

}  // namespace

std::vector<Variable> VariablesFrom(const MiValue& results) {
  std::vector<Variable> variables;
  const MiValue& list = results.Has("variables") ? results["variables"] : results["locals"];
  for (const auto& item : list.items()) {
    const MiValue& v = item.second;
    Variable variable;
    variable.name = v.Text("name");
    variable.value = DisplayValue(v.Text("value"));
    variable.type = v.Text("type");
    variable.argument = v.Text("arg") == "1";
    variables.push_back(std::move(variable));
  }
  return variables;
}

void MarkChanged(std::vector<Variable>& now, const std::vector<Variable>& before) {
  std::unordered_map<std::string, const Variable*> old;
  // The map points into `before`, which must stay unaltered while the map is in use. Where a name
  // occurs twice, emplace keeps the first entry.
  for (const auto& variable : before) old.emplace(variable.name, &variable);
  for (auto& variable : now) {
    const auto found = old.find(variable.name);
    // Assigned in either case, so a mark left from an earlier call is cleared. The shown texts are
    // compared; a new type alone is no change.
    variable.changed = found == old.end() || found->second->value != variable.value;
  }
}

std::string ChangesText(const std::vector<Variable>& now) {
  std::string text;
  for (const auto& variable : now) {
    if (!variable.changed || variable.value.empty()) continue;
    if (!text.empty()) text += ", ";
    text += variable.name + " = " + Shortened(variable.value, 40);
  }
  return text;
}

VarChildren VarChildrenFrom(const MiValue& results) {
  VarChildren result;
  for (const auto& item : results["children"].items())
    result.children.push_back(ChildFrom(item.second));
  result.more = results.Text("has_more") == "1";
  return result;
}

bool IsAccessLabel(const VarChild& child) {
  // The empty type tells a label from a real member: a C struct may have a field named "public",
  // but that field has a type.
  return child.type.empty() && (child.expression == "public" || child.expression == "private" ||
                                child.expression == "protected");
}

VarChild VarObjectFrom(const MiValue& results) { return ChildFrom(results); }

}  // namespace debugger
