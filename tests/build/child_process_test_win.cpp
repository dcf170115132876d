// The Windows child process: a batch file as the command line runs in the current folder, awaited.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/child_process.h"
#include "platform/errors.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

TEST(ConsoleProcessWin, BatchFileRunsInTheCurrentDirectoryAndIsAwaited) {
  testsupport::TempDir dir("velmor-win");
  const fs::path saved = fs::current_path();
  fs::current_path(dir.path());
  // No space stands before ">" because cmd's echo would write it too, giving "done \r\n" instead
  // of "done\r\n". The relative done.txt lands in the temporary folder only if the batch file runs
  // in the current one.
  testsupport::WriteBytes(dir.path() / "make.bat", "echo off\r\necho done> done.txt\r\n");
  auto process = platform::MakeConsoleProcess("");
  process->SetCommandLine({"make.bat", {"make.bat"}});
  process->Execute();
  int idles = 0;
  process->WaitOnExit([&] { ++idles; });
  // Leave the folder before dir is destroyed: Windows does not remove a directory that is a
  // process's current one.
  fs::current_path(saved);
  EXPECT_EQ(testsupport::ReadBytes(dir.path() / "done.txt"), "done\r\n");
  process->WaitOnExit([] {});  // ended: returns at once
}

TEST(ConsoleProcessWin, WhatCannotStartIsAnError) {
  auto process = platform::MakeConsoleProcess("");
  // Waiting before any start must return without a single idle call, since the callback itself
  // fails the test.
  process->WaitOnExit([] { FAIL() << "nothing was started"; });
  // The empty case still passes one argument, an empty string, not an empty list.
  for (const std::string line : {"", "no-such-program-velmor.exe"}) {
    process->SetCommandLine({line, {line}});
    EXPECT_THROW(process->Execute(), platform::ProcessError) << line;
  }
}

}  // namespace
