// The one call into the Artistic Style library: text and options in, formatted text out.
#pragma once

#include <string>
#include <string_view>

namespace formatter {

// Runs the library on `text` with `options` (its option names, blank-separated, as
// "style=allman indent=spaces=4"). Throws FormatError when the library reports an error
// or gives nothing back. The library works on bytes and leaves bytes above 127 as they are.
std::string RunArtisticStyle(std::string_view text, const std::string& options);

// The library's version, as "3.1".
std::string ArtisticStyleVersion();

}  // namespace formatter
