// Start-up names from the program's path and the command line, under both systems' rules.
#include "app/startup_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
  const char* system;
  std::vector<std::string> args;
  std::string currentFile, fileExt, fileDir;
};

TEST(StartupNames, OnlyRelativeNamesWithAFolderAreMadeAbsolute) {
  // clang-format off
  const std::vector<Case> cases = {
      {"win", {}, "", "", "\\"},
      {"win", {"a.cpp", "second"}, "a.cpp", ".cpp", "\\"},  // a bare name stays bare
      {"win", {"sub\\a.c"}, "C:\\start\\sub\\a.c", ".c", "C:\\start\\sub\\"},
      {"win", {"sub/a.c"}, "C:\\start\\sub/a.c", ".c", "C:\\start\\sub\\"},
      // Absolute names stay exactly as given: "/" is not turned round, ".." not
      // collapsed, trailing dots not dropped.
      {"win", {"D:\\work\\a.c"}, "D:\\work\\a.c", ".c", "D:\\work\\"},
      {"win", {"D:/work/../a.c"}, "D:/work/../a.c", ".c", "D:/work/..\\"},
      {"win", {"D:\\work\\a.cpp."}, "D:\\work\\a.cpp.", ".", "D:\\work\\"},
      {"win", {"\\\\srv\\share\\a.h"}, "\\\\srv\\share\\a.h", ".h", "\\\\srv\\share\\"},
      // The root of the current drive: its folder is "\", never "\\" (a network name).
      {"win", {"\\a.cpp"}, "\\a.cpp", ".cpp", "\\"},
      {"win", {"/a.cpp"}, "/a.cpp", ".cpp", "/"},
      {"win", {"C:\\a.cpp"}, "C:\\a.cpp", ".cpp", "C:\\\\"},
      {"lin", {}, "", "", "/"},
      {"lin", {"a.cpp"}, "a.cpp", ".cpp", "/"},
      {"lin", {"sub/a.c"}, "/start/sub/a.c", ".c", "/start/sub/"},
      {"lin", {"/home/u/../a.c"}, "/home/u/../a.c", ".c", "/home/u/../"},
      {"lin", {"-style"}, "-style", "", "/"},
      {"lin", {"C:\\a.cpp"}, "C:\\a.cpp", ".cpp", "/"},
  };
  // clang-format on
  for (const Case& c : cases) {
    const bool win = std::string(c.system) == "win";
    const auto& os = win ? platform::WindowsValues() : platform::LinuxValues();
    const std::string start = win ? "C:\\start\\" : "/start/";
    std::vector<std::string> madeAbsolute;
    const auto absolute = [&](const std::string& name) {
      madeAbsolute.push_back(name);
      return start + name;
    };
    const std::string exe = win ? "C:\\Edu\\velmor.exe" : "/opt/velmor/velmor";
    const StartupNames names = StartupNamesOf(exe, c.args, os, absolute);
    const std::string arg = c.args.empty() ? "" : c.args[0];
    SCOPED_TRACE(std::string(c.system) + " " + arg);
    EXPECT_EQ(names.currentFile, c.currentFile);
    EXPECT_EQ(names.fileExt, c.fileExt);
    EXPECT_EQ(names.fileDir, c.fileDir);
    EXPECT_EQ(names.programDir, win ? "C:\\Edu\\" : "/opt/velmor/");
    EXPECT_EQ(madeAbsolute.size(), names.currentFile == arg ? 0u : 1u);
  }
}

}  // namespace
