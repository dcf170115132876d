// gdb's process as the session's transport in the tests that drive the real gdb.
#pragma once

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

}  // namespace debugger
