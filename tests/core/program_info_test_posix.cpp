// The program's own path and its arguments on Linux.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/program_info.h"

namespace {

TEST(ProgramInfo, ExecutablePathIsThisTestProgram) {
  const std::string path = platform::ExecutablePath();
  EXPECT_TRUE(path.starts_with('/')) << path;
  // The leading slash makes the whole last path component count, so renaming the test binary
  // breaks this check.
  EXPECT_TRUE(path.ends_with("/core_tests")) << path;
  EXPECT_TRUE(platform::FileExists(path));
}

TEST(ProgramInfo, ArgumentsAfterTheProgramName) {
  char prog[] = "velmor", a[] = "C:\\a b.cpp", b[] = "Привет.c";
  char* argv[] = {prog, a, b, nullptr};
  EXPECT_EQ(platform::CommandLineArguments(3, argv), (std::vector<std::string>{a, b}));
  // With a count of 1 the result is empty although argv still holds a and b.
  EXPECT_TRUE(platform::CommandLineArguments(1, argv).empty());
}

}  // namespace
