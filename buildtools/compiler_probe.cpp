// Asking a compiler for its version once, to know how it counts columns.
#include "buildtools/compiler_probe.h"

#include <map>
#include <mutex>

#include "buildtools/quoting.h"
#include "platform/os_values.h"

namespace buildtools {
namespace {

// The mutex is built on first call, which C++ makes thread-safe, so it is ready even if code in
// another static initializer asks.
std::mutex& ProbeMutex() {
  static std::mutex mutex;
  return mutex;
}

// Keyed by the exact name given, so "g++" and a full path to it are probed separately. Hold
// ProbeMutex while touching the map.
std::map<std::string, ColumnRule>& Probed() {
  static std::map<std::string, ColumnRule> probed;
  return probed;
}

}  // namespace

ColumnRule CompilerColumnRule(const std::string& compiler, platform::ToolRunner& runner) {
  {
    // The lock ends with this block, so a slow compiler run does not hold up other lookups; two
    // threads may then both probe one name.
    std::lock_guard lock(ProbeMutex());
    const auto it = Probed().find(compiler);
    if (it != Probed().end()) return it->second;
  }
  std::string output;
  int exitCode = -1;
  try {
    platform::Command command;
    command.argv = {compiler, "-dumpversion"};
    command.text =
        QuoteWord(compiler, platform::NativeValues(), QuoteTarget::CommandLine) + " -dumpversion";
    exitCode = runner.Run(command, [&](std::string_view chunk) {
      if (output.size() < 256) output.append(chunk.substr(0, 256 - output.size()));
    });
  } catch (const std::exception&) {
    return ColumnRule{};
  }
  const int major = exitCode == 0 ? MajorVersionOf(output) : 0;
  // Returning before the store leaves a failed probe uncached.
  if (major == 0) return ColumnRule{};
  const ColumnRule rule = ColumnRuleOfVersion(major);
  std::lock_guard lock(ProbeMutex());
  Probed()[compiler] = rule;
  return rule;
}

}  // namespace buildtools
