// The debugger core's part of "step key to panel updated": reading the stop, the frames and the
// variables (50 locals and a 1,000-element array) and working out what changed, with and without
// the session driver around it.
#include <benchmark/benchmark.h>

#include <string>

#include "debugger/debug_session.h"
#include "debugger/mi_reader.h"
#include "debugger/stop_event.h"
#include "debugger/variables.h"

namespace {

// Builds gdb/MI records as text and feeds them to the debugger core without a gdb process. One
// benchmark calls the parsing functions directly, one drives a whole session through a transport
// that only remembers the last command, and one parses a page of array children. The first two
// share the record builders, so they read the same stop, frame and variables.
constexpr const char* kFullname =
    R"(/home/\320\243\321\207\320\265\320\275\320\270\320\272/\320\234\320\276\320\270 \320\277\321\200\320\276\320\263\321\200\320\260\320\274\320\274\321\213/\321\203\321\200\320\276\320\272 1.cpp)";

// The raw literals keep the octal escapes in the paths as typed, so undoing them is part of the
// measured work.
std::string Stop(int line) {
  return std::string(
             R"(*stopped,reason="end-stepping-range",frame={addr="0x0000555555556341",func="main",args=[],file="\321\203\321\200\320\276\320\272 1.cpp",fullname=")") +
         kFullname + R"(",line=")" + std::to_string(line) +
         R"(",arch="i386:x86-64"},thread-id="1",stopped-threads="all",core="1")";
}

std::string Frames(int line) {
  return std::string(
             R"(^done,stack=[frame={level="0",addr="0x0000555555556341",func="main",file="\321\203\321\200\320\276\320\272 1.cpp",fullname=")") +
         kFullname + R"(",line=")" + std::to_string(line) + R"(",arch="i386:x86-64"}])";
}

// 48 ints, a CP866 string, a struct and a 1,000-element array printed in full; `step`
// changes two of the ints.
std::string Variables(int step) {
  std::string text = "^done,variables=[";
  for (int i = 0; i < 48; ++i) {
    // Step 1 gives v0 = 1 and v1 = 2, step 2 gives v0 = 2 and v1 = 4; v2 to v47 keep their own
    // index as value.
    text += "{name=\"v" + std::to_string(i) + "\",value=\"" +
            std::to_string(i == 0   ? step
                           : i == 1 ? step * 2
                                    : i) +
            "\"},";
  }
  // Escaped twice: reading the MI string turns \\217 into \217, which is itself gdb's octal
  // notation for one byte of the string.
  text += R"({name="word",value="\"\\217\\340\\250\\242\\245\\342, \\254\\250\\340!\""},)";
  text += R"({name="point",value="{x = 1, y = 2.5, name = \"\\217\\340\\250\"}"},)";
  text += R"({name="arr",value="{)";
  // The values run 0, 7, 14 up to 6993, all inside one quoted value.
  for (int i = 0; i < 1000; ++i) text += (i ? ", " : "") + std::to_string(i * 7);
  text += R"(}"}])";
  return text;
}

void BM_ReadStopFramesAndVariables(benchmark::State& state) {
  const std::string stop = Stop(15), frames = Frames(15), before = Variables(1),
                    after = Variables(2);
  // The previous stop's values are parsed once, outside the timing. The new list is parsed again
  // in each iteration, because marking works on that list.
  const std::vector<debugger::Variable> old =
      debugger::VariablesFrom(debugger::ParseMiLine(before).results);
  for (auto _ : state) {
    const auto event = debugger::StopEventFrom(debugger::ParseMiLine(stop).results);
    const auto list = debugger::FramesFrom(debugger::ParseMiLine(frames).results);
    auto variables = debugger::VariablesFrom(debugger::ParseMiLine(after).results);
    debugger::MarkChanged(variables, old);
    const std::string changes = debugger::ChangesText(variables);
    // front() needs at least one frame, and Frames supplies exactly one.
    const std::string status = debugger::StopText(event, &list.front(), false);
    benchmark::DoNotOptimize(changes.data());
    benchmark::DoNotOptimize(status.data());
  }
  // The text of the earlier stop is left out of the count, as the loop never parses it.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(stop.size() + frames.size() + after.size()));
}
BENCHMARK(BM_ReadStopFramesAndVariables)->Unit(benchmark::kMicrosecond);

