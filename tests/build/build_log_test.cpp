// Running a build's tools in order with a stand-in runner: what runs, what is shown, what is
// counted.
#include "buildtools/build_log.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/os_values.h"

namespace {

using buildtools::LogLine;
using buildtools::LogLineKind;
using buildtools::ToolStep;

// What one command does when it is run. Tests fill it with braces in this order of fields, so {{},
// 0, true} means no output, exit code 0 and a failed start. Left at its defaults it describes a
// tool that prints nothing and succeeds.
struct Answer {
  std::vector<std::string> chunks;
  int exitCode = 0;
  bool cannotStart = false;
  std::string reason = "No such file or directory";
};

class StandInRunner : public platform::ToolRunner {
 public:
  // Keyed by the command's text, which has to match what Step composes, character for character. A
  // command without an entry gets a default Answer and succeeds silently; that is why several
  // tests never set one for "strip p" or "upx p".
  std::map<std::string, Answer> answers;
  std::vector<std::string> ran;
  int Run(const platform::Command& command,
          const std::function<void(std::string_view)>& output) override {
    // Recorded before the start can fail, so a tool that could not be started still counts as one
    // that was tried.
    ran.push_back(command.text);
    const Answer& a = answers[command.text];
    if (a.cannotStart) throw platform::ToolStartError(a.reason);
    // Chunks are handed over exactly as the test cut them. Their borders need not fall on line
    // ends, so joining them into lines is left to the code under test.
    for (const auto& chunk : a.chunks) output(chunk);
    return a.exitCode;
  }
};

// The text is the word, a blank and the argument, without quoting, so it doubles as the key into
// the answers. The last field, the line to show, is left empty, and the log then shows the
// command's own text.
ToolStep Step(const std::string& word, const std::string& arg, const std::string& dir = "") {
  return ToolStep{platform::Command{word + " " + arg, {word, arg}}, dir, ""};
}

struct Ran {
  buildtools::BuildOutcome outcome;
  std::vector<LogLine> lines;
};

// Runs the steps through the real RunToolSteps and keeps both its result and the lines it
// reported, in the order they came. The default table holds a single hint, with the text to look
// for and the advice separated by a tab.
Ran RunSteps(StandInRunner& runner, const std::vector<ToolStep>& steps,
             const std::string& table = "expected ';' before\tТочка с запятой\n") {
  Ran run;
  const auto hints = buildtools::HintTable::Parse(table);
  run.outcome = buildtools::RunToolSteps(
      steps, runner, hints, [&](LogLine line) { run.lines.push_back(std::move(line)); });
  return run;
}

TEST(BuildLogTest, EachToolRunsOnlyAfterTheOneBeforeSucceeded) {
  StandInRunner runner;
  runner.answers["g++ p.cpp"] = {{"p.cpp:3:5: error: expected ';' before 'return'\n"}, 1};
  const Ran failed = RunSteps(runner, {Step("g++", "p.cpp"), Step("strip", "p"), Step("upx", "p")});
  EXPECT_EQ(runner.ran, (std::vector<std::string>{"g++ p.cpp"}));
  EXPECT_FALSE(failed.outcome.built);
  EXPECT_EQ(failed.outcome.errors, 1);
  // The command, the one message and the closing result. There is no line about the exit code,
  // because the printed error already accounts for it.
  ASSERT_EQ(failed.lines.size(), 3u);
  EXPECT_EQ(failed.lines[0].kind, LogLineKind::Command);
  EXPECT_EQ(failed.lines[0].text, "g++ p.cpp");
  EXPECT_EQ(failed.lines[1].diagnostic.line, 3);
  EXPECT_EQ(failed.lines[1].hint, "Точка с запятой");
  EXPECT_EQ(failed.lines[2].kind, LogLineKind::Result);
  EXPECT_EQ(failed.lines[2].text, "Ошибок: 1, предупреждений: 0. Программа не собрана.");

  // The same runner is used again, so the record is emptied first; otherwise the failed build's
  // "g++ p.cpp" would stand in front of the three expected commands.
  runner.ran.clear();
  runner.answers["g++ p.cpp"] = {{"p.cpp:1:1: warning: w\n"}, 0};
  const Ran built = RunSteps(runner, {Step("g++", "p.cpp"), Step("strip", "p"), Step("upx", "p")});
  EXPECT_EQ(runner.ran, (std::vector<std::string>{"g++ p.cpp", "strip p", "upx p"}));
  EXPECT_TRUE(built.outcome.built);
  EXPECT_EQ(built.outcome.warnings, 1);
  // rfind with position 0 tests for a prefix. What follows the opening bracket is not compared.
  EXPECT_EQ(built.lines.back().text.rfind("Готово: ошибок 0, предупреждений 1 (", 0), 0u);
}

TEST(BuildLogTest, LinesSplitAcrossChunksAndLineEnds) {
  StandInRunner runner;
  // "p.cpp:1:" and "2: error: a" arrive in separate chunks and must become one line, with the
  // carriage return before the line feed removed. The final piece has no line end and is still
  // reported. With the command and the result that makes five lines.
  runner.answers["g++ p.cpp"] = {{"p.cpp:1:", "2: error: a\r\nsecond", " line\nlast without end"},
                                 1};
  const Ran run = RunSteps(runner, {Step("g++", "p.cpp")});
  ASSERT_EQ(run.lines.size(), 5u);
  EXPECT_EQ(run.lines[1].text, "p.cpp:1:2: error: a");
  EXPECT_EQ(run.lines[2].text, "second line");
  EXPECT_EQ(run.lines[3].text, "last without end");
}

TEST(BuildLogTest, AToolThatCannotStartIsReportedWithWhereItWasLookedFor) {
  StandInRunner runner;
  runner.answers["/opt/mingw//bin/g++ p.cpp"] = {{}, 0, true};
  const Ran inDir = RunSteps(
      runner, {Step("/opt/mingw//bin/g++", "p.cpp", "/opt/mingw//bin/"), Step("strip", "p")});
  EXPECT_EQ(runner.ran.size(), 1u);
  EXPECT_FALSE(inDir.outcome.built);
  // Set because the compiler itself did not start, which a caller can tell apart from a compiler
  // that ran and reported errors. The build counts as not built either way.
  EXPECT_TRUE(inDir.outcome.compilerNotStarted);
  ASSERT_EQ(inDir.lines.size(), 3u);
  EXPECT_EQ(inDir.lines[1].kind, LogLineKind::Failure);
  EXPECT_EQ(inDir.lines[1].text,
            "Не удалось запустить «/opt/mingw//bin/g++» (No such file or directory). Искали в "
            "папке компилятора: /opt/mingw//bin/");

  runner.answers["upx p"] = {{}, 0, true};
  // A later tool that cannot start is no missing compiler.
  const Ran afterCompiler = RunSteps(runner, {Step("g++", "p.cpp"), Step("upx", "p")});
  EXPECT_FALSE(afterCompiler.outcome.built);
  EXPECT_FALSE(afterCompiler.outcome.compilerNotStarted);
  // A step without a tool folder is said to have been looked for in the search paths. Those depend
  // on the machine, so the comparison stops right before them.
  const Ran onPath = RunSteps(runner, {Step("upx", "p")});
  EXPECT_EQ(onPath.lines[1].text.rfind("Не удалось запустить «upx» (No such file or directory). "
                                       "Искали в путях поиска программ: ",
                                       0),
            0u);

  // Windows' own texts end with a full stop: the sentence keeps a single one.
  runner.answers["g++.exe p.cpp"] = {{}, 0, true, "Не удается найти указанный файл.\r\n"};
  const Ran windowsText = RunSteps(runner, {Step("g++.exe", "p.cpp", "C:\\MinGW\\bin\\")});
  EXPECT_EQ(windowsText.lines[1].text,
            "Не удалось запустить «g++.exe» (Не удается найти указанный файл). Искали в папке "
            "компилятора: C:\\MinGW\\bin\\");
}

TEST(BuildLogTest, AToolFailingSilentlyStillCountsAsAnError) {
  StandInRunner runner;
  runner.answers["strip p"] = {{"strip: p: file format not recognized\n"}, 1};
  const Ran run = RunSteps(runner, {Step("g++", "p.cpp"), Step("strip", "p"), Step("upx", "p")});
  EXPECT_EQ(runner.ran.size(), 2u);
  // strip's message has no "error:" in it, so no line of output is counted. The nonzero exit code
  // adds the one error, which keeps a failed build from reporting zero errors.
  EXPECT_EQ(run.outcome.errors, 1);
  // The line about the exit code comes right before the closing result, hence the last but one.
  EXPECT_EQ(run.lines[run.lines.size() - 2].text, "«strip» завершилась с кодом 1.");
}

TEST(BuildLogTest, TheExitCodeAloneDecidesWhetherTheProgramWasBuilt) {
  // How a crash ends a tool: a signal on Linux, an NTSTATUS code (or 3 for abort) on Windows.
  const bool windows = platform::NativeValues().osTag == "win";
  // 128 plus the signal's number is the usual way to report a death by signal: 139 for a memory
  // fault (11) and 134 for an abort (6). The Windows code does not fit a signed int, so the cast
  // makes it negative.
  const int memoryCrash = windows ? static_cast<int>(0xC0000005u) : 128 + 11;
  const int abortCrash = windows ? 3 : 128 + 6;
  // The errors expected are the printed ones, plus one for a failure that these do not explain. A
  // memory crash after one printed error gives 1 + 1 = 2; an abort without output gives 0 + 1 = 1;
  // exit code 1 with its own error stays at 1.
  const struct {
    const char* output;
    int exitCode;
    bool built;
    int errors;
    const char* failure;  // how the editor's own line starts, or "" for none
    const char* explains;  // what it also says, or ""
  } cases[] = {
      // "error:" printed, exit 0: built, the message still counted and shown
      {"p.cpp:1:1: error: odd\n", 0, true, 1, "", ""},
      // exit 1 without an error line: not built, the code told
      {"p.cpp:1:1: warning: w\n", 1, false, 1, "«g++» завершилась с кодом 1.", ""},
      {"", 1, false, 1, "«g++» завершилась с кодом 1.", ""},
      // exit 1 with its error: the error says it all
      {"p.cpp:1:1: error: e\n", 1, false, 1, "", ""},
      // a crash: explained, whatever the tool printed
      {"p.cpp:1:1: error: e\n", memoryCrash, false, 2, "«g++» завершилась аварийно (",
       "программа обратилась к памяти, которая ей не принадлежит. Это сбой самого инструмента, а "
       "не ошибка в вашей программе: попробуйте собрать ещё раз."},
      {"", abortCrash, false, 1, "«g++» завершилась аварийно (", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.output) + " exit " + std::to_string(c.exitCode));
    StandInRunner runner;
    runner.answers["g++ p.cpp"] = {{c.output}, c.exitCode};
    const Ran run = RunSteps(runner, {Step("g++", "p.cpp")});
    EXPECT_EQ(run.outcome.built, c.built);
    EXPECT_EQ(run.outcome.errors, c.errors);
    std::string failure;
    for (const LogLine& line : run.lines) {
      // Stays empty when the run reported no failure line, which the checks below tell apart from
      // a wrong text.
      if (line.kind == LogLineKind::Failure) failure = line.text;
    }
    EXPECT_EQ(failure.substr(0, std::string(c.failure).size()), c.failure);
    // With an empty expectation the prefix comparison above holds for whatever text was found, so
    // the absence of a failure line needs a check of its own.
    if (*c.failure == 0) {
      EXPECT_EQ(failure, "");
    }
    // Searching for an empty string succeeds at position 0, so rows without an explanation pass
    // here.
    EXPECT_NE(failure.find(c.explains), std::string::npos) << failure;
    EXPECT_EQ(run.lines.back().text.rfind(c.built ? "Готово" : "Ошибок", 0), 0u);
  }
}

