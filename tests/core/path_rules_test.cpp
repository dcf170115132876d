// Directory part, file-name part and extension under both systems' rules.
#include "platform/path_rules.h"

#include <gtest/gtest.h>

#include <span>

namespace {

using platform::PathStyle;

struct Case {
  const char* path;
  const char* dir;
  const char* name;
  const char* ext;
};

void Check(std::span<const Case> cases, PathStyle style) {
  for (const Case& c : cases) {
    EXPECT_EQ(platform::DirectoryPart(c.path, style), c.dir) << "dir of " << c.path;
    EXPECT_EQ(platform::FileNamePart(c.path, style), c.name) << "name of " << c.path;
    EXPECT_EQ(platform::Extension(c.path, style), c.ext) << "ext of " << c.path;
  }
}

TEST(PathRules, Windows) {
  static const Case cases[] = {
      {"C:\\a\\b.cpp", "C:\\a", "b.cpp", ".cpp"},
      {"C:\\b.cpp", "C:\\", "b.cpp", ".cpp"},  // a drive root keeps its delimiter
      {"C:\\x.exe", "C:\\", "x.exe", ".exe"},  // ProgramDir then ends in two delimiters
      {"D:\\work\\a.c", "D:\\work", "a.c", ".c"},
      {"a.cpp", "", "a.cpp", ".cpp"},  // bare name: no directory part
      {"", "", "", ""},
      {"C:a.cpp", "C:", "a.cpp", ".cpp"},  // drive-relative
      {"C:", "C:", "", ""},
      {"C:.cpp", "C:", ".cpp", ""},  // the name starts with the dot: no extension
      {"\\\\", "\\\\", "", ""},  // the second delimiter follows the first
      {"\\\\server\\share\\f.h", "\\\\server\\share", "f.h", ".h"},
      {"a\\\\b.c", "a\\\\", "b.c", ".c"},             // doubled delimiter: both kept
      {"\\a.cpp", "\\", "a.cpp", ".cpp"},             // root of the current drive
      {"dir/sub/f.CPP", "dir/sub", "f.CPP", ".CPP"},  // "/" counts on Windows too
      {"C:/a\\b/c.d", "C:/a\\b", "c.d", ".d"},
      {"C:\\dir.d\\file", "C:\\dir.d", "file", ""},    // a dot before the last delimiter
      {"C:\\dir\\.bashrc", "C:\\dir", ".bashrc", ""},  // a leading dot is no extension
      {".bashrc", "", ".bashrc", ""},
      {"a.tar.gz", "", "a.tar.gz", ".gz"},
      {"prog.", "", "prog.", "."},
      {"C:\\a\\", "C:\\a", "", ""},
      {"C:\\Папка\\Привет.cpp", "C:\\Папка", "Привет.cpp", ".cpp"},
  };
  Check(cases, PathStyle::Windows);
  // The program's folder is the directory part plus a delimiter: a root gives two.
  EXPECT_EQ(platform::DirectoryPart("C:\\x.exe", PathStyle::Windows) +
                platform::WindowsValues().pathDelim,
            "C:\\\\");
  EXPECT_EQ(
      platform::DirectoryPart("a.cpp", PathStyle::Windows) + platform::WindowsValues().pathDelim,
      "\\");
}

TEST(PathRules, Linux) {
  static const Case cases[] = {
      {"/home/u/a.cpp", "/home/u", "a.cpp", ".cpp"},
      {"/a.cpp", "/", "a.cpp", ".cpp"},  // the root keeps its delimiter
      {"/opt/velmor", "/opt", "velmor", ""},
      {"a.cpp", "", "a.cpp", ".cpp"},
      {"", "", "", ""},
      {"dir.d/file", "dir.d", "file", ""},
      {".bashrc", "", ".bashrc", ""},
      {"dir/.bashrc", "dir", ".bashrc", ""},
      {"a//b.c", "a//", "b.c", ".c"},
      {"C:\\a\\b.cpp", "", "C:\\a\\b.cpp", ".cpp"},  // "\" and ":" are ordinary characters
      {"x:y.c", "", "x:y.c", ".c"},
      {"d\\.e/f\\g.h", "d\\.e", "f\\g.h", ".h"},
      {"a\\.b", "", "a\\.b", ".b"},  // the dot follows "\", an ordinary character
      {"/home/u/", "/home/u", "", ""},
      {"/", "/", "", ""},
  };
  Check(cases, PathStyle::Linux);
}

TEST(PathRules, AbsoluteNamesAndNativeSeparators) {
  struct NameCase {
    PathStyle style;
    const char* path;
    bool absolute;
    const char* native;
  };
  static const NameCase cases[] = {
      {PathStyle::Windows, "C:\\work\\a.cpp", true, "C:\\work\\a.cpp"},
      {PathStyle::Windows, "C:/work/a.cpp", true, "C:\\work\\a.cpp"},
      {PathStyle::Windows, "c:/Уроки/../a b.c", true, "c:\\Уроки\\..\\a b.c"},
      {PathStyle::Windows, "\\a.cpp", true, "\\a.cpp"},  // from the current drive's root
      {PathStyle::Windows, "/a.cpp", true, "\\a.cpp"},
      {PathStyle::Windows, "\\\\server\\share\\f.h", true, "\\\\server\\share\\f.h"},
      {PathStyle::Windows, "//server/share/f.h", true, "\\\\server\\share\\f.h"},
      {PathStyle::Windows, "C:a.cpp", false, "C:a.cpp"},  // drive C's current directory
      {PathStyle::Windows, "sub\\a.cpp", false, "sub\\a.cpp"},
      {PathStyle::Windows, "sub/a.cpp", false, "sub\\a.cpp"},
      {PathStyle::Windows, "a.cpp", false, "a.cpp"},
      {PathStyle::Windows, "", false, ""},
      {PathStyle::Linux, "/home/u/a.cpp", true, "/home/u/a.cpp"},
      {PathStyle::Linux, "/", true, "/"},
      {PathStyle::Linux, "sub/a.cpp", false, "sub/a.cpp"},
      {PathStyle::Linux, "C:\\a.cpp", false, "C:\\a.cpp"},  // "\" and ":" are ordinary
      {PathStyle::Linux, "\\a.cpp", false, "\\a.cpp"},
      {PathStyle::Linux, "", false, ""},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(platform::IsAbsolutePath(c.path, c.style), c.absolute) << c.path;
    EXPECT_EQ(platform::NativeSeparators(c.path, c.style), c.native) << c.path;
  }
}

}  // namespace
