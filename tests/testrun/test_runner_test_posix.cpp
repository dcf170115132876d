/*
 * Runs a real program on real test files and checks the verdicts, messages, times and output that
 * the runner reports. The suite compiles one small C++ program once with g++, and the first word
 * of a test's input selects what it does, such as adding, looping, crashing or forking. Many cases
 * use one helper that stores an input and answer as a test and runs it; later ones build their own
 * folder to run several tests, spoil files, or cancel from a callback or another thread. Where a
 * child could be left behind, the program prints its pid and the test looks it up in /proc.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/captured_process.h"
#include "platform/exit_report.h"
#include "testrun/test_runner.h"
#include "tests/support/processes_posix.h"
#include "tests/support/test_support.h"

namespace testrun {
namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::WriteBytes;

// One program for every case: the first word of its input says what to do.
constexpr const char* kProgram = R"(
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
int main() {
  char what[32] = "";
  if (std::scanf("%31s", what) != 1) { std::printf("no input\n"); return 0; }
  if (!std::strcmp(what, "sum")) {
    long long a = 0, b = 0;
    std::scanf("%lld %lld", &a, &b);
    std::printf("%lld\n", a + b);
  } else if (!std::strcmp(what, "echo")) {       // the rest of the input, bytes unchanged
    int c;
    while ((c = std::getchar()) != EOF) std::putchar(c);
  } else if (!std::strcmp(what, "loop")) {
    for (volatile unsigned long i = 0;; ++i) {}
  } else if (!std::strcmp(what, "sleep")) {
    sleep(100);
  } else if (!std::strcmp(what, "nap")) {          // waits, then answers
    usleep(1200 * 1000);
    std::printf("awake\n");
  } else if (!std::strcmp(what, "more")) {         // reads past the end of its input
    int x = 0;
    while (std::scanf("%d", &x) != 1) {
      if (std::feof(stdin)) { std::printf("eof\n"); return 0; }
    }
  } else if (!std::strcmp(what, "segv")) {
    volatile int* p = nullptr;
    *p = 1;
  } else if (!std::strcmp(what, "abort")) {
    std::abort();
  } else if (!std::strcmp(what, "fpe")) {
    volatile int zero = 0, seven = 7;
    std::printf("%d\n", seven / zero);
  } else if (!std::strcmp(what, "exit3")) {
    return 3;
  } else if (!std::strcmp(what, "flood")) {
    for (;;) std::fputs("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef\n", stdout);
  } else if (!std::strcmp(what, "file")) {
    FILE* in = std::fopen("input.txt", "r");
    long long a = 0, b = 0;
    std::fscanf(in, "%*s %lld %lld", &a, &b);
    FILE* out = std::fopen("output.txt", "w");
    std::fprintf(out, "%lld\n", a + b);
    std::fclose(out);
    std::printf("this goes to the console\n");
  } else if (!std::strcmp(what, "bigfile")) {     // an output.txt beyond the cap
    FILE* out = std::fopen("output.txt", "w");
    static char block[1 << 20];
    for (int i = 0; i < 20; ++i) std::fwrite(block, 1, sizeof block, out);
    std::fclose(out);
  } else if (!std::strcmp(what, "binary")) {
    std::fwrite("5\0\0\x01", 1, 4, stdout);
  } else if (!std::strcmp(what, "fork")) {         // a child that outlives the program
    const pid_t child = fork();
    if (child == 0) { for (;;) pause(); }
    std::printf("%d\n", static_cast<int>(child));
    std::fflush(stdout);
    if (std::scanf("%31s", what) == 1 && !std::strcmp(what, "wait")) for (;;) pause();
  } else if (!std::strcmp(what, "look")) {         // what the current folder holds
    std::system("ls -A");
  }
  return 0;
}
)";

class RunnerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    program_ = new TempDir("velmor-runner");
    const std::string source = program_->file("prog.cpp");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before g++ reads it.
    std::ofstream(source) << kProgram;
    std::string log;
    const int code =
        platform::RunCaptured({"", {"g++", "-O1", "-o", program_->file("prog"), source}},
                              [&](std::string_view chunk) { log += chunk; });
    ASSERT_EQ(code, 0) << log;
  }
  static void TearDownTestSuite() {
    // Deleted here because the folder belongs to the whole suite; temp_ is made anew for each
    // test.
    delete program_;
    program_ = nullptr;
  }
  static std::string Program() { return program_->file("prog"); }

  TestResult Run(const std::string& input, const std::string& expected,
                 TestSettings settings = {}) {
    TestFolder folder(temp_.file("task.cpp"));
    // A second call within one test finds the earlier test still on disk, so the index returned by
    // Add has to be used, not 0.
    const std::size_t index = folder.Add({input, expected});
    return RunTest(Program(), folder.List()[index], settings);
  }

  static TempDir* program_;
  TempDir temp_{"velmor-runner-tests"};
};

TempDir* RunnerTest::program_ = nullptr;

// True when the process is gone or only a zombie waiting for its parent; waits a
// little, since a killed process takes a moment to go.
bool Gone(int pid) {
  // At most 200 waits of 5 ms, so about one second before the process counts as still alive.
  for (int i = 0; i < 200; ++i) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidText, name, state;
    // The file begins with pid, name in parentheses and state, as in "123 (prog) S". Splitting at
    // blanks works because the program's name has none. A process that is gone has no such file,
    // so the read fails.
    if (!(stat >> pidText >> name >> state) || state == "Z") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST_F(RunnerTest, CorrectAndWrongAnswers) {
  TestResult r = Run("sum 2 3", "5");
  EXPECT_EQ(r.verdict, Verdict::Accepted) << r.Text();
  EXPECT_EQ(r.Text(), "Верно");
  EXPECT_GT(r.wallMs, 0);
  r = Run("sum 2 3\n", "6\n");
  EXPECT_EQ(r.verdict, Verdict::WrongAnswer);
  EXPECT_EQ(r.Text(), "Неверный ответ: строка 1: ожидалось «6», получено «5»");
  EXPECT_EQ(r.output, "5\n");
}

// The program's scanf stops right after "echo", so the blank before the text is echoed as well and
// the expected answer starts with it. The output is compared after decoding, as UTF-8.
TEST_F(RunnerTest, InputArrivesAsCp866WithTheConsolesLineEnds) {
  // The test file is CP866 with CR LF; a Linux console delivers LF.
  const TestResult r = Run("echo Привет\nмир", " Привет\nмир");
  EXPECT_EQ(r.verdict, Verdict::Accepted) << r.Text();
  EXPECT_EQ(r.output, " Привет\nмир\n");
}

TEST_F(RunnerTest, AnEndlessLoopIsStoppedAtTheLimit) {
  const TestResult r = Run("loop", "", {300, {}});
  EXPECT_EQ(r.verdict, Verdict::TimeLimit);
  EXPECT_EQ(r.Text(), "Превышено время: ограничение 0,30 с");
  EXPECT_GE(r.wallMs, 300);
  EXPECT_TRUE(r.cpuKnown);
  EXPECT_GE(r.cpuMs, 300);
  // Stopped by its processor time, not after the clock's much longer limit (bounded loosely:
  // on a crowded machine the clock runs ahead of the processor time).
  EXPECT_LT(r.cpuMs, 300 * kWallFactor);
}

// As judges count: the limit is processor time, so a program that waits a while and then
// answers passes, and one that only waits is stopped by the clock at kWallFactor times it.
TEST_F(RunnerTest, TheLimitCountsProcessorTimeNotWaiting) {
  // The nap lasts 1200 ms against a limit of 1000 ms, so measuring by the clock alone would fail
  // it. The case relies on kWallFactor times 1000 ms leaving room for the nap and the start-up.
  TestResult r = Run("nap", "awake", {1000, {}});
  EXPECT_EQ(r.verdict, Verdict::Accepted) << r.Text();
  EXPECT_GE(r.wallMs, 1200);
  EXPECT_LT(r.cpuMs, 1000);
  r = Run("sleep", "", {400, {}});
  EXPECT_EQ(r.verdict, Verdict::TimeLimit);
  EXPECT_GE(r.wallMs, 400 * kWallFactor);
}

TEST_F(RunnerTest, AProgramThatOnlyWaitsIsToldApart) {
  // Long enough for the program to have reached its wait on a busy machine.
  const TestResult r = Run("sleep", "", {1000, {}});
  EXPECT_EQ(r.verdict, Verdict::TimeLimit);
  EXPECT_NE(r.detail.find("ждала"), std::string::npos) << r.detail;
}

// If the input were left open after its last byte, the program would wait for a number and end in
// a time limit instead of printing "eof".
TEST_F(RunnerTest, ReadingPastTheEndOfTheInputGetsEndOfFile) {
  const TestResult r = Run("more", "eof", {2000, {}});
  EXPECT_EQ(r.verdict, Verdict::Accepted) << r.Text();
}

// The expected answer is empty and these programs print nothing, so comparing output alone would
// accept them. The way the program ended has to take precedence, and a plain nonzero exit code
// counts as a runtime error too.
TEST_F(RunnerTest, CrashesAreExplainedWithTheConsolesTable) {
  const struct {
    const char* input;
    int signal;
  } cases[] = {{"segv", SIGSEGV}, {"abort", SIGABRT}, {"fpe", SIGFPE}};
  for (const auto& c : cases) {
    const TestResult r = Run(c.input, "");
    EXPECT_EQ(r.verdict, Verdict::RuntimeError) << c.input;
    EXPECT_EQ(r.Text(), "Ошибка выполнения: программа завершилась аварийно (" +
                            platform::LinuxSignalName(c.signal) +
                            "): " + platform::ExplainLinuxSignal(c.signal));
  }
  EXPECT_EQ(Run("exit3", "").Text(), "Ошибка выполнения: программа завершилась с кодом 3");
}

TEST_F(RunnerTest, FloodingOutputIsStoppedAtTheCap) {
  const TestResult r = Run("flood", "", {5000, {}});
  EXPECT_EQ(r.verdict, Verdict::OutputLimit);
  EXPECT_EQ(r.Text(), "Превышен объём вывода: программа вывела больше 16 МБ и была остановлена");
  EXPECT_LE(r.output.size(), kOutputCap);
  // Writes 20 blocks of 1 MB to output.txt and exits normally, so the cap of 16 MB has to hold for
  // that file as well as for the console stream.
  EXPECT_EQ(Run("bigfile", "").verdict, Verdict::OutputLimit);
}

// The program also prints a line to the console, which would make the answer wrong if it were
// compared.
TEST_F(RunnerTest, OutputTxtIsComparedInsteadOfTheConsole) {
  const TestResult r = Run("file 2 40", "42");
  EXPECT_EQ(r.verdict, Verdict::Accepted) << r.Text();
  EXPECT_TRUE(r.fromOutputFile);
  EXPECT_EQ(r.output, "42\n");
}

// The first run leaves an output.txt, which would be listed by the second and could also be taken
// for its answer. "ls -A" shows hidden files too, so the match proves that input.txt is alone.
TEST_F(RunnerTest, EachTestStartsInAnEmptyFolderHoldingOnlyInputTxt) {
  // A file a previous test left behind is gone.
  Run("file 1 1", "2");
  const TestResult r = Run("look", "input.txt");
  EXPECT_EQ(r.verdict, Verdict::Accepted) << r.Text();
}

// The program writes four bytes: "5", two zeros and a 1. Treated as a C string they would equal
// the expected "5".
TEST_F(RunnerTest, BinaryOutputIsAWrongAnswerThatSaysSo) {
  const TestResult r = Run("binary", "5");
  EXPECT_EQ(r.verdict, Verdict::WrongAnswer);
  EXPECT_NE(r.detail.find("нулевые байты"), std::string::npos) << r.detail;
}

// The printed pid never matches the empty answer, so a wrong answer is the verdict wanted here.
// The verdict is asserted first because std::stoi throws when the output holds no number.
TEST_F(RunnerTest, ChildrenDoNotOutliveTheProgram) {
  // The program ends at once, its child would run forever.
  TestResult r = Run("fork", "");
  ASSERT_EQ(r.verdict, Verdict::WrongAnswer) << r.Text();
  EXPECT_TRUE(Gone(std::stoi(r.output)));
  // Both run until the time limit (long enough to have printed the child's pid).
  r = Run("fork wait", "", {1000, {}});
  ASSERT_EQ(r.verdict, Verdict::TimeLimit) << r.Text();
  EXPECT_TRUE(Gone(std::stoi(r.output)));
}

TEST_F(RunnerTest, MissingTestFilesAndProgramAreVerdicts) {
  TestFolder folder(temp_.file("task.cpp"));
  folder.Add({"sum 1 1", "2"});
  folder.Add({"sum 1 2", "3"});
  fs::remove(fs::path(folder.List()[1].expected));
  // Listed again after the removal, so the second entry reflects the missing answer file.
  const auto tests = folder.List();
  std::vector<std::string> seen;
  const auto results =
      RunTests(Program(), tests, {}, [&](const TestResult& r) { seen.push_back(r.Text()); });
  EXPECT_EQ(seen, (std::vector<std::string>{"Верно", "Ошибка в файлах теста: нет файла 02.out"}));
  // Only the start is compared, since the text goes on after the parenthesis.
  EXPECT_EQ(Summary(results).rfind("Пройдено 1 из 2 тестов (", 0), 0u) << Summary(results);
  const auto missing = RunTests(temp_.file("nothing"), tests, {});
  ASSERT_EQ(missing.size(), 2u);
  // The second test also lacks its answer file, so this shows that a missing program is reported
  // ahead of a bad test.
  EXPECT_EQ(missing[1].Text(), "Программа не собрана");
}

TEST_F(RunnerTest, UnreadableAndHugeTestFiles) {
  TestFolder folder(temp_.file("task.cpp"));
  folder.Add({"sum 1 1", "2"});
  TestFiles test = folder.List()[0];
  // The message must still say 01.out, so the shown name cannot be taken from this path.
  test.expected = temp_.file("");  // a folder, not a file
  TestResult r = RunTest(Program(), test, {});
  EXPECT_EQ(r.verdict, Verdict::BadTest);
  EXPECT_EQ(r.detail.rfind("не удалось прочитать 01.out: ", 0), 0u) << r.detail;
  // An answer larger than any output the cap lets through: a wrong answer, found quickly.
  WriteBytes(fs::path(folder.List()[0].expected), std::string(17 << 20, 'x'));
  r = RunTest(Program(), folder.List()[0], {});
  EXPECT_EQ(r.verdict, Verdict::WrongAnswer);
  EXPECT_EQ(r.difference.expectedLine, std::string(kShownLineChars, 'x') + "…");
}

TEST_F(RunnerTest, AStopEndsTheRunningTestWithItsChildren) {
  TestFolder folder(temp_.file("task.cpp"));
  folder.Add({"fork wait", ""});
  folder.Add({"sum 1 2", "3"});
  std::atomic<bool> cancel{false};
  // The stop comes once the program has forked (its pid is printed right after).
  std::thread stopper([&] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    const std::string program = fs::canonical(Program()).string();
    // Two processes mean the program and its child. The deadline keeps the thread from waiting
    // forever if the fork never happens.
    while (testsupport::ProcessesRunning(program) < 2 && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Leaves time for the pid to be printed after the fork; without it the output could be empty
    // and std::stoi below would throw.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    cancel = true;
  });
  const auto results = RunTests(Program(), folder.List(), {60000, {}}, {}, &cancel);
  // Joined before the assertion, which returns from the test on failure; destroying a joinable
  // std::thread ends the whole process. The single result is the stopped test itself, and the
  // second test never starts.
  stopper.join();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].Text(), "Остановлено");
  EXPECT_TRUE(Gone(std::stoi(results[0].output)));
}

TEST_F(RunnerTest, ACancelledRunStartsNoFurtherTest) {
  TestFolder folder(temp_.file("task.cpp"));
  folder.Add({"sum 1 1", "2"});
  folder.Add({"sum 1 2", "3"});
  std::atomic<bool> cancel{false};
  // The callback sets the flag once the first result is in, so that result is kept and the flag
  // must be checked before the second test starts.
  const auto results = RunTests(
      Program(), folder.List(), {}, [&](const TestResult&) { cancel = true; }, &cancel);
  EXPECT_EQ(results.size(), 1u);
}

}  // namespace
}  // namespace testrun
