// Reads a held run's console and answers its key wait, by attaching to that console for a moment.
#include "tests/wine/hold_console.h"

#include <windows.h>

#include "platform/win_text.h"
#include "tests/wine/console_access.h"

namespace winetest {

void HoldConsole::Poll() {
  // Looks on the first call and then on every tenth (polls_ at 0, 10, 20), and no more once
  // answered.
  if (answered_ || polls_++ % 10 != 0) return;
  for (const DWORD id : ChildProcesses()) {
    if (TryConsoleOf(id)) return;
  }
}

// A process can be attached to only one console at a time, so the current one is let go first; it
// is not taken back, on success or failure.
bool HoldConsole::TryConsoleOf(unsigned long processId) {
  ::FreeConsole();
  if (!::AttachConsole(processId)) return false;
  HANDLE out = OpenConsole(L"CONOUT$");
  CONSOLE_SCREEN_BUFFER_INFO info{};
  bool ready = false;
  if (out != INVALID_HANDLE_VALUE && ::GetConsoleScreenBufferInfo(out, &info)) {
    std::wstring screen;
    // The cursor's own row is included, since the prompt may stand on it.
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
      std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
      DWORD got = 0;
      ::ReadConsoleOutputCharacterW(out, row.data(), static_cast<DWORD>(row.size()), COORD{0, y},
                                    &got);
      row.resize(got);
      screen += row;
    }
    // Rows come padded to full width: "ab   " then "cd" gives "ab cd", while a word cut at the
    // right edge joins up again.
    std::wstring flat;
    for (wchar_t c : screen) {
      if (c == L' ' && !flat.empty() && flat.back() == L' ') continue;
      flat += c;
    }
    const std::string text = platform::Utf8FromWide(flat);
    if (text.find("Нажмите любую клавишу, чтобы закрыть окно.") != std::string::npos) {
      // Kept before Enter is pressed, as that key lets the console close.
      text_ = text;
      PressEnterInConsole();
      answered_ = true;
      ready = true;
    }
  }
  if (out != INVALID_HANDLE_VALUE) ::CloseHandle(out);
  ::FreeConsole();
  return ready;
}

}  // namespace winetest
