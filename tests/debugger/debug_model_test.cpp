// What the debugger shows from real gdb records: stops in Russian, breakpoints, frames,
// variables (Cyrillic strings, std types with and without pretty printers), and what a step
// changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debugger/gdb_messages.h"
#include "debugger/mi_reader.h"
#include "debugger/stop_event.h"
#include "debugger/text_decode.h"
#include "debugger/value_text.h"
#include "debugger/variables.h"
#include "tests/debugger/gdb_records.h"

namespace debugger {
namespace {

// The path as it must read after parsing, with its Cyrillic letters and spaces intact; frames and
// breakpoints are compared with it.
constexpr const char* kLessonPath = "/tmp/dbgcap/Мои программы/урок 1.cpp";

// Parses one MI line and hands back only its results. A line that does not parse is reported with
// EXPECT, because ASSERT cannot be used in a function that returns a value; the test then goes on
// with whatever was parsed.
MiValue Results(const char* line) {
  const MiRecord record = ParseMiLine(line);
  EXPECT_NE(record.kind, MiRecord::Kind::Invalid) << line;
  return record.results;
}

TEST(StopEvents, EachStopIsToldInRussianWithItsLine) {
  using K = StopEvent::Kind;
  struct Case {
    const char* record;
    K kind;
    int line;
    const char* function;
    const char* status;
  };
  const Case cases[] = {
      {gdbrecords::kBreakpointHit, K::BreakpointHit, 15, "main",
       "Остановка в точке останова: строка 15, функция main"},
      {gdbrecords::kStepDone, K::StepDone, 14, "main", "Шаг выполнен: строка 14, функция main"},
      {gdbrecords::kStepIntoFact, K::StepDone, 8, "fact", "Шаг выполнен: строка 8, функция fact"},
      {gdbrecords::kFunctionFinished, K::FunctionFinished, 9, "fact",
       "Выполнен выход из функции (она вернула 2): строка 9, функция fact"},
      {gdbrecords::kLocationReached, K::LocationReached, 25, "main",
       "Программа дошла до строки с курсором: строка 25, функция main"},
      {gdbrecords::kSignalFpe, K::Signal, 11, "divide",
       "Программа аварийно остановлена (строка 11, функция divide): целочисленное деление на "
       "ноль: проверьте делители (SIGFPE)"},
      {gdbrecords::kExitedCode, K::Exited, 0, "", "Программа завершилась с кодом 39"},
      {gdbrecords::kExitedNormally, K::Exited, 0, "", "Программа завершилась с кодом 0"},
      {gdbrecords::kExitedSignalled, K::Killed, 0, "",
       "Программа завершилась аварийно (SIGFPE): целочисленное деление на ноль: проверьте "
       "делители"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    const StopEvent event = StopEventFrom(Results(c.record));
    EXPECT_EQ(event.kind, c.kind);
    // The frame is optional, so a missing one is mapped to the row's 0 and "" instead of being
    // dereferenced.
    EXPECT_EQ(event.frame ? event.frame->line : 0, c.line);
    EXPECT_EQ(event.frame ? event.frame->function : "", c.function);
    if (event.frame) {
      EXPECT_EQ(event.frame->fullname, kLessonPath);
    }
    EXPECT_EQ(StopText(event, nullptr, false), c.status);
  }
  // The pupil's own stop is no crash; a crash in a library is told at the pupil's frame.
  const StopEvent crash = StopEventFrom(Results(gdbrecords::kSignalFpe));
  // The same SIGFPE event with the last argument true: the signal's name and explanation
  // disappear, and only the place is told.
  EXPECT_EQ(StopText(crash, nullptr, true),
            "Программа остановлена по вашей команде: строка 11, функция divide");
  Frame mine;
  mine.function = "main";
  mine.line = 25;
  EXPECT_EQ(StopText(crash, &mine, false),
            "Программа аварийно остановлена (строка 25, функция main): целочисленное деление на "
            "ноль: проверьте делители (SIGFPE)");
  // The arguments of the crashing call are listed with the frame.
  ASSERT_TRUE(crash.frame);
  const std::vector<std::pair<std::string, std::string>> args = {{"a", "6"}, {"b", "0"}};
  EXPECT_EQ(crash.frame->args, args);
}

TEST(StopEvents, ExitCodesAreOctalAndSignalsUseTheCrashTable) {
  // The text is read in base 8: 047 is 4 * 8 + 7 = 39 and 0377 is 3 * 64 + 7 * 8 + 7 = 255. An
  // empty text, the digit 8 and a sign give no value. The 16-digit row is refused for its length,
  // since 48 bits would still fit a long long.
  const std::pair<const char*, std::optional<long long>> codes[] = {
      {"047", 39},
      {"03", 3},
      {"0", 0},
      {"0377", 255},
      {"", std::nullopt},
      {"08", std::nullopt},
      {"-1", std::nullopt},
      {"1234567012345670", std::nullopt}};
  for (const auto& [text, value] : codes) EXPECT_EQ(OctalExitCode(text), value) << text;

  // Only a telling word is looked for here, so the rest of these explanations can be reworded
  // without breaking the test.
  EXPECT_NE(SignalExplanation("SIGSEGV").find("памяти"), std::string::npos);
  EXPECT_NE(SignalExplanation("SIGABRT").find("abort"), std::string::npos);
  EXPECT_EQ(SignalExplanation("SIGFPE"), "целочисленное деление на ноль: проверьте делители");
  // A signal without an explanation gives an empty text, not a guess.
  EXPECT_EQ(SignalExplanation("SIGWINCH"), "");
  // With neither a frame nor an explanation, the status falls back to the bare signal name and
  // leaves out the place.
  StopEvent unknown;
  unknown.kind = StopEvent::Kind::Signal;
  unknown.signalName = "SIGUSR1";
  EXPECT_EQ(StopText(unknown, nullptr, false),
            "Программа аварийно остановлена: получен сигнал SIGUSR1");
}

TEST(Breakpoints, MovedPendingAndHitAreTold) {
  const Breakpoint moved = BreakpointFrom(Results(gdbrecords::kBreakpointMoved)["bkpt"]);
  EXPECT_EQ(moved.number, 2);
  EXPECT_EQ(moved.line, 17);
  EXPECT_EQ(moved.requestedLine, 16);
  EXPECT_EQ(moved.fullname, kLessonPath);
  EXPECT_EQ(BreakpointNote(moved), "На строке 16 нет кода: точка останова перенесена на строку 17");

  const Breakpoint hit = BreakpointFrom(Results(gdbrecords::kBreakpointModified)["bkpt"]);
  EXPECT_EQ(hit.line, 15);
  EXPECT_EQ(hit.hits, 1);
  // An empty note means there is nothing to tell: the breakpoint sits where it was asked for.
  EXPECT_EQ(BreakpointNote(hit), "");

  const Breakpoint pending = BreakpointFrom(Results(gdbrecords::kBreakpointPending)["bkpt"]);
  EXPECT_TRUE(pending.pending);
  EXPECT_EQ(BreakpointNote(pending),
            "Точка останова не установлена: отладчик не нашёл кода для этой строки");
}

TEST(GdbErrors, KnownMessagesAreRussian) {
  const std::pair<const char*, const char*> cases[] = {
      {gdbrecords::kNoLine, "На строке 100 нет кода, на ней нельзя остановиться"},
      {gdbrecords::kNoSymbol,
       "Имя «nosuch» здесь неизвестно: в этом месте программы такой переменной нет"},
      {gdbrecords::kNoSourceFile,
       "Отладчик не знает этого файла: возможно, программа собрана без отладочной информации (-g)"},
      {gdbrecords::kKillUndefined, "Отладчик сообщает: Undefined MI command: kill"},
  };
  // The last row has no translation, so gdb's own words are passed on behind a Russian lead-in and
  // are not lost.
  for (const auto& [record, text] : cases) {
    EXPECT_EQ(TranslateGdbError(Results(record).Text("msg")), text);
  }
}

TEST(Frames, RecursionListsEveryCallWithItsLine) {
  const std::vector<Frame> frames = FramesFrom(Results(gdbrecords::kRecursionFrames));
  // ASSERT, because the loop below indexes three frames and would read past the end of a shorter
  // list.
  ASSERT_EQ(frames.size(), 3u);
  const std::pair<const char*, int> expected[] = {{"fact", 8}, {"fact", 9}, {"main", 23}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(frames[i].level, static_cast<int>(i));
    EXPECT_EQ(frames[i].function, expected[i].first);
    EXPECT_EQ(frames[i].line, expected[i].second);
    EXPECT_EQ(frames[i].fullname, kLessonPath);
  }
  // gdb for Windows writes backslashes in fullname when it found the file.
  const MiRecord windows = ParseMiLine(
      R"(^done,stack=[frame={level="0",func="main",file="lesson.cpp",fullname="C:\\Work\\lesson.cpp",line="7"}])");
  // The doubled backslashes are MI escapes for single ones, which then become forward slashes, so
  // paths have one form to compare.
  EXPECT_EQ(FramesFrom(windows.results).at(0).fullname, "C:/Work/lesson.cpp");
}

// Reduces variables to name and value, so one comparison checks content, order and count together;
// types and flags are left out.
std::vector<std::pair<std::string, std::string>> Shown(const std::vector<Variable>& variables) {
  std::vector<std::pair<std::string, std::string>> shown;
  for (const auto& v : variables) shown.emplace_back(v.name, v.value);
  return shown;
}

TEST(Variables, PrettyPrintedStructsArraysAndCp866Strings) {
  // The 1000 equal elements of big arrive as one repeat mark, which is put into Russian. The name
  // field has room for eight bytes, but only its three CP866 letters are shown.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"sum", "6"},
      {"o", "{in = {a = 1, b = 2.5}, arr = {1, 2, 3}, name = \"При\"}"},
      {"cp", "\"Привет\""},
      {"s", "\"hello\""},
      {"v", "std::vector of length 3, capacity 3 = {1, 2, 3}"},
      {"m", "std::map with 1 element = {[1] = 2}"},
      {"big", "{0 <повторяется 1000 раз>}"},
      {"f", "0"},
      {"z", "0"},
  };
  EXPECT_EQ(Shown(VariablesFrom(Results(gdbrecords::kVariablesAscii))), expected);
}

TEST(Variables, WithoutPrettyPrintersStdTypesStayReadable) {
  const std::vector<Variable> variables = VariablesFrom(Results(gdbrecords::kVariablesRaw));
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"sum", "6"},
      {"o", "{in = {a = 1, b = 2.5}, arr = {1, 2, 3}, name = \"При\\0\\0\\0\\0\"}"},
      {"cp", "\"Привет\""},
      {"s", "\"hello\""},
      {"v", "std::vector {…}"},
      {"m", "std::map, элементов: 1"},
      {"big", "{0 <повторяется 1000 раз>}"},
      {"f", "0"},
      {"z", "0"},
  };
  // A vector's raw text holds pointers instead of elements, so only a placeholder can be shown at
  // this stage, while the map's text already yields its count.
  EXPECT_EQ(Shown(variables), expected);
  // The vector's elements are read with two expressions on the raw structure.
  const std::string raw =
      Results(gdbrecords::kVariablesRaw)["variables"].items()[4].second.Text("value");
  // The check works on gdb's own text, not on the displayed one. A vector that a pretty printer
  // has already written out must not count as raw, or it would be queried again for nothing.
  EXPECT_TRUE(IsRawVector(raw));
  EXPECT_FALSE(IsRawVector("std::vector of length 3, capacity 3 = {1, 2, 3}"));
  // Subtracting the two pointers gives the number of elements, not bytes. That number then goes
  // into the second expression, where gdb's @3 reads three elements in a row from the first one.
  EXPECT_EQ(VectorSizeExpression("v"), "v._M_impl._M_finish - v._M_impl._M_start");
  EXPECT_EQ(VectorElementsExpression("v", 3), "*v._M_impl._M_start@3");
}

