// The real tool runner, shared by both systems.
#include "platform/captured_process.h"

namespace platform {
namespace {

class RealToolRunner : public ToolRunner {
 public:
  int Run(const Command& command, const std::function<void(std::string_view)>& output) override {
    return RunCaptured(command, output);
  }
  int RunStoppable(const Command& command, const std::function<void(std::string_view)>& output,
                   const StopFlag& stop) override {
    return RunCaptured(command, output, &stop);
  }
};

}  // namespace

ToolRunner& CapturedToolRunner() {
  static RealToolRunner runner;
  return runner;
}

}  // namespace platform
