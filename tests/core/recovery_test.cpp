// Recovery copies: their file form, the own copy, and which copies of ended editors are offered.
#include "app/recovery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/files.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::WriteBytes;

TEST(RecoveryCopy, SerializeParseRoundTripsAndRefusesDamagedFiles) {
  const recovery::Copy copies[] = {
      {"/home/u/мои программы/a.cpp", 1765795320, "int main() {\r\n}\r\n"},
      {"", 0, ""},
      {"odd\nname", 42, std::string("nul\0and\nfile 3\ntext 9\n", 22)},
  };
  for (const auto& copy : copies) {
    const std::string bytes = recovery::Serialize(copy);
    const std::optional<recovery::Copy> back = recovery::Parse(bytes);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->fileName, copy.fileName);
    EXPECT_EQ(back->savedAt, copy.savedAt);
    EXPECT_EQ(back->text, copy.text);
    // Every cut-short copy (a write that never finished) is refused.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
      EXPECT_FALSE(recovery::Parse(std::string_view(bytes).substr(0, n))) << n;
    }
    EXPECT_FALSE(recovery::Parse(bytes + "x"));
  }
  for (const char* bad :
       {"", "VELMOR-RECOVERY 2\n", "VELMOR-RECOVERY 1\ntime -1\nfile 0\n\ntext 0\n\n",
        "VELMOR-RECOVERY 1\ntime 1\nfile 99999999999999999999\n",
        "VELMOR-RECOVERY 1\ntime 1\nfile 1\nab\ntext 0\n\n"}) {
    EXPECT_FALSE(recovery::Parse(bad)) << bad;
  }
}

std::vector<std::string> CopyNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() == ".recovery") names.push_back(e.path().filename().string());
  }
  return names;
}

TEST(RecoveryStore, OwnCopyIsWrittenReplacedAndRemoved) {
  TempDir dir;
  const std::string folder = dir.file("data/recovery");  // created on the first write
  {
    recovery::Store store(folder);
    EXPECT_FALSE(fs::exists(folder)) << "nothing is written before there is something to keep";
    store.Write({"a.cpp", 10, "one"});
    store.Write({"a.cpp", 11, "two"});
    ASSERT_EQ(CopyNames(folder).size(), 1u);
    EXPECT_EQ(recovery::Parse(testsupport::ReadBytes(store.OwnPath()))->text, "two");
    store.RemoveOwn();
    EXPECT_TRUE(CopyNames(folder).empty());
  }
  EXPECT_TRUE(fs::is_empty(folder)) << "no lock file stays behind a clean end";
}

TEST(RecoveryStore, OffersOnlyCopiesOfEndedEditorsThatAreNewerThanTheirFile) {
  TempDir dir;
  const std::string folder = dir.file("recovery");
  const std::string saved = dir.file("saved.cpp");    // saved after the copy was made
  const std::string edited = dir.file("edited.cpp");  // copy newer than the file
  const std::string gone = dir.file("gone.cpp");      // the file was deleted
  WriteBytes(saved, "x");
  WriteBytes(edited, "x");
  const std::int64_t fileTime = platform::ProbeFile(saved).modified;
  {
    // Three editors that ended without cleaning up (killed): their locks are gone with them.
    recovery::Store a(folder), b(folder), c(folder), d(folder);
    a.Write({saved, fileTime - 100, "old"});
    b.Write({edited, fileTime + 100, "newer"});
    c.Write({gone, fileTime + 5, "orphan"});
    d.Write({"", fileTime + 7, "never named"});
  }
  WriteBytes(fs::path(folder) / "foreign.recovery", "not a copy");
  recovery::Store running(folder);
  running.Write({edited, fileTime + 200, "still typing"});

  recovery::Store starting(folder);
  std::vector<recovery::Orphan> orphans = starting.TakeOrphans();
  std::vector<std::string> texts;
  for (const auto& o : orphans) texts.push_back(o.copy.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"orphan", "never named", "newer"})) << "oldest first";
  EXPECT_EQ(CopyNames(folder).size(), 5u) << "the copy older than its file was deleted";

  // A second editor starting meanwhile does not offer what the first is offering.
  recovery::Store another(folder);
  EXPECT_TRUE(another.TakeOrphans().empty());

  starting.Discard(orphans[0]);  // restored or deleted
  starting.Release(orphans[1]);  // later
  starting.Release(orphans[2]);
  EXPECT_EQ(CopyNames(folder).size(), 4u);
  recovery::Store next(folder);
  EXPECT_EQ(next.TakeOrphans().size(), 2u)
      << "what was left for later is offered at the next start";
}

}  // namespace
