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

// The process number a probe printed; 0 when it printed none.
unsigned long PidOf(const std::string& output) {
  try {
    return std::stoul(output);
  } catch (const std::exception&) {
    return 0;
  }
}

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
  // Code 3 is what abort() leaves on Windows, and the crash table says so.
  EXPECT_EQ(Run("exit3", "").Text(), "Ошибка выполнения: программа завершилась с кодом 3: " +
                                         platform::ExplainWindowsCode(3));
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
  EXPECT_EQ(r.verdict, Verdict::TimeLimit);
  EXPECT_EQ(r.detail.rfind("ограничение 0,30 с", 0), 0u) << r.detail;
  r = Run("wait", "", {1000, {}});
  EXPECT_EQ(r.verdict, Verdict::TimeLimit);
  // Where the job keeps processor time, waiting is told apart; where it keeps none (Wine), the
  // verdict says the limit was the clock's rather than guess from another process's times.
  EXPECT_NE(r.detail.find(r.cpuKnown ? "ждала" : "по часам"), std::string::npos)
      << r.detail << " (processor " << r.cpuMs << " ms of " << r.wallMs << " ms)";
  if (r.cpuKnown) {
    EXPECT_GE(r.wallMs, 1000 * kWallFactor);
  }
  r = Run("flood", "", {60000, {}});
  EXPECT_EQ(r.verdict, Verdict::OutputLimit) << r.Text();
  // A child that would outlive the program.
  r = Run("child", "");
  const unsigned long pid = PidOf(r.output);
  ASSERT_NE(pid, 0u) << r.Text() << " / " << r.output;
  EXPECT_TRUE(Gone(pid));
}

// A stop while the program and its child run (the stop takes the path of the time limit).
TEST_F(WinRunnerTest, AStopEndsTheRunningProgramAndItsChild) {
  std::atomic<bool> cancel{false};
  std::thread stopper([&] {
    // Until the probe's child runs; bounded, so that a probe that never gets there fails.
    for (int i = 0; i < 3000 && !cancel; ++i) {
      HANDLE started = ::OpenEventW(SYNCHRONIZE, FALSE, L"Local\\velmor-runner-probe-child");
      if (started != nullptr) {
        ::CloseHandle(started);
        break;
      }
      ::Sleep(10);
    }
    cancel = true;
  });
  const TestResult r = Run("child stay", "", {60000, {}}, &cancel);
  stopper.join();
  EXPECT_EQ(r.Text(), "Остановлено");
  const unsigned long pid = PidOf(r.output);
  ASSERT_NE(pid, 0u) << r.output;
  EXPECT_TRUE(Gone(pid));
}

}  // namespace
}  // namespace testrun
