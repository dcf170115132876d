// Running a build's tools in order with a stand-in runner: what runs, what is shown, what is
// counted.
#include "buildtools/build_log.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using buildtools::LogLine;
using buildtools::LogLineKind;
using buildtools::ToolStep;

struct Answer {
  std::vector<std::string> chunks;
  int exitCode = 0;
  bool cannotStart = false;
};

class StandInRunner : public platform::ToolRunner {
 public:
  std::map<std::string, Answer> answers;
  std::vector<std::string> ran;
  int Run(const platform::Command& command,
          const std::function<void(std::string_view)>& output) override {
    ran.push_back(command.text);
    const Answer& a = answers[command.text];
    if (a.cannotStart) throw platform::ToolStartError("No such file or directory");
    for (const auto& chunk : a.chunks) output(chunk);
    return a.exitCode;
  }
};

ToolStep Step(const std::string& word, const std::string& arg, const std::string& dir = "") {
  return ToolStep{platform::Command{word + " " + arg, {word, arg}}, dir};
}

struct Ran {
  buildtools::BuildOutcome outcome;
  std::vector<LogLine> lines;
};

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
  ASSERT_EQ(failed.lines.size(), 3u);
  EXPECT_EQ(failed.lines[0].kind, LogLineKind::Command);
  EXPECT_EQ(failed.lines[0].text, "g++ p.cpp");
  EXPECT_EQ(failed.lines[1].diagnostic.line, 3);
  EXPECT_EQ(failed.lines[1].hint, "Точка с запятой");
  EXPECT_EQ(failed.lines[2].kind, LogLineKind::Result);
  EXPECT_EQ(failed.lines[2].text, "Ошибок: 1, предупреждений: 0. Программа не собрана.");

  runner.ran.clear();
  runner.answers["g++ p.cpp"] = {{"p.cpp:1:1: warning: w\n"}, 0};
  const Ran built = RunSteps(runner, {Step("g++", "p.cpp"), Step("strip", "p"), Step("upx", "p")});
  EXPECT_EQ(runner.ran, (std::vector<std::string>{"g++ p.cpp", "strip p", "upx p"}));
  EXPECT_TRUE(built.outcome.built);
  EXPECT_EQ(built.outcome.warnings, 1);
  EXPECT_EQ(built.lines.back().text.rfind("Готово: ошибок 0, предупреждений 1 (", 0), 0u);
}

TEST(BuildLogTest, LinesSplitAcrossChunksAndLineEnds) {
  StandInRunner runner;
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
  ASSERT_EQ(inDir.lines.size(), 3u);
  EXPECT_EQ(inDir.lines[1].kind, LogLineKind::Failure);
  EXPECT_EQ(inDir.lines[1].text,
            "Не удалось запустить «/opt/mingw//bin/g++» (No such file or directory). Искали в "
            "папке компилятора: /opt/mingw//bin/");

  runner.answers["upx p"] = {{}, 0, true};
  const Ran onPath = RunSteps(runner, {Step("upx", "p")});
  EXPECT_EQ(onPath.lines[1].text.rfind("Не удалось запустить «upx» (No such file or directory). "
                                       "Искали в путях поиска программ: ",
                                       0),
            0u);
}

TEST(BuildLogTest, AToolFailingSilentlyStillCountsAsAnError) {
  StandInRunner runner;
  runner.answers["strip p"] = {{"strip: p: file format not recognized\n"}, 1};
  const Ran run = RunSteps(runner, {Step("g++", "p.cpp"), Step("strip", "p"), Step("upx", "p")});
  EXPECT_EQ(runner.ran.size(), 2u);
  EXPECT_EQ(run.outcome.errors, 1);
  EXPECT_EQ(run.lines[run.lines.size() - 2].text, "«strip» завершилась с кодом 1.");
}

}  // namespace
