// Adding the check's optimisation to a compile command.
#include "testrun/check_build.h"

namespace testrun {

platform::Command WithCheckOptions(platform::Command compile, const TestSettings& settings) {
  if (!settings.optimize || compile.argv.empty()) return compile;
  std::string added;
  auto at = compile.argv.begin() + 1;
  for (const std::string_view option : kCheckOptimizeOptions) {
    at = compile.argv.insert(at, std::string(option)) + 1;
    added += " ";
    added += option;
  }
  // The compiler is the line's first word, quoted when its path has blanks.
  std::size_t end = 0;
  if (compile.text.starts_with('"')) {
    end = compile.text.find('"', 1);
    end = end == std::string::npos ? compile.text.size() : end + 1;
  } else {
    end = std::min(compile.text.find(' '), compile.text.size());
  }
  compile.text.insert(end, added);
  return compile;
}

std::string CheckBuildNote(const TestSettings& settings) {
  if (!settings.optimize) return "сборка без оптимизации";
  std::string note = "сборка с";
  for (const std::string_view option : kCheckOptimizeOptions) {
    note += " ";
    note += option;
  }
  return note;
}

}  // namespace testrun