TEST(Variables, SimpleValuesGiveTypesAndArgumentsAreMarked) {
  const std::vector<Variable> simple = VariablesFrom(Results(gdbrecords::kVariablesSimple));
  ASSERT_EQ(simple.size(), 10u);
  EXPECT_EQ(simple[0].type, "int");
  EXPECT_EQ(simple[0].value, "1");
  EXPECT_EQ(simple[2].type, "Outer");
  // With simple values gdb gives a struct's type but no value, so an empty value here is normal
  // and not an error.
  EXPECT_EQ(simple[2].value, "");
  const MiRecord args =
      ParseMiLine(R"(^done,variables=[{name="n",arg="1",value="3"},{name="r",value="1"}])");
  const std::vector<Variable> listed = VariablesFrom(args.results);
  ASSERT_EQ(listed.size(), 2u);
  // The arg="1" attribute marks an argument; a variable without that attribute is a local.
  EXPECT_TRUE(listed[0].argument);
  EXPECT_FALSE(listed[1].argument);
}

TEST(Variables, ChildrenOfStructsArraysAndCharArraysInPages) {
  const VarChildren page = VarChildrenFrom(Results(gdbrecords::kArrayPage));
  ASSERT_EQ(page.children.size(), 5u);
  // More children remain after these five, so the caller has to ask for another page.
  EXPECT_TRUE(page.more);
  // The object is gdb's own handle for the child, while the expression is just the index inside
  // the parent.
  EXPECT_EQ(page.children[3].object, "var2.3");
  EXPECT_EQ(page.children[3].expression, "3");
  EXPECT_EQ(page.children[3].value, "0");

  const VarChildren members = VarChildrenFrom(Results(gdbrecords::kStructChildren));
  ASSERT_EQ(members.children.size(), 3u);
  EXPECT_FALSE(members.more);
  // Inner has two fields but counts one child: for C++ structs gdb puts an access label such as
  // "public" between the struct and its members.
  const std::tuple<const char*, const char*, int> expected[] = {
      {"in", "Inner", 1}, {"arr", "int [3]", 3}, {"name", "char [8]", 8}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(members.children[i].expression, std::get<0>(expected[i]));
    EXPECT_EQ(members.children[i].type, std::get<1>(expected[i]));
    EXPECT_EQ(members.children[i].children, std::get<2>(expected[i]));
    EXPECT_FALSE(IsAccessLabel(members.children[i]));
  }
  const MiRecord label = ParseMiLine(
      R"(15^done,numchild="1",children=[child={name="var1.public",exp="public",numchild="3",value="",thread-id="1"}],has_more="0")");
  // The label is a level of grouping with no value of its own; the three members hang below it.
  EXPECT_TRUE(IsAccessLabel(VarChildrenFrom(label.results).children.at(0)));

  const VarChildren chars = VarChildrenFrom(Results(gdbrecords::kCharChildren));
  ASSERT_EQ(chars.children.size(), 3u);
  // gdb prints char as a signed number: -113 is 256 - 113 = 143, or 0x8F, which is П in CP866. The
  // number stays and only the character is decoded.
  EXPECT_EQ(chars.children[0].value, "-113 'П'");
  EXPECT_EQ(chars.children[1].value, "-32 'р'");
  EXPECT_EQ(chars.children[2].value, "-88 'и'");
}

