// Reads a held run's console and answers its key wait, by attaching to that console for a moment.
#include "tests/wine/hold_console.h"

#include <windows.h>
// After windows.h, whose types it uses (a separate block keeps include sorting from moving it).
#include <tlhelp32.h>

#include <vector>

#include "platform/win_text.h"

namespace winetest {
namespace {

std::vector<DWORD> Children() {
  std::vector<DWORD> ids;
  HANDLE snap = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snap == INVALID_HANDLE_VALUE) return ids;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL ok = ::Process32FirstW(snap, &entry); ok; ok = ::Process32NextW(snap, &entry)) {
    if (entry.th32ParentProcessID == ::GetCurrentProcessId()) ids.push_back(entry.th32ProcessID);
  }
  ::CloseHandle(snap);
  return ids;
}

HANDLE OpenConsole(const wchar_t* name) {
  return ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

void PressEnter() {
  HANDLE in = OpenConsole(L"CONIN$");
  if (in == INVALID_HANDLE_VALUE) return;
  INPUT_RECORD keys[2]{};
  for (int i = 0; i < 2; ++i) {
    keys[i].EventType = KEY_EVENT;
    keys[i].Event.KeyEvent.bKeyDown = i == 0;
    keys[i].Event.KeyEvent.wRepeatCount = 1;
    keys[i].Event.KeyEvent.wVirtualKeyCode = VK_RETURN;
    keys[i].Event.KeyEvent.uChar.UnicodeChar = L'\r';
  }
  DWORD written = 0;
  ::WriteConsoleInputW(in, keys, 2, &written);
  ::CloseHandle(in);
}

}  // namespace

void HoldConsole::Poll() {
  if (answered_ || polls_++ % 10 != 0) return;
  for (const DWORD id : Children()) {
    if (TryConsoleOf(id)) return;
  }
}

bool HoldConsole::TryConsoleOf(unsigned long processId) {
  ::FreeConsole();
  if (!::AttachConsole(processId)) return false;
  HANDLE out = OpenConsole(L"CONOUT$");
  CONSOLE_SCREEN_BUFFER_INFO info{};
  bool ready = false;
  if (out != INVALID_HANDLE_VALUE && ::GetConsoleScreenBufferInfo(out, &info)) {
    std::wstring screen;
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
      std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
      DWORD got = 0;
      ::ReadConsoleOutputCharacterW(out, row.data(), static_cast<DWORD>(row.size()), COORD{0, y},
                                    &got);
      row.resize(got);
      screen += row;
    }
    std::wstring flat;
    for (wchar_t c : screen) {
      if (c == L' ' && !flat.empty() && flat.back() == L' ') continue;
      flat += c;
    }
    const std::string text = platform::Utf8FromWide(flat);
    if (text.find("Нажмите любую клавишу, чтобы закрыть окно.") != std::string::npos) {
      text_ = text;
      PressEnter();
      answered_ = true;
      ready = true;
    }
  }
  if (out != INVALID_HANDLE_VALUE) ::CloseHandle(out);
  ::FreeConsole();
  return ready;
}

}  // namespace winetest
