// One test: a scratch folder, the program run under limits, its output judged.
#include "testrun/test_runner.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "buildtools/cp866.h"
#include "buildtools/source_encoding.h"
#include "platform/errors.h"
#include "platform/exit_report.h"
#include "platform/files.h"
#include "platform/os_values.h"
#include "testrun/console_input_file.h"
#include "testrun/path_text.h"
#include "testrun/temp_folder.h"

namespace testrun {
namespace fs = std::filesystem;
namespace {

// A fresh folder under the system's temporary folder, removed with everything in
// it. The program's current directory is its "work" subfolder, so that the file
// its standard input comes from is out of its sight.
class Scratch {
 public:
  Scratch() : root_(MakeFreshTempFolder("velmor-test-")) { fs::create_directory(root_ / "work"); }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // A copy would remove the same folder a second time, while the other object still uses it.
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  // Scratch files need no safe replacement (and its flush to disk would cost
  // more than the program's own run): they are written once and thrown away.
  void Write(const fs::path& relative, std::string_view bytes) const {
    std::ofstream out(root_ / relative, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write that fails late, as on a full disk, shows up in the
    // check below.
    out.close();
    if (!out) {
      throw platform::FileError(
          platform::CreateFileMessage(Utf8Of(root_ / relative), "ошибка записи"));
    }
  }
  std::string Work() const { return Utf8Of(root_ / "work"); }
  std::string WorkFile(const char* name) const { return Utf8Of(root_ / "work" / name); }
  std::string InputFile() const { return Utf8Of(root_ / "stdin"); }

 private:
  fs::path root_;
};

// Whole seconds are printed without a fraction: 2000 gives "2 с", while 1500 goes through
// FormatSeconds as 1.5.
std::string Seconds(std::uint32_t ms) {
  if (ms % 1000 == 0) return std::to_string(ms / 1000) + " с";
  return platform::FormatSeconds(ms / 1000.0) + " с";
}

std::string CrashText(const platform::ProgramEnd& end, bool windows) {
  if (end.kind == platform::ProgramEnd::Kind::Signaled) {
    const int signal = static_cast<int>(end.code);
    const std::string why = platform::ExplainLinuxSignal(signal);
    return "программа завершилась аварийно (" + platform::LinuxSignalName(signal) + ")" +
           (why.empty() ? "" : ": " + why);
  }
  const std::string why = windows ? platform::ExplainWindowsCode(end.code) : std::string();
  std::string code;
  // Windows codes whose top hex digit is C are shown in hex, as in 0xC0000005. Others are shown as
  // signed numbers, so 0xFFFFFFFF reads as -1.
  if (windows && (end.code & 0xF0000000u) == 0xC0000000u) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(end.code));
    code = buffer;
  } else {
    code = windows ? std::to_string(static_cast<std::int32_t>(end.code)) : std::to_string(end.code);
  }
  return "программа завершилась с кодом " + code + (why.empty() ? "" : ": " + why);
}

TestResult BadTest(const TestFiles& test, std::string detail) {
  TestResult r;
  r.number = test.number;
  r.verdict = Verdict::BadTest;
  r.detail = std::move(detail);
  return r;
}

// Reads a test file; empty and a BadTest detail when it cannot.
std::optional<std::string> ReadTestFile(const std::string& file, const char* ext, int number,
                                        std::string& problem) {
  const std::string shown = TestFolder::NumberName(number) + ext;
  // A test without this file has an empty name, so that is checked before the disk is probed.
  if (file.empty() || platform::ProbeFile(file).kind == platform::FileProbe::Kind::Missing) {
    problem = "нет файла " + shown;
    return std::nullopt;
  }
  try {
    return platform::ReadWholeFile(file);
  } catch (const std::exception& e) {
    problem = "не удалось прочитать " + shown + ": " + e.what();
    return std::nullopt;
  }
}

}  // namespace

// Turns a test file into the bytes the program reads: a UTF-8 file is re-encoded to CP866, other
// bytes are taken as they are. CR LF and a bare LF both become `lineEnd`, so "5\r\n" with "\n"
// gives "5\n". A missing final line end is not added, and a lone CR stays.
std::string ConsoleInput(std::string_view fileBytes, std::string_view lineEnd) {
  const DecodedSource decoded = DecodeSourceFile(fileBytes);
  const std::string cp866 =
      decoded.encoding == SourceEncoding::Utf8 ? EncodeCp866(decoded.text) : std::string(fileBytes);
  std::string out;
  out.reserve(cp866.size());
  for (std::size_t i = 0; i < cp866.size(); ++i) {
    if (cp866[i] == '\r' && i + 1 < cp866.size() && cp866[i + 1] == '\n') continue;
    if (cp866[i] == '\n') {
      out += lineEnd;
    } else {
      out += cp866[i];
    }
  }
  return out;
}

