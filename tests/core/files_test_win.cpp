// Files and folders named with Cyrillic letters, blanks and letters outside the ANSI code page on
// Windows: existence, whole reads, the safe replacing write, sharing, and the current directory.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

#include "app/app_state.h"
#include "buildtools/save_file.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/string_list.h"
#include "platform/win_text.h"
#include "tests/support/fake_editor.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using platform::WideFromUtf8;
using testsupport::BytesEqual;
using testsupport::TempDir;

const std::string kOld = "old\r\ncontent \xAE\xA7\r\n";
const std::string kNew = std::string("new\0bytes\r\r\n", 12) + std::string(100000, 'x');

// The same names through std::filesystem, built from UTF-16 so that nothing passes the ANSI page.
fs::path PathOf(const std::string& utf8) { return fs::path(WideFromUtf8(utf8)); }
std::string Read(const std::string& utf8) { return testsupport::ReadBytes(PathOf(utf8)); }
void Write(const std::string& utf8, std::string_view bytes) {
  testsupport::WriteBytes(PathOf(utf8), bytes);
}

// The names in a folder, so that a leftover temporary file shows up.
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(PathOf(dir))) {
    names.push_back(platform::Utf8FromWide(e.path().filename().wstring()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Cyrillic letters and blanks; letters that Windows-1251 lacks; characters cmd treats specially.
const char* const kNames[] = {"Привет мир.cpp", "αβγ ǅ.c", "a&b 100% (1) ^!.cpp"};

TEST(WinFiles, ExistsReadWriteAndReplaceWithAnyLetters) {
  TempDir temp;
  const std::string dir = temp.file("Мои программы ё");
  fs::create_directory(PathOf(dir));
  for (const char* name : kNames) {
    SCOPED_TRACE(name);
    const std::string file = dir + "\\" + name;
    EXPECT_FALSE(platform::FileExists(file));

    platform::WriteWholeFile(file, kOld);
    EXPECT_TRUE(platform::FileExists(file));
    EXPECT_TRUE(BytesEqual(kOld, Read(file)));

    platform::WriteWholeFile(file, kNew);  // replaced whole
    EXPECT_TRUE(BytesEqual(kNew, platform::ReadWholeFile(file)));
    // "/" is a delimiter too.
    std::string slashes = file;
    std::replace(slashes.begin(), slashes.end(), '\\', '/');
    EXPECT_TRUE(BytesEqual(kNew, platform::ReadWholeFile(slashes)));
  }
  std::vector<std::string> expected(std::begin(kNames), std::end(kNames));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(dir), expected);
  EXPECT_FALSE(platform::FileExists(dir));  // a folder is no file
  EXPECT_FALSE(platform::FileExists(""));
}

// A save that cannot replace the file leaves it byte for byte and no temporary file beside it.
TEST(WinFiles, FailedReplaceLeavesOldFileAndNoTemporary) {
  enum class Setup { ReadOnly, OpenWithoutSharing, Folder };
  struct Case {
    const char* what;
    Setup setup;
  } const cases[] = {
      {"read-only file", Setup::ReadOnly},
      {"open elsewhere without sharing", Setup::OpenWithoutSharing},
      {"a folder of that name", Setup::Folder},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir temp;
    const std::string dir = temp.file("Папка с пробелом");
    fs::create_directory(PathOf(dir));
    const std::string file = dir + "\\Привет мир.cpp";
    const std::string target = c.setup == Setup::Folder ? dir + "\\Подпапка" : file;
    Write(file, kOld);
    HANDLE other = INVALID_HANDLE_VALUE;
    if (c.setup == Setup::ReadOnly) {
      ASSERT_TRUE(::SetFileAttributesW(WideFromUtf8(file).c_str(), FILE_ATTRIBUTE_READONLY));
    } else if (c.setup == Setup::OpenWithoutSharing) {
      other = ::CreateFileW(WideFromUtf8(file).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
      ASSERT_NE(other, INVALID_HANDLE_VALUE);
    } else {
      fs::create_directory(PathOf(target));
    }

    try {
      platform::WriteWholeFile(target, kNew);
      ADD_FAILURE() << "no error";
    } catch (const platform::FileError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Не удалось создать файл «" + target + "»: ", 0), 0u)
          << e.what();
    }

    if (other != INVALID_HANDLE_VALUE) ::CloseHandle(other);
    ::SetFileAttributesW(WideFromUtf8(file).c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(BytesEqual(kOld, Read(file)));
    std::vector<std::string> expected{"Привет мир.cpp"};
    if (c.setup == Setup::Folder) expected.push_back("Подпапка");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(dir), expected);
  }
}

// A save swaps the new content in with one step: someone looking at the name all the while never
// finds it missing (a program ended in such a gap would leave no file at all), and nothing but the
// file stays in the folder. Hidden and archive attributes stay as they were.
TEST(WinFiles, ReplaceNeverLeavesTheNameMissing) {
  TempDir temp;
  const std::string dir = temp.file("Мои программы");
  fs::create_directory(PathOf(dir));
  const std::string file = dir + "\\Привет мир.cpp";
  const std::wstring wide = WideFromUtf8(file);
  Write(file, kOld);
  const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;
  ASSERT_TRUE(::SetFileAttributesW(wide.c_str(), kept));
  std::atomic<bool> done{false};
  std::atomic<int> looks{0};
  std::atomic<int> missing{0};
  std::thread watcher([&] {
    while (!done) {
      if (::GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES) ++missing;
      ++looks;
    }
  });
  for (int i = 0; i < 300 && missing == 0; ++i) {
    platform::WriteWholeFile(file, i % 2 == 0 ? kNew : kOld);
  }
  done = true;
  watcher.join();
  EXPECT_GT(looks, 0);
  EXPECT_EQ(missing, 0) << "the name was missing while the file was being replaced";
  EXPECT_EQ(Names(dir), std::vector<std::string>{"Привет мир.cpp"});
  EXPECT_EQ(::GetFileAttributesW(wide.c_str()) & kept, kept);
}

// Reading lets others read at the same time, but not write.
TEST(WinFiles, ReadSharesWithReadersOnly) {
  TempDir temp;
  const std::string file = temp.file("Привет мир.cpp");
  Write(file, kOld);
  struct Case {
    DWORD access;
    bool readable;
  } const cases[] = {{GENERIC_READ, true}, {GENERIC_WRITE, false}};
  for (const auto& c : cases) {
    HANDLE other =
        ::CreateFileW(WideFromUtf8(file).c_str(), c.access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    if (c.readable) {
      EXPECT_TRUE(BytesEqual(kOld, platform::ReadWholeFile(file)));
    } else {
      EXPECT_THROW(platform::ReadWholeFile(file), platform::FileError);
    }
    ::CloseHandle(other);
  }
}

TEST(WinFiles, CurrentDirectoryAndRelativeNames) {
  const std::string before = platform::CurrentDir();
  TempDir temp;
  const std::string dir = temp.file("Мои программы & 100% αβγ");
  fs::create_directory(PathOf(dir));
  Write(dir + "\\урок 1.cpp", kOld);

  platform::SetCurrentDir(dir);
  EXPECT_EQ(platform::CurrentDir(), dir);
  EXPECT_TRUE(platform::FileExists("урок 1.cpp"));
  EXPECT_TRUE(BytesEqual(kOld, platform::ReadWholeFile("урок 1.cpp")));
  platform::StringList list({"Привет", "", "мир"});
  list.SaveToFile("список ё.txt");
  EXPECT_TRUE(BytesEqual("Привет\r\n\r\nмир\r\n", Read(dir + "\\список ё.txt")));

  const std::string missing = temp.file("нет такой папки");
  try {
    platform::SetCurrentDir(missing);
    ADD_FAILURE() << "no error";
  } catch (const platform::InOutError& e) {
    EXPECT_NE(std::string(e.what()).find("«" + missing + "»"), std::string::npos) << e.what();
  }
  EXPECT_EQ(platform::CurrentDir(), dir);
  platform::SetCurrentDir(before);
}

// The editor's text saved as CP866 under a name that the ANSI code page cannot spell.
TEST(WinFiles, SaveCurrentFileUnderAnyName) {
  TempDir temp;
  testsupport::FakeEditor editor;
  editor.SetWholeText("// Привет\nint main() {}");
  AppState.FileLines = std::make_unique<platform::StringList>();
  for (const char* name : kNames) {
    SCOPED_TRACE(name);
    AppState.CurrentFile = temp.file(name);
    SaveCurrentFile(editor);
    EXPECT_TRUE(
        BytesEqual("// \x8F\xE0\xA8\xA2\xA5\xE2\r\nint main() {}\r\n", Read(AppState.CurrentFile)));
  }
  AppState.CurrentFile.clear();
}

}  // namespace