TEST(BuildLogTest, QuotedSourceAndColourCodesAreNoMessages) {
  StandInRunner runner;
  // The output as GCC colours it for a terminal: colour changes, "erase to end of line" codes and
  // a hyperlink around one word. They have to be removed before the message is parsed, as they
  // stand between the position and "error:".
  runner.answers["g++ p.cpp"] = {
      {"\x1B[01m\x1B[Kp.cpp:5:3:\x1B[m\x1B[K \x1B[01;31m\x1B[Kerror: \x1B[m\x1B[K"
       "\x1B]8;;https://gcc.gnu.org/x\x1B\\expected\x1B]8;;\x1B\\ ';' before 'printf'\n"
       "    5 |   printf(\"a: error: b\");\n"
       "      |   \x1B[01;31m\x1B[K^~~~~~\x1B[m\x1B[K\n"},
      1};
  const Ran run = RunSteps(runner, {Step("g++", "p.cpp")});
  ASSERT_EQ(run.lines.size(), 5u);
  EXPECT_EQ(run.lines[1].text, "p.cpp:5:3: error: expected ';' before 'printf'");
  EXPECT_EQ(run.lines[1].diagnostic.line, 5);
  EXPECT_EQ(run.lines[1].diagnostic.column, 3);
  // The quoted source contains "error:" inside a string literal. Taken for a message, it would
  // raise the count of errors to 2.
  EXPECT_EQ(run.lines[2].diagnostic.kind, buildtools::DiagnosticKind::None);
  // Removing the codes must leave the blanks alone, or the marker would no longer stand under the
  // place it points at.
  EXPECT_EQ(run.lines[3].text, "      |   ^~~~~~");
  EXPECT_EQ(run.outcome.errors, 1);
}

