/*
 * Checks how the tests of a programming task are found by file name in a folder or zip archive and
 * then copied into the tests folder of a source. A table of layouts drives the finding: each is
 * written to disk once as a folder and once zipped, and the plan is compared with the tests and
 * skipped files listed for it. The import cases start from such a plan and apply it in add or
 * replace mode, also with a cancel midway and a source file that has vanished, where the folder
 * must stay as it was. One more case fixes the natural order of names on which the expected order
 * of tests rests.
 */
#include "testrun/import_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/errors.h"
#include "testrun/natural_order.h"
#include "tests/support/test_support.h"
#include "tests/support/zip_writer.h"

namespace testrun {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;
using testsupport::ZipBytes;
using testsupport::ZipItem;

using Files = std::vector<std::pair<std::string, std::string>>;  // relative name, bytes

// Both sources are paths relative to the planned folder, with forward slashes and the letter case
// of the disk.
struct Expected {
  std::string name, inputSource, expectedSource;
};
// Only the start of the reason is compared, so the rest of the message may change freely.
struct Skipped {
  std::string source, reasonStart;
};

// A task archive's layout and the tests an import must find in it.
struct Layout {
  const char* name;
  Files files;
  std::vector<Expected> tests;
  // A layout that leaves this out demands that nothing is skipped, since ExpectPlan compares the
  // sizes too.
  std::vector<Skipped> skipped = {};
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Layout;
// without it a failing case is shown by its raw object bytes.
void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

void Put(const fs::path& root, const Files& files) {
  for (const auto& [name, bytes] : files) {
    // The names are UTF-8; on Windows a plain narrow path would be read in the system's code page.
    const fs::path file = root / fs::u8path(name);
    fs::create_directories(file.parent_path());
    WriteBytes(file, bytes);
  }
}

// Tests and skipped entries are compared position by position, so their order is part of the
// contract. The size checks must be fatal, because the loops index the layout by the plan's size;
// they leave only this function, not the calling test.
void ExpectPlan(const ImportPlan& plan, const Layout& layout) {
  ASSERT_EQ(plan.tests.size(), layout.tests.size());
  for (std::size_t i = 0; i < plan.tests.size(); ++i) {
    SCOPED_TRACE(layout.tests[i].name);
    const PlannedTest& t = plan.tests[i];
    EXPECT_EQ(t.name, layout.tests[i].name);
    EXPECT_EQ(t.inputSource, layout.tests[i].inputSource);
    EXPECT_EQ(t.expectedSource, layout.tests[i].expectedSource);
    // Each test's own bytes: the input "i:<source>", the answer "a:<source>".
    EXPECT_EQ(ReadBytes(fs::u8path(t.input)), "i:" + t.inputSource);
    EXPECT_EQ(ReadBytes(fs::u8path(t.expected)), "a:" + t.expectedSource);
  }
  ASSERT_EQ(plan.skipped.size(), layout.skipped.size());
  for (std::size_t i = 0; i < plan.skipped.size(); ++i) {
    EXPECT_EQ(plan.skipped[i].source, layout.skipped[i].source);
    EXPECT_TRUE(plan.skipped[i].reason.starts_with(layout.skipped[i].reasonStart))
        << plan.skipped[i].source << ": " << plan.skipped[i].reason;
  }
}

// Files whose bytes say what they are: inputs "i:<name>", everything else "a:<name>".
Files Marked(std::vector<std::string> inputs, std::vector<std::string> answers) {
  Files files;
  for (auto& n : inputs) files.emplace_back(n, "i:" + n);
  for (auto& n : answers) files.emplace_back(n, "a:" + n);
  return files;
}

// A test's name is its path without what marks it as input: "data/sample/1.in" gives
// "data/sample/1", "tests/1/input.txt" gives "tests/1" and "I.1" gives "1". The folder stays in
// the name, which keeps group1/01 and group2/01 apart. Files are given out of order on purpose,
// and the plan must still put "2" before "10". Where two files claim one role, "01.out" wins over
// "01.ans" and "01.in" over a bare "01", and the loser is listed as skipped. An input without an
// answer is skipped, not imported with an empty one.
const Layout kLayouts[] = {
    {"polygon_bare_and_a",
     Marked({"10", "01", "02"}, {"01.a", "02.a", "10.a", "doall.bat"}),
     {{"01", "01", "01.a"}, {"02", "02", "02.a"}, {"10", "10", "10.a"}},
     {{"doall.bat", "не файл теста"}}},
    {"in_out_natural_order",
     Marked({"10.in", "2.in", "1.in"}, {"1.out", "2.out", "10.out"}),
     {{"1", "1.in", "1.out"}, {"2", "2.in", "2.out"}, {"10", "10.in", "10.out"}}},
    {"kattis_subtasks_with_clashing_numbers",
     Marked({"data/sample/1.in", "data/secret/group1/01.in", "data/secret/group1/02.in",
             "data/secret/group2/01.in", "data/secret/group10/01.in"},
            {"data/sample/1.ans", "data/secret/group1/01.ans", "data/secret/group1/02.ans",
             "data/secret/group2/01.ans", "data/secret/group10/01.ans", "problem.yaml"}),
     {{"data/sample/1", "data/sample/1.in", "data/sample/1.ans"},
      {"data/secret/group1/01", "data/secret/group1/01.in", "data/secret/group1/01.ans"},
      {"data/secret/group1/02", "data/secret/group1/02.in", "data/secret/group1/02.ans"},
      {"data/secret/group2/01", "data/secret/group2/01.in", "data/secret/group2/01.ans"},
      {"data/secret/group10/01", "data/secret/group10/01.in", "data/secret/group10/01.ans"}},
     {{"problem.yaml", "не файл теста"}}},
    {"named_tests",
     Marked({"hello.in", "02_extreme_cases.in", "01_small.in"},
            {"hello.ans", "02_extreme_cases.ans", "01_small.out"}),
     {{"01_small", "01_small.in", "01_small.out"},
      {"02_extreme_cases", "02_extreme_cases.in", "02_extreme_cases.ans"},
      {"hello", "hello.in", "hello.ans"}}},
    {"upper_case_names",
     Marked({"01.IN", "02.In", "Big.IN"}, {"01.OUT", "02.oUt", "big.ANS"}),
     {{"01", "01.IN", "01.OUT"}, {"02", "02.In", "02.oUt"}, {"Big", "Big.IN", "big.ANS"}}},
    {"numbered_folders",
     Marked({"tests/1/input.txt", "tests/2/INPUT.TXT", "tests/10/input.txt"},
            {"tests/1/output.txt", "tests/2/OUTPUT.TXT", "tests/10/answer.txt"}),
     {{"tests/1", "tests/1/input.txt", "tests/1/output.txt"},
      {"tests/2", "tests/2/INPUT.TXT", "tests/2/OUTPUT.TXT"},
      {"tests/10", "tests/10/input.txt", "tests/10/answer.txt"}}},
    {"i_n_and_o_n",
     Marked({"I.1", "I.2", "input.3"}, {"O.1", "O.2", "output.3"}),
     {{"1", "I.1", "O.1"}, {"2", "I.2", "O.2"}, {"3", "input.3", "output.3"}}},
    {"inputs_without_answers",
     Marked({"01.in", "02.in", "03.in"}, {"03.out"}),
     {{"03", "03.in", "03.out"}},
     {{"01.in", "нет файла ответа"}, {"02.in", "нет файла ответа"}}},
    {"answers_without_inputs_and_second_answers",
     Marked({"01.in"}, {"01.out", "01.ans", "02.ans", "readme.txt"}),
     {{"01", "01.in", "01.out"}},
     {{"01.ans", "ответ этого теста уже взят из «01.out»"},
      {"02.ans", "нет входного файла"},
      {"readme.txt", "не файл теста"}}},
    {"in_wins_over_bare",
     Marked({"01", "01.in"}, {"01.a"}),
     {{"01", "01.in", "01.a"}},
     {{"01", "вход этого теста уже взят из «01.in»"}}},
    {"nothing_to_import", Marked({}, {"statement.pdf"}), {}, {{"statement.pdf", "не файл теста"}}},
};

class PlanLayouts : public ::testing::TestWithParam<Layout> {};

TEST_P(PlanLayouts, FindsEveryTestByNameInAFolder) {
  TempDir temp("velmor-plan");
  // The files go one level down, in "task", and the expected names do not begin with "task/":
  // sources are relative to the folder that is planned.
  Put(temp.path() / "task", GetParam().files);
  ExpectPlan(PlanImport(temp.file("task")), GetParam());
}

// The same layouts in an archive, the archive's own folder wrapped around them.
TEST_P(PlanLayouts, FindsEveryTestByNameInAnArchive) {
  TempDir temp("velmor-plan");
  std::vector<ZipItem> items;
  for (const auto& [name, bytes] : GetParam().files)
    items.push_back({.name = name, .bytes = bytes});
  WriteBytes(temp.path() / "task.zip", ZipBytes(items));
  fs::create_directory(temp.path() / "scratch");
  {
    // The plan's files are read while the archive object lives. The end of the block destroys it,
    // and only then must the scratch folder be empty.
    const ArchiveImport archive(temp.file("task.zip"), {.scratchParent = temp.file("scratch")});
    ExpectPlan(archive.Plan(), GetParam());
  }
  EXPECT_TRUE(fs::is_empty(temp.path() / "scratch"));
}

// Each row of the table runs through both tests above, so a new layout needs no code of its own.
INSTANTIATE_TEST_SUITE_P(Layouts, PlanLayouts, ::testing::ValuesIn(kLayouts));

// A folder chosen by mistake is looked through only so far, and the plan says so.
TEST(PlanImport, AFullFolderIsLookedThroughOnlySoFarAndSaysSo) {
  TempDir temp("velmor-import-full");
  for (int i = 1; i <= 6; ++i) {
    const std::string n = "0" + std::to_string(i);
    WriteBytes(temp.path() / (n + ".in"), "1\n");
    WriteBytes(temp.path() / (n + ".out"), "1\n");
  }
  EXPECT_EQ(PlanImport(temp.file("")).tests.size(), 6u);
  // A limit of 5 against twelve files. Five files hold at most two whole pairs, but which ones
  // depends on the order the directory lists them in, so only an upper bound is checked.
  const ImportPlan capped = PlanImport(temp.file(""), 5);
  EXPECT_LE(capped.tests.size(), 3u);
  ASSERT_FALSE(capped.skipped.empty());
  // Files that lost their partner to the limit may be listed as well, so the note is looked for
  // among all skipped entries.
  const bool said = std::any_of(capped.skipped.begin(), capped.skipped.end(),
                                [](const SkippedEntry& e) {
                                  return e.reason.find("остальное не просмотрено") !=
                                         std::string::npos;
                                });
  EXPECT_TRUE(said);
}

TEST(ArchiveImport, ListsTheEntriesUnpackingLeftOut) {
  TempDir temp("velmor-plan");
  // Mode 0120777 marks the third entry as a symbolic link, whose stored bytes are its target. The
  // path of the fourth climbs out of the folder it would be unpacked in.
  WriteBytes(temp.path() / "task.zip",
             ZipBytes({{.name = "1.in", .bytes = "i"},
                       {.name = "1.out", .bytes = "a"},
                       {.name = "2.in", .bytes = "/etc/passwd", .unixMode = 0120777},
                       {.name = "../evil.in", .bytes = "x"}}));
  // The scratch folder is made beside task.zip itself; exactly two skipped entries below also
  // means that the zip is not taken for one of its own files.
  const ArchiveImport archive(temp.file("task.zip"), {.scratchParent = temp.file("")});
  ASSERT_EQ(archive.Plan().tests.size(), 1u);
  ASSERT_EQ(archive.Plan().skipped.size(), 2u);
  // The skipped list is sorted by name, not kept in archive order: "../evil.in" comes first
  // although it was packed last.
  EXPECT_EQ(archive.Plan().skipped[0].source, "../evil.in");
  EXPECT_EQ(archive.Plan().skipped[1].source, "2.in");
  EXPECT_EQ(archive.Plan().skipped[1].reason, "символическая ссылка");
}

TEST(NaturalLess, OrdersNamesAsPeopleRead) {
  std::vector<std::string> names = {"10", "2",      "01",    "1",         "b",         "A",
                                    "a",  "test10", "test9", "group10/1", "group2/10", "group2/9"};
  // std::sort is not stable, so names that are nearly equal need a definite order as well. Runs of
  // digits compare by value, which puts "group2/10" before "group10/1"; at equal value the shorter
  // "1" precedes "01", and "A" precedes "a".
  std::sort(names.begin(), names.end(),
            [](const auto& a, const auto& b) { return NaturalLess(a, b); });
  EXPECT_EQ(names, (std::vector<std::string>{"1", "01", "2", "10", "A", "a", "b", "group2/9",
                                             "group2/10", "group10/1", "test9", "test10"}));
}

// A tests folder with tests 01..`count`, their bytes "old<N>".
void MakeTests(TestFolder& folder, int count) {
  // Add ends the input with a line end, so test 1 reads back as "old1\n".
  for (int i = 1; i <= count; ++i) folder.Add({"old" + std::to_string(i), ""});
}

// The plan is made from "task" alone, before a test fills the tests folder. The files of "b" are
// written first, yet the plan runs a/1, a/2, b/1. Some answers end in a line end and some do not,
// which shows whether the import alters bytes.
class Apply : public ::testing::Test {
 protected:
  void SetUp() override {
    Put(temp_.path() / "task", {{"b/1.in", "in b1"},
                                {"b/1.out", "out b1\n"},
                                {"a/1.in", "in a1"},
                                {"a/1.out", "out a1\n"},
                                {"a/2.in", "in a2"},
                                {"a/2.out", "out a2"}});
    plan_ = PlanImport(temp_.file("task"));
    // A fatal failure here keeps GoogleTest from running the test body, which relies on three
    // planned tests.
    ASSERT_EQ(plan_.tests.size(), 3u);
  }
  fs::path Dir() const { return temp_.path() / "prog_tests"; }
  // Must be declared before folder_, whose initializer uses it; it is also destroyed after it.
  TempDir temp_{"velmor-apply"};
  TestFolder folder_{temp_.file("prog.cpp")};
  ImportPlan plan_;
};

TEST_F(Apply, AddsAfterTheTestsThereInThePlansOrderBytesUnchanged) {
  MakeTests(folder_, 2);
  EXPECT_EQ(ApplyImport(plan_, folder_, ImportMode::Add), 3u);
  ASSERT_EQ(folder_.List().size(), 5u);
  // Unlike Add, the import supplies no final line end: "in a1" arrives just as it was.
  EXPECT_EQ(ReadBytes(Dir() / "03.in"), "in a1");
  EXPECT_EQ(ReadBytes(Dir() / "03.out"), "out a1\n");
  EXPECT_EQ(ReadBytes(Dir() / "04.out"), "out a2");
  EXPECT_EQ(ReadBytes(Dir() / "05.in"), "in b1");
  EXPECT_EQ(folder_.Read(0).input, "old1\n");
}

TEST_F(Apply, ReplacesTheTestsButNoOtherFile) {
  // Five tests against three imported ones, so 04 and 05 have to be deleted, not merely
  // overwritten.
  MakeTests(folder_, 5);
  TestSettings settings;
  settings.timeLimitMs = 1000;
  folder_.SaveSettings(settings);
  WriteBytes(Dir() / "notes.txt", "teacher's notes");
  EXPECT_EQ(ApplyImport(plan_, folder_, ImportMode::Replace), 3u);
  ASSERT_EQ(folder_.List().size(), 3u);
  EXPECT_EQ(ReadBytes(Dir() / "01.in"), "in a1");
  EXPECT_FALSE(fs::exists(Dir() / "04.in"));
  EXPECT_EQ(ReadBytes(Dir() / "notes.txt"), "teacher's notes");
  EXPECT_EQ(folder_.LoadSettings().timeLimitMs, 1000u);
  // Nothing of the import's own is left behind.
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(Dir())) ++files;
  // Three tests of two files each, plus notes.txt and the settings file: 8.
  EXPECT_EQ(files, 3u * 2 + 2);
}

TEST_F(Apply, ACancelLeavesTheFolderAsItWas) {
  MakeTests(folder_, 2);
  // Returning false from the callback cancels. It agrees to 0 and 1 and refuses from 2 of 3 on, so
  // the cancel falls in the middle of the work.
  EXPECT_THROW(ApplyImport(plan_, folder_, ImportMode::Replace,
                           [](std::size_t done, std::size_t total) {
                             EXPECT_EQ(total, 3u);
                             return done < 2;
                           }),
               ImportCancelled);
  ASSERT_EQ(folder_.List().size(), 2u);
  EXPECT_EQ(folder_.Read(1).input, "old2\n");
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(Dir())) ++files;
  // The two old tests have two files each; a fifth file would be a leftover of the cancelled
  // import.
  EXPECT_EQ(files, 4u);
}

