// The console of a script started in a console of its own: what it shows, and a key for its pause.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace winetest {

// Polled while a test waits for a script started by this process. Once the script's
// "pause" prompt stands below `lastLine` (its last output line, UTF-8), keeps the screen
// and presses Enter in that console, so the script ends as a pupil's key would end it.
// A console without a display has no screen and no keyboard: there "pause" returns at
// once and nothing is kept.
class ScriptConsole {
 public:
  explicit ScriptConsole(std::string lastLine);
  void Poll();
  bool Answered() const { return answered_; }
  // The lines above the prompt as CP866 bytes, trailing blanks dropped (a console keeps none).
  const std::vector<std::string>& Lines() const { return lines_; }
  // The lines from `linesBefore` lines above the first one equal to `anchor` (CP866 bytes)
  // to the prompt, each ended by CR LF; the whole screen when no line equals it.
  std::string TextFrom(const std::string& anchor, std::size_t linesBefore) const;

 private:
  bool TryConsoleOf(unsigned long processId);
  std::string lastLine_;
  bool answered_ = false;
  unsigned polls_ = 0;
  std::vector<std::string> lines_;
};

}  // namespace winetest
