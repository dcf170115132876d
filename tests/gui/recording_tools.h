// Stand-in build tools for the window's direct compile: record what runs, print what a test says.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/captured_process.h"

namespace testsupport {

class RecordingTools : public platform::ToolRunner {
 public:
  struct Answer {
    std::string output;
    int exitCode = 0;
    bool cannotStart = false;
  };
  // "tool <command line>" in the order the tools ran.
  std::vector<std::string>* log;
  // By command line; a tool without an answer prints nothing and succeeds.
  std::map<std::string, Answer> answers;

  explicit RecordingTools(std::vector<std::string>* sink) : log(sink) {}

  int Run(const platform::Command& command,
          const std::function<void(std::string_view)>& output) override {
    log->push_back("tool " + command.text);
    const auto it = answers.find(command.text);
    if (it == answers.end()) return 0;
    if (it->second.cannotStart) throw platform::ToolStartError("No such file or directory");
    if (!it->second.output.empty()) output(it->second.output);
    return it->second.exitCode;
  }
};

}  // namespace testsupport
