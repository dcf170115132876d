// Calls AStyleMain with our own allocator and error handler and turns its answer into a string.
#include "formatter/astyle_library.h"

#include <cstring>
#include <memory>
#include <new>

#include "formatter/format_error.h"

// The library's C interface. On x86-64 Windows __stdcall is the one calling convention,
// so the same declaration serves both systems.
extern "C" {
typedef void (*AStyleErrorHandler)(int errorNumber, const char* errorMessage);
typedef char* (*AStyleAllocator)(unsigned long memoryNeeded);
char* AStyleMain(const char* sourceIn, const char* options, AStyleErrorHandler onError,
                 AStyleAllocator allocate);
const char* AStyleGetVersion(void);
}

namespace formatter {
namespace {

// The library reports errors through a plain function pointer with no user data; the
// messages of one call are collected here (one thread formats at a time per thread).
thread_local std::string* currentErrors = nullptr;

void CollectError(int errorNumber, const char* errorMessage) {
  if (currentErrors == nullptr) return;
  if (!currentErrors->empty()) currentErrors->append("; ");
  currentErrors->append(errorMessage != nullptr ? errorMessage : "");
  currentErrors->append(" (" + std::to_string(errorNumber) + ")");
}

char* Allocate(unsigned long size) { return new (std::nothrow) char[size]; }

}  // namespace

std::string RunArtisticStyle(std::string_view text, const std::string& options) {
  // The library reads a NUL-terminated string: a NUL inside the text would cut it short.
  if (text.find('\0') != std::string_view::npos) {
    throw FormatError("В тексте есть нулевой символ: выровнять его нельзя.");
  }
  const std::string input(text);
  std::string errors;
  currentErrors = &errors;
  std::unique_ptr<char[]> out(AStyleMain(input.c_str(), options.c_str(), &CollectError, &Allocate));
  currentErrors = nullptr;
  if (!errors.empty()) throw FormatError("Artistic Style сообщил об ошибке: " + errors);
  if (out == nullptr) throw FormatError("Artistic Style не вернул текст.");
  return std::string(out.get());
}

std::string ArtisticStyleVersion() { return AStyleGetVersion(); }

}  // namespace formatter