// The source's own folder imported: its tests folder is in the plan, but not copied into itself.
TEST(ApplyImport, TheTestsFolderItselfIsNotImportedAgain) {
  TempDir temp("velmor-apply");
  TestFolder folder(temp.file("prog.cpp"));
  MakeTests(folder, 2);
  Put(temp.path(), {{"task/1.in", "i"}, {"task/1.out", "a"}});
  const ImportPlan plan = PlanImport(temp.file(""));
  // Two tests come from prog_tests and one from "task"; applying the plan below copies just the
  // latter, giving 2 + 1 = 3.
  EXPECT_EQ(plan.tests.size(), 3u);
  EXPECT_EQ(ApplyImport(plan, folder, ImportMode::Add), 1u);
  EXPECT_EQ(folder.List().size(), 3u);
}

TEST_F(Apply, AFileGoneSinceThePlanChangesNothing) {
  MakeTests(folder_, 1);
  // b/1 is last in the plan, so two good tests come before the missing file is met, and even then
  // the old test must survive a replace.
  fs::remove(temp_.path() / "task" / "b" / "1.out");
  EXPECT_THROW(ApplyImport(plan_, folder_, ImportMode::Replace), platform::FileError);
  ASSERT_EQ(folder_.List().size(), 1u);
  EXPECT_EQ(folder_.Read(0).input, "old1\n");
}

}  // namespace
}  // namespace testrun
