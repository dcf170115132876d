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

// Entries are compared in cleaned form but written out as they were spelled. On Windows, folder
// C:\gcc\bin with path C:\Windows;c:/GCC/bin/;D:\t gives C:\gcc\bin;C:\Windows;D:\t. Empty entries
// are dropped, and repeats of other folders stay.
std::string SearchPathWithFirst(const std::string& path, const std::string& folder,
                                PathStyle style) {
  const bool windows = style == PathStyle::Windows;
  const char separator = windows ? ';' : ':';
  const auto clean = [&](std::string entry) {
    // Stopping at one character keeps the Linux root "/" from becoming empty.
    const std::string delimiters = windows ? "\\/" : "/";
    while (entry.size() > 1 && delimiters.find(entry.back()) != std::string::npos) entry.pop_back();
    if (windows) {
      for (char& c : entry) {
        // Only the letters A to Z are folded; others must match exactly.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == '/') c = '\\';
      }
    }
    return entry;
  };
  const std::string wanted = clean(folder);
  std::string result = folder;
  std::size_t start = 0;
  // After a trailing separator start equals the size: one last empty entry is read and dropped,
  // then the loop ends.
  while (start <= path.size()) {
    std::size_t end = path.find(separator, start);
    if (end == std::string::npos) end = path.size();
    const std::string entry = path.substr(start, end - start);
    if (!entry.empty() && clean(entry) != wanted) result += separator + entry;
    start = end + 1;
  }
  return result;
}

ToolRunner& CapturedToolRunner() {
  static RealToolRunner runner;
  return runner;
}

}  // namespace platform
