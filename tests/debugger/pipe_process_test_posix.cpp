// The pipe process layer on Linux: what the child sees of its environment.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <string>

#include "platform/pipe_process.h"

namespace {

// gdb starts the program through $SHELL; a system account's nologin (or a csh) there would
// end every program at once with "During startup program exited with code 1".
TEST(PipeProcess, TheChildsShellIsShWhateverTheUsersLoginShell) {
  const char* saved = ::getenv("SHELL");
  const std::string kept = saved != nullptr ? saved : "";
  ::setenv("SHELL", "/usr/sbin/nologin", 1);
  auto child = platform::StartPipeProcess({"/bin/sh", "-c", "echo \"[$SHELL]\""}, "");
  if (saved != nullptr) {
    ::setenv("SHELL", kept.c_str(), 1);
  } else {
    ::unsetenv("SHELL");
  }
  std::string output;
  for (int i = 0; i < 100 && !child->OutputEnded(); ++i) {
    output += child->Read(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(output, "[/bin/sh]\n");
  EXPECT_EQ(child->Wait(std::chrono::seconds(5)), 0);
}

}  // namespace
