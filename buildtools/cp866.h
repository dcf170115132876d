// The code-page conversions of source files: CP866 (and Windows-1251 for re-reading) to and from UTF-8.
#pragma once

#include <string>
#include <string_view>

std::string DecodeCp866(std::string_view bytes);
std::string EncodeCp866(std::string_view utf8);
std::string DecodeCp1251(std::string_view bytes);
