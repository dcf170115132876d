// A light scan of C/C++ text for what makes it impossible to indent: unclosed comments,
// strings and brackets.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace formatter {

// The first reason, in Russian and naming its 1-based line, why the text cannot be
// indented; nullopt when its comments and strings close and its brackets ( [ { pair up.
// Comments, string and character literals are skipped; so are preprocessor lines, whose
// brackets may legitimately stand alone (#define BEGIN {).
std::optional<std::string> FindImbalance(std::string_view text);

}  // namespace formatter
