/*
 * Checks that WithCheckOptions puts -O2 straight after the compiler in both the command text and
 * the argument list, and that CheckBuildNote's wording follows the same setting.
 */
#include "testrun/check_build.h"

#include <gtest/gtest.h>

namespace testrun {
namespace {

TEST(CheckBuild, OptimisationFollowsTheCompilerInLineAndArguments) {
  TestSettings settings;
  const platform::Command plain{"g++ prog.cpp -o prog", {"g++", "prog.cpp", "-o", "prog"}};
  const platform::Command quoted{"\"C:\\Program Files\\MinGW\\bin\\g++\" a.cpp -o a.exe",
                                 {"C:\\Program Files\\MinGW\\bin\\g++", "a.cpp", "-o", "a.exe"}};
  platform::Command c = WithCheckOptions(plain, settings);
  EXPECT_EQ(c.text, "g++ -O2 prog.cpp -o prog");
  EXPECT_EQ(c.argv, (std::vector<std::string>{"g++", "-O2", "prog.cpp", "-o", "prog"}));
  // The space inside the quoted path must not count as the end of the compiler's name.
  c = WithCheckOptions(quoted, settings);
  EXPECT_EQ(c.text, "\"C:\\Program Files\\MinGW\\bin\\g++\" -O2 a.cpp -o a.exe");
  EXPECT_EQ(c.argv[1], "-O2");
  EXPECT_EQ(CheckBuildNote(settings), "сборка с -O2");
  settings.optimize = false;
  EXPECT_EQ(WithCheckOptions(plain, settings).text, plain.text);
  EXPECT_EQ(CheckBuildNote(settings), "сборка без оптимизации");
}

}  // namespace
}  // namespace testrun
