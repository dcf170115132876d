// Source-file checks before loading and the guard against overwriting a file that was never loaded.
#include "buildtools/source_checks.h"

#include <set>

#include "platform/errors.h"
#include "platform/files.h"

namespace {

// Names whose existing file could not be loaded. A few at most in a session.
std::set<std::string>& Unloaded() {
  // Built on first use and kept until the program ends. Names compare as exact strings, so an
  // entry is found or erased only by the spelling that was recorded.
  static std::set<std::string> names;
  return names;
}

std::string Quoted(const std::string& name) { return "«" + name + "»"; }

}  // namespace

// A missing name and a regular file within the limit return from inside the switch; the other
// cases set a message and leave through the shared record-and-throw at the end.
void CheckBeforeLoading(const std::string& name) {
  const platform::FileProbe probe = platform::ProbeFile(name);
  std::string message;
  switch (probe.kind) {
    case platform::FileProbe::Kind::Missing:
      return;
    case platform::FileProbe::Kind::Directory:
      message = Quoted(name) + " — это папка, а не файл. Выберите файл с программой.";
      break;
    case platform::FileProbe::Kind::Other:
      message = Quoted(name) +
                " — не обычный файл (устройство, канал или сокет). Открыть можно только "
                "файл с текстом программы.";
      break;
    case platform::FileProbe::Kind::Regular:
      // The limit is inclusive: a file of exactly kMaxReadBytes passes.
      if (probe.size <= platform::kMaxReadBytes) return;
      // The shift by 20 divides by 1048576 and drops the remainder, so 5767168 bytes (5.5 units)
      // is shown as 5.
      message = "Файл " + Quoted(name) + " слишком большой (" + std::to_string(probe.size >> 20) +
                " МБ). Открыть можно файл не больше " +
                std::to_string(platform::kMaxReadBytes >> 20) + " МБ.";
      break;
  }
  // Has to come before the throw, or a later save to this name would not be refused.
  NoteLoadFailed(name);
  throw platform::FileError(message);
}

void NoteLoadFailed(const std::string& name) {
  // The file is probed afresh, and a missing one is not recorded because a save there would
  // destroy nothing.
  if (platform::ProbeFile(name).kind != platform::FileProbe::Kind::Missing) Unloaded().insert(name);
}

void NoteMayOverwrite(const std::string& name) { Unloaded().erase(name); }

void CheckMayOverwrite(const std::string& name) {
  if (!Unloaded().contains(name)) return;
  if (platform::ProbeFile(name).kind == platform::FileProbe::Kind::Missing) {
    Unloaded().erase(name);  // gone meanwhile: nothing to destroy
    return;
  }
  // The entry stays in the set, so repeated saves are refused too until NoteMayOverwrite removes
  // it or the file disappears.
  throw platform::FileError(
      "Файл " + Quoted(name) +
      " не удалось прочитать при открытии, поэтому он не перезаписан: в редакторе не его текст. "
      "Чтобы записать текст, выберите «Сохранить Как».");
}
