// Running a built program on the tests of its source and judging each run.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/limited_process.h"
#include "testrun/test_folder.h"
#include "testrun/verdict.h"

namespace testrun {

// Output beyond this stops the program (standard output and error together, and
// the size of output.txt).
inline constexpr std::uint64_t kOutputCap = std::uint64_t{16} << 20;

// A program is stopped when it has used the limit's processor time, or, when
// it waits rather than computes, once this many times the limit has passed by the clock.
inline constexpr std::uint32_t kWallFactor = 3;

// Runs one test. The program starts in a fresh empty folder of its own (removed
// afterwards) that holds only input.txt; its standard input is the same bytes
// followed by end of file. Those bytes are the .in file as a console delivers
// it: CP866 (a UTF-8 file is converted) with this system's console line ends
// (CR LF on Windows, LF on Linux). When the program writes output.txt, that file
// is compared instead of standard output. The time limit counts processor
// time, with kWallFactor times it on the clock (see TestSettings); both times
// are in the result. Never throws for a bad test or a failing
// program: those are verdicts. When `cancel` becomes true the program is ended
// at once and the verdict is Stopped.
TestResult RunTest(const std::string& program, const TestFiles& test, const TestSettings& settings,
                   const std::atomic<bool>* cancel = nullptr);

// Runs the tests one after another, calling `onResult` after each (on the
// calling thread). When `cancel` becomes true the running test ends as Stopped
// and no further test starts. A missing program gives every test "Программа не
// собрана".
std::vector<TestResult> RunTests(const std::string& program, const std::vector<TestFiles>& tests,
                                 const TestSettings& settings,
                                 const std::function<void(const TestResult&)>& onResult = {},
                                 const std::atomic<bool>* cancel = nullptr);

// The verdicts of a build that failed.
std::vector<TestResult> NotBuiltResults(const std::vector<TestFiles>& tests);

// The .in file's bytes as the program reads them (see RunTest); `lineEnd` is
// the console's line end.
std::string ConsoleInput(std::string_view fileBytes, std::string_view lineEnd);

// The verdict of a finished run: `outputFile` is the content of output.txt when
// the program wrote it; `expectedBytes` the .out file; `windows` says how exit
// codes read (crash codes on Windows, signals on Linux).
TestResult Judge(const platform::LimitedResult& run, const std::optional<std::string>& outputFile,
                 std::string_view expectedBytes, const TestSettings& settings, bool windows);

}  // namespace testrun
