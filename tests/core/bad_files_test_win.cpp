// Devices, folders and oversized files on Windows: refused by the reads, told apart without
// opening.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/errors.h"
#include "platform/files.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::WriteBytes;

// Checks on Windows how the platform layer treats paths that are not ordinary small files.
// ReadError turns the outcome of a whole-file read into text, the error message or "read", so a
// test can look for the refusal reason inside the message. The other tests probe paths for kind,
// size and time, and check which leftovers a clean-up deletes. Each test works in its own TempDir.
std::string ReadError(const std::string& name, std::uint64_t maxBytes) {
  try {
    platform::ReadWholeFile(name, maxBytes);
  } catch (const platform::FileError& e) {
    return e.what();
  }
  return "read";
}

TEST(ReadWholeFile, RefusesDevicesAndFilesOverTheLimit) {
  TempDir dir;
  // 101 bytes is one over the limit of 100 and exactly at the limit of 101, so the two reads below
  // pin the limit as inclusive.
  WriteBytes(dir.path() / "f.cpp", std::string(101, 'x'));
  const std::string file = dir.file("f.cpp");
  EXPECT_NE(ReadError("NUL", platform::kMaxReadBytes).find(platform::NotRegularReason()),
            std::string::npos);
  EXPECT_NE(ReadError(file, 100).find(platform::TooLargeReason(100)), std::string::npos);
  EXPECT_EQ(platform::ReadWholeFile(file, 101).size(), 101u);
}

TEST(ProbeFile, TellsKindSizeAndTime) {
  TempDir dir;
  WriteBytes(dir.path() / "f.cpp", "12345");
  fs::create_directory(dir.path() / "folder");
  using Kind = platform::FileProbe::Kind;
  const platform::FileProbe file = platform::ProbeFile(dir.file("f.cpp"));
  EXPECT_EQ(file.kind, Kind::Regular);
  EXPECT_EQ(file.size, 5u);
  EXPECT_GT(file.modified, 1600000000);  // after 2020: the epoch is converted
  EXPECT_EQ(platform::ProbeFile(dir.file("folder")).kind, Kind::Directory);
  EXPECT_EQ(platform::ProbeFile(dir.file("missing")).kind, Kind::Missing);
}

TEST(RemoveStaleTemporaries, RemovesOnlyTheSaveLeftovers) {
  TempDir dir;
  // Each name that must stay differs in one respect: "notmine!" is as long as "0123abcd" but not
  // hexadecimal, and ".b.cpp" belongs to another file.
  for (const char* name :
       {"a.cpp", ".a.cpp.0123abcd.tmp", ".a.cpp.notmine!.tmp", ".b.cpp.0123abcd.tmp"})
    WriteBytes(dir.path() / name, "x");
  platform::RemoveStaleTemporaries(dir.file("a.cpp"));
  EXPECT_FALSE(fs::exists(dir.path() / ".a.cpp.0123abcd.tmp"));
  EXPECT_TRUE(fs::exists(dir.path() / ".a.cpp.notmine!.tmp"));
  EXPECT_TRUE(fs::exists(dir.path() / ".b.cpp.0123abcd.tmp"));
  EXPECT_TRUE(fs::exists(dir.path() / "a.cpp"));
}

}  // namespace
