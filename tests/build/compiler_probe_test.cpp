// Asking a compiler for its version once per name, with a stand-in runner.
#include "buildtools/compiler_probe.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A scripted tool runner takes the place of real compilers: it records each program with its first
// argument, then answers with a prepared version or throws a start error. Both tests check the
// column unit returned for a compiler path and then the record of runs, so a remembered answer
// shows as a run that is not there.
class VersionRunner : public platform::ToolRunner {
 public:
  std::map<std::string, std::string> versions;  // by program; missing: cannot start
  std::vector<std::string> ran;
  int Run(const platform::Command& command,
          const std::function<void(std::string_view)>& output) override {
    ran.push_back(command.argv.at(0) + " " + command.argv.at(1));
    const auto it = versions.find(command.argv.at(0));
    if (it == versions.end()) throw platform::ToolStartError("No such file or directory");
    output(it->second);
    return 0;
  }
};

TEST(CompilerProbeTest, EachCompilerIsAskedOnceAndOldOnesCountBytes) {
  VersionRunner runner;
  runner.versions = {{"/old/bin/g++", "8.1.0\n"}, {"/new/bin/g++", "13\n"}};
  // The second round must add nothing to `ran`: four requests for a rule, two recorded runs.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(buildtools::CompilerColumnRule("/old/bin/g++", runner).unit,
              buildtools::ColumnUnit::Byte);
    EXPECT_EQ(buildtools::CompilerColumnRule("/new/bin/g++", runner).unit,
              buildtools::ColumnUnit::Display);
  }
  EXPECT_EQ(runner.ran,
            (std::vector<std::string>{"/old/bin/g++ -dumpversion", "/new/bin/g++ -dumpversion"}));
}

TEST(CompilerProbeTest, ACompilerThatCannotBeAskedIsAskedAgainLater) {
  VersionRunner runner;
  EXPECT_EQ(buildtools::CompilerColumnRule("/missing/g++", runner).unit,
            buildtools::ColumnUnit::Display);
  // The failed start gave Display, so Byte for 4.9.2 can come only from a second run.
  runner.versions["/missing/g++"] = "4.9.2\n";  // installed since
  EXPECT_EQ(buildtools::CompilerColumnRule("/missing/g++", runner).unit,
            buildtools::ColumnUnit::Byte);
  EXPECT_EQ(runner.ran.size(), 2u);
}

}  // namespace