namespace {

// The verdict, the outputs compared by `compare` (shown bytes -> difference).
template <class CompareShown>
TestResult JudgeWith(const platform::LimitedResult& run,
                     const std::optional<std::string>& outputFile, const TestSettings& settings,
                     bool windows, CompareShown compare) {
  using Stop = platform::LimitedResult::Stop;
  TestResult r;
  r.wallMs = run.wallMs;
  r.cpuMs = run.cpuMs;
  r.cpuKnown = run.cpuKnown;
  // The program lives in the console's CP866 world on both systems. Until a
  // comparison takes output.txt, what it printed is its output.
  r.output = DecodeCp866(run.output);
  r.errors = DecodeCp866(run.errors);
  // The cap covers both channels: printed output, where the run was stopped, and an output.txt
  // handed in whole.
  if (run.stop == Stop::OutputCap || (outputFile && outputFile->size() > kOutputCap)) {
    r.verdict = Verdict::OutputLimit;
    r.detail =
        "программа вывела больше " + std::to_string(kOutputCap >> 20) + " МБ и была остановлена";
    return r;
  }
  if (run.stop == Stop::Cancelled) {
    r.verdict = Verdict::Stopped;
    return r;
  }
  if (run.stop == Stop::CpuLimit) {
    r.verdict = Verdict::TimeLimit;
    // The judges' rule, so it needs no word of its own; both times go with the result.
    r.detail = "ограничение " + Seconds(settings.timeLimitMs);
    return r;
  }
  if (run.stop == Stop::TimeLimit) {
    r.verdict = Verdict::TimeLimit;
    r.detail = "ограничение " + Seconds(settings.timeLimitMs);
    if (!run.cpuKnown) {
      r.detail += " (по часам: процессорное время эта система не сообщает)";
    }
    // Its input ends in end of file, so a program that sat waiting was waiting
    // for something the test does not give: a key, more input.
    if (run.idleAtLimit) {
      r.detail +=
          "; программа почти не работала, а ждала: возможно, ввода, которого в тесте "
          "нет, или нажатия клавиши";
    }
    return r;
  }
  // A program that ends abnormally fails here even if its output is right.
  if (run.end != platform::ProgramEnd{}) {
    r.verdict = Verdict::RuntimeError;
    r.detail = CrashText(run.end, windows);
    return r;
  }
  // An output.txt that exists replaces the printed output even when it is empty.
  r.fromOutputFile = outputFile.has_value();
  // The comparison gets the raw bytes; the decoded text in `output` is for showing. Both branches
  // are lvalues of the same type, so the reference makes no copy.
  const std::string& shownBytes = outputFile ? *outputFile : run.output;
  if (outputFile) r.output = DecodeCp866(*outputFile);
  r.difference = compare(std::string_view(shownBytes));
  if (r.difference.equal) {
    r.verdict = Verdict::Accepted;
    return r;
  }
  r.verdict = Verdict::WrongAnswer;
  r.detail = DifferenceText(r.difference);
  if (shownBytes.find('\0') != std::string::npos) {
    r.detail += "; вывод программы не похож на текст (в нём есть нулевые байты)";
  }
  return r;
}

}  // namespace

// Compares with expected bytes already in memory, whereas RunTest compares with the file; the
// other rules are shared through JudgeWith.
TestResult Judge(const platform::LimitedResult& run, const std::optional<std::string>& outputFile,
                 std::string_view expectedBytes, const TestSettings& settings, bool windows) {
  return JudgeWith(run, outputFile, settings, windows, [&](std::string_view shown) {
    return CompareOutput(expectedBytes, shown, settings.compare);
  });
}

