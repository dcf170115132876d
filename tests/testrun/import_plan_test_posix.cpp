/*
 * Plans an import from a folder that holds one good pair beside symbolic links, a FIFO and a file
 * without read permission, and checks which tests are taken and the reason given for each entry
 * left out.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "testrun/import_plan.h"
#include "tests/support/test_support.h"

namespace testrun {
namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::WriteBytes;

// Links, FIFOs and unreadable files are listed with their reason, never followed or opened for
// their bytes.
TEST(PlanImportPosix, LinksFifosAndUnreadableFilesAreListedNotTaken) {
  TempDir temp("velmor-plan");
  const fs::path task = temp.path() / "task";
  fs::create_directories(task / "real");
  WriteBytes(temp.path() / "outside.txt", "secret");
  WriteBytes(task / "01.in", "1");
  WriteBytes(task / "01.out", "1");
  fs::create_symlink(temp.path() / "outside.txt", task / "02.in");
  WriteBytes(task / "02.out", "2");
  // The target lies inside the task, yet the link must appear as a single entry and not be walked
  // as a second copy of "real".
  fs::create_directory_symlink(task / "real", task / "linked");
  // Opening a FIFO to read blocks until a writer comes, so a plan that tried it would hang here.
  ASSERT_EQ(::mkfifo((task / "03.in").c_str(), 0600), 0);
  WriteBytes(task / "03.out", "3");
  WriteBytes(task / "04.in", "4");
  WriteBytes(task / "04.out", "4");
  fs::permissions(task / "04.in", fs::perms::none);
  // Root reads any file: then the unreadable case cannot arise, and the test is taken.
  const bool readable = std::ifstream(task / "04.in").is_open();

  const ImportPlan plan = PlanImport(temp.file("task"));
  std::vector<std::string> names;
  for (const auto& t : plan.tests) names.push_back(t.name);
  const std::vector<std::string> taken =
      readable ? std::vector<std::string>{"01", "04"} : std::vector<std::string>{"01"};
  EXPECT_EQ(names, taken);
  std::vector<std::pair<std::string, std::string>> skipped;
  for (const auto& s : plan.skipped) skipped.emplace_back(s.source, s.reason);
  // Entries come in name order. A refused input leaves its answer without a partner, so "02.out"
  // and "03.out" are listed too.
  std::vector<std::pair<std::string, std::string>> want = {
      {"02.in", "символическая ссылка"},
      {"02.out", "нет входного файла"},
      {"03.in", "не обычный файл (канал или устройство)"},
      {"03.out", "нет входного файла"}};
  if (!readable) {
    want.emplace_back("04.in", "файл не удалось прочитать");
    want.emplace_back("04.out", "пара к нему не взята");
  }
  want.emplace_back("linked", "символическая ссылка");
  EXPECT_EQ(skipped, want);
}

}  // namespace
}  // namespace testrun