TEST(BuildLogTest, AnOverlongLineIsCutWithAMarkAndKeptWholeInTheFullOutput) {
  constexpr std::size_t kMax = buildtools::LineSplitter::kMaxLine;
  // 18 bytes of message and 10000 of filler make 10018. With the limit at 4096, the mark has to
  // speak of 5922 dropped bytes.
  const std::string longLine = "p.cpp:1:1: error: " + std::string(10000, 'x');
  // A Cyrillic letter (two bytes) across the cut, and pieces of every size.
  const std::string cyrillic = std::string(kMax - 1, 'a') + "яя" + std::string(5, 'b');
  StandInRunner runner;
  runner.answers["g++ p.cpp"] = {{longLine.substr(0, 3000), longLine.substr(3000, 5000),
                                  longLine.substr(8000) + "\r\n" + cyrillic + "\nshort\r\n"},
                                 1};
  const Ran run = RunSteps(runner, {Step("g++", "p.cpp")});
  ASSERT_EQ(run.lines.size(), 5u);
  EXPECT_EQ(run.lines[1].text, longLine.substr(0, kMax) + " … [строка обрезана, ещё " +
                                   std::to_string(longLine.size() - kMax) + " байт]");
  // The shortened line is still recognised as an error, since the part that is kept holds the
  // position and the word "error:".
  EXPECT_EQ(run.lines[1].diagnostic.kind, buildtools::DiagnosticKind::Error);
  EXPECT_EQ(run.lines[2].text, std::string(kMax - 1, 'a') + " … [строка обрезана, ещё 9 байт]");
  EXPECT_EQ(run.lines[3].text, "short");
  // The full output has the command, the uncut lines and the closing result, each ended by a plain
  // line feed even where the tool wrote a carriage return as well.
  EXPECT_EQ(run.outcome.fullOutput, "g++ p.cpp\n" + longLine + "\n" + cyrillic + "\nshort\n" +
                                        run.lines.back().text + "\n");
}