// Problems with the test's own files return BadTest before anything is run. The scratch folder
// exists just inside the try block, so whatever is needed from it must be read before the block
// ends.
TestResult RunTest(const std::string& program, const TestFiles& test, const TestSettings& settings,
                   const std::atomic<bool>* cancel) {
  std::string problem;
  const auto input = ReadTestFile(test.input, ".in", test.number, problem);
  if (!input) return BadTest(test, problem);
  // The expected output is read while it is compared, a block at a time; here
  // only whether it is there and a plain file.
  const std::string shownExpected = TestFolder::NumberName(test.number) + ".out";
  const platform::FileProbe expectedProbe = platform::ProbeFile(test.expected);
  if (test.expected.empty() || expectedProbe.kind == platform::FileProbe::Kind::Missing) {
    return BadTest(test, "нет файла " + shownExpected);
  }
  if (expectedProbe.kind != platform::FileProbe::Kind::Regular) {
    return BadTest(test,
                   "не удалось прочитать " + shownExpected + ": " + platform::NotRegularReason());
  }
  const platform::OsValues& os = platform::NativeValues();
  TestResult result;
  try {
    Scratch scratch;
    const std::string bytes = ConsoleInput(*input, os.scriptLineEnd);
    // The same bytes go to standard input and to input.txt in the current directory, so a program
    // may read either.
    scratch.Write("stdin", bytes);
    scratch.Write(fs::path("work") / "input.txt", bytes);
    platform::LimitedRun run;
    run.program = platform::AbsolutePath(program);
    run.workDir = scratch.Work();
    run.stdinFile = scratch.InputFile();
    run.cpuLimitMs = settings.timeLimitMs;
    // The clock limit is a multiple of the processor limit, which leaves room for a program that
    // waits or shares a busy machine.
    run.timeLimitMs = settings.timeLimitMs * kWallFactor;
    run.outputCap = kOutputCap;
    run.cancel = cancel;
    platform::LimitedResult ran = platform::RunLimited(run);
    std::optional<std::string> outputFile;
    const std::string outputName = scratch.WorkFile("output.txt");
    const platform::FileProbe probe = platform::ProbeFile(outputName);
    // Anything but a plain file under this name, such as a folder, is ignored, and the printed
    // output is judged.
    if (probe.kind == platform::FileProbe::Kind::Regular) {
      if (probe.size > kOutputCap) {
        // An oversized file is not loaded; setting the stop reason makes JudgeWith report
        // OutputLimit.
        ran.stop = platform::LimitedResult::Stop::OutputCap;
      } else {
        outputFile = platform::ReadWholeFile(outputName);
      }
    }
    // A read failure of the expected file is caught inside the comparison and carried out here.
    // Left to the outer catch it would become a RuntimeError and blame the program. If the run
    // failed earlier, no comparison takes place and that verdict stands.
    std::optional<std::string> unreadable;
    result = JudgeWith(ran, outputFile, settings, os.osTag == "win", [&](std::string_view shown) {
      try {
        return CompareOutputFile(test.expected, shown, settings.compare);
      } catch (const platform::FileError& e) {
        unreadable = e.what();
        // A placeholder: the result built from it is replaced by BadTest just below.
        return Difference{};
      }
    });
    if (unreadable) {
      result = BadTest(test, "не удалось прочитать " + shownExpected + ": " + *unreadable);
    }
  } catch (const std::exception& e) {
    // A failure to prepare the folder or start the program becomes this test's result, so RunTests
    // can go on to the next test.
    result.verdict = Verdict::RuntimeError;
    result.detail = e.what();
  }
  // Set last because JudgeWith does not fill it in and the catch path has no number either.
  result.number = test.number;
  return result;
}

std::vector<TestResult> NotBuiltResults(const std::vector<TestFiles>& tests) {
  std::vector<TestResult> results;
  for (const auto& test : tests) {
    TestResult r;
    r.number = test.number;
    r.verdict = Verdict::NotBuilt;
    results.push_back(std::move(r));
  }
  return results;
}

std::vector<TestResult> RunTests(const std::string& program, const std::vector<TestFiles>& tests,
                                 const TestSettings& settings,
                                 const std::function<void(const TestResult&)>& onResult,
                                 const std::atomic<bool>* cancel) {
  // Without the program, each test gets a NotBuilt result, reported through `onResult` like a real
  // one, and nothing is run.
  if (!platform::FileExists(program)) {
    std::vector<TestResult> results = NotBuiltResults(tests);
    if (onResult) {
      for (const auto& r : results) onResult(r);
    }
    return results;
  }
  std::vector<TestResult> results;
  for (const auto& test : tests) {
    // A cancel between tests ends the loop without a result for those not started, so the list may
    // be shorter than `tests`.
    if (cancel != nullptr && cancel->load()) break;
    results.push_back(RunTest(program, test, settings, cancel));
    if (onResult) onResult(results.back());
    // The interrupted test is stored and reported before the loop ends: stopped during the third
    // of five tests, the list holds three results, the last one Stopped.
    if (results.back().verdict == Verdict::Stopped) break;
  }
  return results;
}

}  // namespace testrun
