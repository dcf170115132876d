// Fuzz target: gdb's machine-interface output, read line by line and fed to the session driver.
#include <string>

#include "debugger/debug_session.h"
#include "debugger/mi_reader.h"
#include "debugger/text_decode.h"
#include "debugger/value_text.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

class Sink : public debugger::MiTransport {
 public:
  void Write(std::string_view line) override { written += line.size(); }
  std::size_t written = 0;
};

class Listener : public debugger::SessionListener {
 public:
  void Stopped(const debugger::StopView& view) override {
    FUZZ_CHECK(view.frames.empty() || view.selected < static_cast<int>(view.frames.size()));
    FUZZ_CHECK(!view.status.empty());
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = AsText(data, size);

  // Lines never hold a line end; texts decoded from gdb are always valid UTF-8.
  debugger::MiLineBuffer buffer(4096);
  buffer.Append(bytes);
  std::string line;
  while (buffer.NextLine(line)) {
    FUZZ_CHECK(line.find('\n') == std::string::npos);
    const debugger::MiRecord record = debugger::ParseMiLine(line);
    if (record.kind != debugger::MiRecord::Kind::Invalid &&
        record.kind != debugger::MiRecord::Kind::Prompt) {
      FUZZ_CHECK(debugger::IsValidUtf8(record.text));
    }
    if (record.kind == debugger::MiRecord::Kind::Result) FUZZ_CHECK(!record.klass.empty());
  }
  FUZZ_CHECK(debugger::IsValidUtf8(debugger::DecodeGdbBytes(bytes)));
  FUZZ_CHECK(debugger::IsValidUtf8(debugger::DecodeProgramBytes(bytes)));
  (void)debugger::DisplayValue(bytes);

  // The same bytes as gdb's answers to a session in the middle of its work.
  Sink sink;
  Listener listener;
  debugger::SessionOptions options;
  options.sourceFolder = "/tmp/dbgcap/Мои программы";
  debugger::DebugSession session(sink, listener, options);
  session.Start();
  session.InsertBreakpoint("/tmp/dbgcap/Мои программы/урок 1.cpp", 15);
  session.Run();
  const std::size_t half = bytes.size() / 2;
  session.Feed(bytes.substr(0, half));
  session.StepInto();
  session.Evaluate("sum");
  session.Feed(bytes.substr(half));
  session.Feed("\n");
  session.StepOver();
  session.Tick();
  session.Quit();
  session.TransportClosed();
  FUZZ_CHECK(session.state() == debugger::DebugSession::State::Dead);
  return 0;
}
