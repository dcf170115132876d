// gdb's process as the session's transport in the tests that drive the real gdb, and the loop
// that feeds its output to the session.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "debugger/debug_session.h"
#include "platform/pipe_process.h"

namespace debugger {

class PipeTransport : public MiTransport {
 public:
  explicit PipeTransport(platform::PipeProcess& process) : process_(process) {}
  void Write(std::string_view line) override { process_.Write(line); }

 private:
  platform::PipeProcess& process_;
};

// Feeds gdb's output into the session until `done` (or the session dies), at most `bound`.
inline bool PumpUntil(platform::PipeProcess& process, DebugSession& session,
                      const std::function<bool()>& done, std::chrono::milliseconds bound,
                      std::chrono::milliseconds look = std::chrono::milliseconds(20)) {
  const auto until = std::chrono::steady_clock::now() + bound;
  while (!done() && std::chrono::steady_clock::now() < until &&
         session.state() != DebugSession::State::Dead) {
    const std::string bytes = process.Read(look);
    if (!bytes.empty())
      session.Feed(bytes);
    else if (process.OutputEnded())
      session.TransportClosed();
    session.Tick();
  }
  return done();
}

}  // namespace debugger
