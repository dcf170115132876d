// The variables panel's data: locals and arguments, expandable children, and what a step changed.
#pragma once

#include <string>
#include <vector>

#include "debugger/mi_value.h"

namespace debugger {

// One argument or local of the selected frame.
struct Variable {
  std::string name;
  std::string value;  // shown text (see DisplayValue); empty when only the type was listed
  std::string type;   // when listed (--simple-values)
  bool argument = false;
  bool changed = false;  // differs from the previous stop in the same function
  bool operator==(const Variable&) const = default;
};

// The "variables" list of -stack-list-variables (--all-values or --simple-values).
std::vector<Variable> VariablesFrom(const MiValue& results);

// Marks the variables whose value differs from `before` (the previous stop in the
// same function); a variable that was not there before counts as changed.
void MarkChanged(std::vector<Variable>& now, const std::vector<Variable>& before);

// The text shown at the end of the line just executed: the changed variables,
// "i = 3, sum = 6"; long values are cut with "…". Empty when nothing changed.
std::string ChangesText(const std::vector<Variable>& now);

// One child of a variable object (-var-list-children), for expanding structs and arrays.
struct VarChild {
  std::string object;      // gdb's name of the child object ("var1.public.in")
  std::string expression;  // the member or index ("in", "3")
  std::string value;       // shown text
  std::string type;
  int children = 0;  // how many children it has in turn
  bool operator==(const VarChild&) const = default;
};

struct VarChildren {
  std::vector<VarChild> children;
  bool more = false;  // gdb has more after this page
};

// The answer of -var-list-children. The access labels that gdb inserts for C++
// classes ("public", "private", "protected") are children too: a panel opens them
// at once (IsAccessLabel).
VarChildren VarChildrenFrom(const MiValue& results);
bool IsAccessLabel(const VarChild& child);

// The answer of -var-create: the object's name, its children count and type.
VarChild VarObjectFrom(const MiValue& results);

// How many array elements one page of the panel shows.
inline constexpr int kPageSize = 100;

}  // namespace debugger
