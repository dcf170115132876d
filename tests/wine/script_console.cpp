// Reads a child's console screen and answers its pause, by attaching to that console for a moment.
#include "tests/wine/script_console.h"

#include <windows.h>
// After windows.h, whose types it uses (a separate block keeps include sorting from moving it).
#include <tlhelp32.h>

#include "platform/win_text.h"

namespace winetest {
namespace {

// The processes this one started that are still alive.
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

ScriptConsole::ScriptConsole(std::string lastLine) : lastLine_(std::move(lastLine)) {}

void ScriptConsole::Poll() {
  // Attaching to a console is not cheap: look at it on every tenth call only.
  if (answered_ || polls_++ % 10 != 0) return;
  for (const DWORD id : Children()) {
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
      PressEnter();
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
