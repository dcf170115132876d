// The console of a held run: what it shows once the end line is there, and a key to close it.
#pragma once

#include <string>

namespace winetest {

// Polled while a test waits for a run started by this process with a hold. Once a child's
// console shows "Нажмите любую клавишу, чтобы закрыть окно.", keeps its screen and presses
// Enter in it.
class HoldConsole {
 public:
  void Poll();
  bool Answered() const { return answered_; }
  // The screen's rows joined, each run of blanks made one (a wrapped line reads whole).
  const std::string& Text() const { return text_; }

 private:
  bool TryConsoleOf(unsigned long processId);
  bool answered_ = false;
  unsigned polls_ = 0;
  std::string text_;
};

}  // namespace winetest