TEST(BuildLogTest, TheFullOutputStopsAt64MiBWithANote) {
  const std::string piece(std::size_t{1} << 20, 'x');
  StandInRunner runner;
  Answer& answer = runner.answers["g++ p.cpp"];
  // 66 pieces of 1 MiB without a line end pass the 64 MiB bound in the middle of a single line.
  // The bound therefore has to work on the text as it arrives, not on finished lines.
  for (int i = 0; i < 66; ++i) answer.chunks.push_back(piece);
  answer.chunks.push_back("\nlast\n");
  const Ran run = RunSteps(runner, {Step("g++", "p.cpp")});
  const std::string& full = run.outcome.fullOutput;
  // The 200 bytes leave room for the note that follows the stored text.
  EXPECT_LE(full.size(), (std::size_t{64} << 20) + 200);
  const std::string note = "\n… [дальше вывод не сохранён: больше 64 МиБ]\n";
  ASSERT_GT(full.size(), note.size());
  // Nothing is stored after the note, not even the closing result.
  EXPECT_EQ(full.substr(full.size() - note.size()), note);
  // Reaching the bound ends the storing but not the reporting: the line that comes afterwards is
  // still passed on.
  EXPECT_EQ(run.lines[2].text, "last");
}

TEST(BuildLogTest, SplitterCutsOnlyLongLinesAndNeverInsideACharacter) {
  // Each expected pair is the kept text and the number of bytes dropped. A carriage return before
  // the line feed counts towards neither: 4096 bytes with "\r\n" fit whole, and 4097 lose exactly
  // one. Moving back to the start of a character applies to UTF-8 only; in the last row the bytes
  // never form a character, so one of the three is kept.
  const struct {
    std::string input;
    std::vector<std::pair<std::string, std::size_t>> lines;
  } cases[] = {
      {"a\nb\r\n\nc", {{"a", 0}, {"b", 0}, {"", 0}, {"c", 0}}},
      {std::string(4096, 'x') + "\n", {{std::string(4096, 'x'), 0}}},
      {std::string(4096, 'x') + "\r\n", {{std::string(4096, 'x'), 0}}},
      {std::string(4097, 'x') + "\r\n", {{std::string(4096, 'x'), 1}}},
      {std::string(4095, 'x') + "ж", {{std::string(4095, 'x'), 2}}},
      // bytes of another code page are cut where they stand
      {std::string(4095, 'x') + "\xA0\xA0\xA0", {{std::string(4095, 'x') + "\xA0", 2}}},
  };
  for (const auto& c : cases) {
    buildtools::LineSplitter splitter;
    std::vector<std::pair<std::string, std::size_t>> got;
    auto sink = [&](std::string_view line, std::size_t dropped) {
      got.emplace_back(std::string(line), dropped);
    };
    // Feeding single bytes is the hardest division: every "\r\n" and every two-byte letter is torn
    // apart. The view points at the loop's own variable and is valid for this call alone, so the
    // splitter has to keep the bytes, not the view.
    for (char ch : c.input) splitter.Feed(std::string_view(&ch, 1), sink);
    // Hands over the last line when no line end followed it, like "c" in the first row.
    splitter.Finish(sink);
    EXPECT_EQ(got, c.lines) << c.input.size();
  }
}