class NullTransport : public debugger::MiTransport {
 public:
  // Copies the command, so the benchmark can still read its token after the call returns.
  void Write(std::string_view line) override { last.assign(line); }
  std::string last;
};

class Counter : public debugger::SessionListener {
 public:
  void Stopped(const debugger::StopView& view) override {
    ++stops;
    changes = view.changes;
  }
  int stops = 0;
  std::string changes;
};

// Takes the leading digits, "12" from "12-exec-next", or an empty string when there are none. A
// gdb/MI result record repeats the token of its command, which is how a reply is matched.
std::string TokenOf(const std::string& line) {
  std::size_t digits = 0;
  while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
  return line.substr(0, digits);
}

// A whole step through the driver: the command out, gdb's records in (as gdb sends them,
// one piece each), the frames and variables asked for and read, the view reported.
void BM_SessionStep(benchmark::State& state) {
  // Declared before the session that uses them, so transport and counter are destroyed after it.
  NullTransport transport;
  Counter counter;
  debugger::SessionOptions options;
  options.sourceFolder = "/home/Ученик/Мои программы";
  debugger::DebugSession session(transport, counter, options);
  const std::string stop = Stop(15) + "\n(gdb) \n", frames = Frames(15) + "\n";
  const std::string variables[2] = {Variables(1) + "\n", Variables(2) + "\n"};
  const std::string arguments = "^done,stack-args=[frame={level=\"0\",args=[]}]\n";
  // This first stop is untimed and gives the later ones values to compare with.
  session.Run();
  session.Feed(TokenOf(transport.last) + "^running\n*running,thread-id=\"all\"\n" + stop);
  // Each reply takes its token from the command the previous Feed caused, so the order of frames,
  // arguments and variables has to follow the order in which the session asks.
  session.Feed(TokenOf(transport.last) + frames);
  session.Feed(TokenOf(transport.last) + arguments);
  session.Feed(TokenOf(transport.last) + variables[0]);
  int step = 0;
  for (auto _ : state) {
    session.StepOver();
    session.Feed(TokenOf(transport.last) + "^running\n*running,thread-id=\"all\"\n(gdb) \n");
    session.Feed(stop);
    session.Feed(TokenOf(transport.last) + frames);
    session.Feed(TokenOf(transport.last) + arguments);
    // The setup used variables[0], so the first iteration sends variables[1] and they alternate
    // from there. Each stop therefore differs from the one before in v0 and v1.
    session.Feed(TokenOf(transport.last) + variables[++step % 2]);
  }
  // One stop comes from the setup and one from each iteration. A session that ignored a reply
  // would otherwise yield a fast but meaningless time.
  if (counter.stops != static_cast<int>(state.iterations()) + 1 || counter.changes.empty()) {
    state.SkipWithError("the step was not reported");
  }
}
BENCHMARK(BM_SessionStep)->Unit(benchmark::kMicrosecond);

// One page of an array's children in the panel.
void BM_ArrayPage(benchmark::State& state) {
  std::string page = "^done,numchild=\"100\",children=[";
  for (int i = 0; i < 100; ++i) {
    // Children run from var2.0 to var2.99 with values 0 to 693; only the first has no comma before
    // it.
    page += std::string(i ? "," : "") + "child={name=\"var2." + std::to_string(i) + "\",exp=\"" +
            std::to_string(i) + "\",numchild=\"0\",value=\"" + std::to_string(i * 7) +
            "\",type=\"int\",thread-id=\"1\"}";
  }
  page += "],has_more=\"1\"";
  for (auto _ : state) {
    const auto children = debugger::VarChildrenFrom(debugger::ParseMiLine(page).results);
    benchmark::DoNotOptimize(children.children.data());
  }
}
BENCHMARK(BM_ArrayPage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
