// Writes what the platform layer reports about this process: its path, then its arguments,
// one per line in UTF-8, into the file named by VELMOR_PROBE_OUT.
#include <windows.h>

#include <string>

#include "platform/files.h"
#include "platform/program_info.h"
#include "platform/win_text.h"

int main(int argc, char** argv) {
  std::wstring out(32768, L'\0');
  out.resize(
      ::GetEnvironmentVariableW(L"VELMOR_PROBE_OUT", out.data(), static_cast<DWORD>(out.size())));
  if (out.empty()) return 2;
  std::string text = platform::ExecutablePath() + "\n";
  for (const auto& arg : platform::CommandLineArguments(argc, argv)) text += arg + "\n";
  platform::WriteWholeFile(platform::Utf8FromWide(out), text);
  return 0;
}