// Hints under real lines of the driver, the compiler and the linker (MinGW's too).
TEST(BuildLogTest, HintsGoOnlyWhereTheirRuleIsRight) {
  // The same words call for different advice depending on who says them. A missing file reported
  // with a position in the source is an include, while the same text from cc1plus, g++ or ld
  // concerns something else and gets no hint. An undefined main or WinMain has its own hint, ahead
  // of the general one for functions.
  const struct {
    const char* line;
    const char* hint;  // the start of the hint, or "" for none
  } cases[] = {
      {"inc.cpp:1:10: fatal error: iostrem: No such file or directory", "Подключаемый файл"},
      {"inc.cpp:1:10: фатальная ошибка: iostrem: Нет такого файла или каталога",
       "Подключаемый файл"},
      {"cc1plus: fatal error: nosuch.cpp: No such file or directory", ""},
      {"g++: error: nosuch.cpp: No such file or directory", ""},
      {"cc1plus: фатальная ошибка: nosuch.cpp: Нет такого файла или каталога", ""},
      {"/usr/bin/ld: cannot find -lfoo: No such file or directory", ""},
      {"C:/mingw/bin/../lib/gcc/x86_64-w64-mingw32/12.2.0/../../../../x86_64-w64-mingw32/lib/"
       "libmingw32.a(lib64_libmingw32_a-crt0_c.o):crt0_c.c:(.text.startup+0x2e): undefined "
       "reference to `WinMain'",
       "Нет функции main"},
      {"c:/mingw/lib/libmingw32.a(main.o):(.text.startup+0xa0): undefined reference to "
       "`WinMain@16'",
       "Нет функции main"},
      {"(.text+0x17): undefined reference to `main'", "Нет функции main"},
      {"p.cpp:(.text+0x9): undefined reference to `f()'", "Функция объявлена и вызвана"},
  };
  // Parsed once for all rows, which is why RunToolSteps is called directly here and not through
  // RunSteps, which parses a table on each call.
  const auto table = buildtools::HintTable::Parse(buildtools::BuiltInHintText());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    StandInRunner runner;
    runner.answers["g++ p.cpp"] = {{std::string(c.line) + "\n"}, 1};
    std::vector<LogLine> lines;
    buildtools::RunToolSteps({Step("g++", "p.cpp")}, runner, table,
                             [&](LogLine line) { lines.push_back(std::move(line)); });
    ASSERT_GE(lines.size(), 2u);
    // Index 1 is the tool's own line; the command stands before it.
    EXPECT_EQ(lines[1].hint.substr(0, std::string(c.hint).size()), c.hint);
    if (*c.hint == 0) {
      EXPECT_EQ(lines[1].hint, "");
    }
  }
}

}  // namespace
