// The two sets of system values, and which one a build takes as its own.
#include "platform/os_values.h"

#include <gtest/gtest.h>

namespace {

TEST(OsValues, WindowsAndLinuxSets) {
  const auto& w = platform::WindowsValues();
  const auto& l = platform::LinuxValues();
  // Fields are copied into std::string so that contents are compared, not pointers. binSubdir has
  // a delimiter at both ends, ready for joining, and programPrefix is "./" because Linux shells do
  // not look for a bare name in the current folder.
  struct Case {
    std::string got, want;
  } const cases[] = {
      {w.osTag, "win"},          {w.pathDelim, "\\"},
      {w.binSubdir, "\\bin\\"},  {w.compileRunBatName, "compile_run.bat"},
      {w.runBatName, "run.bat"}, {w.exeSuffix, ".exe"},
      {w.programPrefix, ""},     {w.scriptLineEnd, "\r\n"},
      {l.osTag, "lin"},          {l.pathDelim, "/"},
      {l.binSubdir, "/bin/"},    {l.compileRunBatName, "compile_run.sh"},
      {l.runBatName, "run.sh"},  {l.exeSuffix, ""},
      {l.programPrefix, "./"},   {l.scriptLineEnd, "\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
  // The path style is no string, so it is checked outside the table.
  EXPECT_EQ(w.pathStyle, platform::PathStyle::Windows);
  EXPECT_EQ(l.pathStyle, platform::PathStyle::Linux);
}

}  // namespace
