// The runner on Windows with a real program (the probe built beside the tests): verdicts, the job
// object ending the whole tree, CP866 bytes through the pipes, output.txt, the cap and stopping.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "buildtools/cp866.h"
#include "platform/exit_report.h"
#include "testrun/test_runner.h"
#include "tests/support/test_support.h"

namespace testrun {
namespace {

using testsupport::TempDir;

class WinRunnerTest : public ::testing::Test {
 protected:
  TestResult Run(const std::string& input, const std::string& expected, TestSettings settings = {},
                 const std::atomic<bool>* cancel = nullptr) {
    TestFolder folder(temp_.file("task.cpp"));
    const std::size_t index = folder.Add({input, expected});
    return RunTest(VELMOR_RUNNER_PROBE, folder.List()[index], settings, cancel);
  }
  TempDir temp_{"velmor-runner-tests"};
};

// True when the process is gone, waiting a little: a job's members end asynchronously.
bool Gone(unsigned long pid) {
  HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (process == nullptr) return true;
  const bool ended = ::WaitForSingleObject(process, 2000) == WAIT_OBJECT_0;
  ::CloseHandle(process);
  return ended;
}

TEST_F(WinRunnerTest, VerdictsOfEndedPrograms) {
  EXPECT_EQ(Run("sum 2 3", "5").Text(), "Верно");
  EXPECT_EQ(Run("sum 2 3", "6").Text(), "Неверный ответ: строка 1: ожидалось «6», получено «5»");
  EXPECT_EQ(Run("exit3", "").Text(), "Ошибка выполнения: программа завершилась с кодом 3");
  const TestResult crash = Run("crash", "");
  EXPECT_EQ(crash.verdict, Verdict::RuntimeError);
  EXPECT_EQ(crash.detail, "программа завершилась с кодом 0xC0000005: " +
                              platform::ExplainWindowsCode(0xC0000005u));
}

TEST_F(WinRunnerTest, Cp866TextPassesUnchanged) {
  const TestResult r = Run("echo Привет\nмир", " Привет\nмир");
  EXPECT_EQ(r.verdict, Verdict::Accepted) << r.Text();
  EXPECT_NE(r.output.find("Привет"), std::string::npos) << r.output;
}

TEST_F(WinRunnerTest, OutputTxtAndAnEmptyScratchFolder) {
  TestResult r = Run("file 2 40", "42");
  EXPECT_EQ(r.verdict, Verdict::Accepted) << r.Text();
  EXPECT_TRUE(r.fromOutputFile);
  r = Run("look", "input.txt");
  EXPECT_EQ(r.verdict, Verdict::Accepted) << r.Text() << r.output;
}

TEST_F(WinRunnerTest, LimitsEndTheWholeTree) {
  TestResult r = Run("loop", "", {300, {}});
  EXPECT_EQ(r.Text(), "Превышено время: ограничение 0,30 с");
  r = Run("wait", "", {300, {}});
  EXPECT_EQ(r.verdict, Verdict::TimeLimit);
  EXPECT_NE(r.detail.find("ждала"), std::string::npos) << r.detail;
  r = Run("flood", "", {10000, {}});
  EXPECT_EQ(r.verdict, Verdict::OutputLimit);
  // A child that would outlive the program, and one running with it at the limit.
  r = Run("child", "");
  ASSERT_FALSE(r.output.empty()) << r.Text();
  EXPECT_TRUE(Gone(std::stoul(r.output)));
  r = Run("child stay", "", {300, {}});
  ASSERT_EQ(r.verdict, Verdict::TimeLimit) << r.Text();
  EXPECT_TRUE(Gone(std::stoul(r.output)));
}

TEST_F(WinRunnerTest, AStopEndsTheRunningProgram) {
  std::atomic<bool> cancel{false};
  std::thread stopper([&] {
    ::Sleep(300);
    cancel = true;
  });
  const TestResult r = Run("child stay", "", {60000, {}}, &cancel);
  stopper.join();
  EXPECT_EQ(r.Text(), "Остановлено");
  ASSERT_FALSE(r.output.empty());
  EXPECT_TRUE(Gone(std::stoul(r.output)));
}

}  // namespace
}  // namespace testrun