TEST(Variables, ChangesOfAStepAreListedForTheLineEnd) {
  std::vector<Variable> before = {{"i", "2", "", false, false},
                                  {"sum", "1", "", false, false},
                                  {"name", "\"Вася\"", "", false, false}};
  std::vector<Variable> now = {{"i", "3", "", false, false},
                               {"sum", "3", "", false, false},
                               {"name", "\"Вася\"", "", false, false},
                               {"k", "0", "", false, false}};
  // Sets the flags in the first list by comparing it with the second, so the current variables go
  // first.
  MarkChanged(now, before);
  EXPECT_TRUE(now[0].changed);
  EXPECT_TRUE(now[1].changed);
  EXPECT_FALSE(now[2].changed);
  EXPECT_TRUE(now[3].changed);  // new in scope
  EXPECT_EQ(ChangesText(now), "i = 3, sum = 3, k = 0");

  // A copy of the earlier list has no differences, and no differences give an empty text.
  std::vector<Variable> unchanged = before;
  MarkChanged(unchanged, before);
  EXPECT_EQ(ChangesText(unchanged), "");

  // A long value is cut at a letter's boundary.
  std::vector<Variable> text = {{"s", "\"" + std::string(60, 'x') + "Ж\"", "", false, true}};
  std::vector<Variable> cyrillic = {{"s", "\"" + std::string(38, 'x') + "ЖЖЖЖ\"", "", false, true}};
  // The cut comes after 40 bytes: the opening quote and 39 letters, then the ellipsis.
  EXPECT_EQ(ChangesText(text), "s = \"" + std::string(39, 'x') + "…");
  // The quote and 38 letters take 39 bytes. The two-byte Ж would end at 41, so it is dropped whole
  // instead of being split.
  EXPECT_EQ(ChangesText(cyrillic), "s = \"" + std::string(38, 'x') + "…");
}

