// Reads a child's console screen and answers its pause, by attaching to that console for a moment.
#include "tests/wine/script_console.h"

#include <windows.h>

#include "platform/win_text.h"
#include "tests/wine/console_access.h"

namespace winetest {
namespace {

// What the console shows, as characters: the code page of the bytes is ours to choose.
std::string Cp866(const std::wstring& text) {
  if (text.empty()) return {};
  const int n = ::WideCharToMultiByte(866, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                      0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(866, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n,
                        nullptr, nullptr);
  return bytes;
}

}  // namespace

ScriptConsole::ScriptConsole(std::string lastLine) : lastLine_(std::move(lastLine)) {}

void ScriptConsole::Poll() {
  // Attaching to a console is not cheap: look at it on every tenth call only.
  if (answered_ || polls_++ % 10 != 0) return;
  for (const DWORD id : ChildProcesses()) {
    if (TryConsoleOf(id)) return;
  }
}

bool ScriptConsole::TryConsoleOf(unsigned long processId) {
  ::FreeConsole();
  if (!::AttachConsole(processId)) return false;
  HANDLE out = OpenConsole(L"CONOUT$");
  CONSOLE_SCREEN_BUFFER_INFO info{};
  bool ready = false;
  if (out != INVALID_HANDLE_VALUE && ::GetConsoleScreenBufferInfo(out, &info)) {
    std::vector<std::wstring> screen;
    for (SHORT y = 0; y < info.dwCursorPosition.Y; ++y) {
      std::wstring line(static_cast<std::size_t>(info.dwSize.X), L' ');
      DWORD got = 0;
      ::ReadConsoleOutputCharacterW(out, line.data(), static_cast<DWORD>(line.size()), COORD{0, y},
                                    &got);
      line.resize(got);
      while (!line.empty() && line.back() == L' ') line.pop_back();
      screen.push_back(line);
    }
    // The prompt: on the line after the empty one that follows the last output line.
    const std::wstring last = platform::WideFromUtf8(lastLine_);
    for (std::size_t i = 0; i < screen.size(); ++i) {
      if (screen[i] == last && info.dwCursorPosition.Y >= static_cast<SHORT>(i + 2) &&
          info.dwCursorPosition.X > 0) {
        ready = true;
      }
    }
    if (ready) {
      lines_.clear();
      for (const auto& line : screen) lines_.push_back(Cp866(line));
      PressEnterInConsole();
      answered_ = true;
    }
  }
  if (out != INVALID_HANDLE_VALUE) ::CloseHandle(out);
  ::FreeConsole();
  return ready;
}

std::string ScriptConsole::TextFrom(const std::string& anchor, std::size_t linesBefore) const {
  std::size_t from = 0;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i] == anchor) {
      from = i >= linesBefore ? i - linesBefore : 0;
      break;
    }
  }
  std::string text;
  for (std::size_t i = from; i < lines_.size(); ++i) text += lines_[i] + "\r\n";
  return text;
}

}  // namespace winetest