TEST(ValueText, StringsCharactersAndBrokenText) {
  // On the left is gdb's text with its escapes still written out, on the right what is shown.
  // Malformed values must come through as well: stray braces are copied, and an unterminated
  // string gets its closing quote.
  const std::pair<std::string, std::string> cases[] = {
      {R"("\217\340\250\242\245\342")", "\"Привет\""},
      // UTF-8 Cyrillic (a UTF-8 source) stays as it is.
      {R"("\320\237\321\200\320\270")", "\"При\""},
      // "рив" in CP866 is valid UTF-8 by chance (one Gurmukhi letter), and still CP866.
      {R"("\340\250\242")", "\"рив\""},
      {R"("tab\there \"q\" back\\slash\n")", R"("tab\there \"q\" back\\slash\n")"},
      {R"(0x4052a0 "abc")", R"(0x4052a0 "abc")"},
      {R"(97 'a')", R"(97 'a')"},
      {R"(39 '\'')", R"(39 '\'')"},
      {R"(0 '\000')", R"(0 '\0')"},
      {R"(7 '\a')", R"(7 '\007')"},
      {"{1, 2 <repeats 15 times>, 3}", "{1, 2 <повторяется 15 раз>, 3}"},
      {"<repeats many times>", "<repeats many times>"},
      {"", ""},
      {"}", "}"},
      {"{", "{"},
      {"{{{", "{{{"},
      {"{a = 1}}", "{a = 1}}"},
      {R"("unterminated)", R"("unterminated")"},
      {R"('\)", R"('\\')"},
  };
  for (const auto& [gdb, shown] : cases) {
    EXPECT_EQ(DisplayValue(gdb), shown) << gdb;
  }
  // An octal escape takes at most three digits.
  EXPECT_EQ(DisplayValue(R"("\101\0607")"), "\"A07\"");
  // Nesting far beyond any value is copied, not recursed into without end.
  const std::string deep = std::string(10000, '{') + std::string(10000, '}');
  // All 20000 braces must come back, so the depth limit may stop the recursion but not drop text.
  EXPECT_EQ(DisplayValue(deep).size(), deep.size());
}

TEST(TextDecode, Utf8WhenValidElseCp866) {
  EXPECT_TRUE(IsValidUtf8("Привет"));
  EXPECT_FALSE(IsValidUtf8("\xC0\x80"));          // overlong
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));      // surrogate
  // These bytes would encode U+110000, the first value past the end of Unicode.
  EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));  // beyond U+10FFFF
  EXPECT_FALSE(IsValidUtf8("\xD0"));              // cut
  EXPECT_EQ(DecodeGdbBytes("урок.cpp"), "урок.cpp");
  EXPECT_EQ(DecodeGdbBytes("\x8f\xe0\xa8"), "При");
  // The same three bytes are read in two ways. They are well-formed UTF-8 by chance, yet text from
  // the program is taken as CP866.
  EXPECT_EQ(DecodeProgramBytes("\xe0\xa8\xa2"), "рив");
  // Text from gdb itself keeps whatever is valid UTF-8, so here the bytes stay unchanged.
  EXPECT_EQ(DecodeGdbBytes("\xe0\xa8\xa2"), "\xe0\xa8\xa2");
}

}  // namespace
}  // namespace debugger
