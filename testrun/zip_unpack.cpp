// Safe entry names, the archive's bounds, writing the entries, and the temporary folder.
#include "testrun/zip_unpack.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/errors.h"
#include "testrun/path_text.h"
#include "testrun/zip_reader.h"

namespace testrun {
namespace fs = std::filesystem;
namespace {

// Unpacks an archive into a folder in two passes. UnpackZip first makes a plan from the table of
// contents: SafeEntryPath turns each name into a relative path or refuses it, and the entry count,
// compression methods and total size are checked before anything is written. The second pass
// creates folders and streams each file through ZipReader::Extract, reporting progress on the way.
// The plan points into the reader's entry list, so the reader must outlive it.
std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// Names Windows takes for devices whatever their extension ("nul.txt" too).
bool IsDeviceName(std::string_view part) {
  // The name is cut at its first dot and then loses trailing spaces, so "nul .tar.gz" is compared
  // as "NUL".
  std::string base = Upper(part.substr(0, part.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  static constexpr std::array<const char*, 6> kPlain = {"CON", "PRN",    "AUX",
                                                        "NUL", "CONIN$", "CONOUT$"};
  for (const char* name : kPlain) {
    if (base == name) return true;
  }
  return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) &&
         base[3] >= '0' && base[3] <= '9';
}

// The part must not be empty, as back() is called on it; SafeEntryPath skips empty parts
// beforehand. The Windows rules apply on every system.
bool IsWritablePart(std::string_view part) {
  for (const char c : part) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || std::string_view("<>:\"|?*").find(c) != std::string_view::npos) {
      return false;
    }
  }
  // Windows drops a trailing dot or space, so "a." would become some other name.
  if (part.back() == '.' || part.back() == ' ') return false;
  return !IsDeviceName(part);
}

std::string Quoted(const std::string& name) { return "«" + name + "»"; }

std::string Megabytes(std::uint64_t bytes) {
  // Rounds up, so 1 byte gives 1 and 1048577 bytes give 2.
  return std::to_string((bytes + (1 << 20) - 1) >> 20) + " МБ";
}

}  // namespace

// Builds a relative path with forward slashes: "C:\a\.\b.txt" becomes "a/b.txt", and a leading
// slash is dropped. A ".." refuses the whole name instead of being resolved, so no result can
// climb out of the target folder.
std::optional<std::string> SafeEntryPath(std::string_view name) {
  std::string path(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  std::string_view rest(path);
  if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
    rest.remove_prefix(2);
  }
  std::string safe;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == ".." || !IsWritablePart(part)) return std::nullopt;
    // Refused only as the first part; a deeper folder of that name is kept.
    if (safe.empty() && part == "__MACOSX") return std::nullopt;
    if (!safe.empty()) safe += '/';
    safe += part;
  }
  if (safe.empty()) return std::nullopt;
  return safe;
}

void UnpackZip(const std::string& archive, const std::string& dir, const ZipOptions& options) {
  ZipReader reader(archive);
  const std::vector<ZipEntry>& entries = reader.Entries();
  if (entries.size() > options.maxEntries) {
    throw ZipError("В архиве " + Quoted(archive) +
                   " слишком много файлов: " + std::to_string(entries.size()) +
                   ", а Velmor распаковывает не больше " + std::to_string(options.maxEntries));
  }
  struct Planned {
    const ZipEntry* entry;
    fs::path path;
  };
  std::vector<Planned> plan;
  std::uint64_t total = 0;
  for (const ZipEntry& entry : entries) {
    const auto skip = [&](const char* reason) {
      if (options.onSkipped) options.onSkipped(entry.name, reason);
    };
    // Its content is the path of the target, so writing it out would give a misleading file.
    if (entry.symlink) {
      skip("символическая ссылка");
      continue;
    }
    const std::optional<std::string> relative = SafeEntryPath(entry.name);
    if (!relative) {
      // macOS's extras are no loss worth a line.
      if (!entry.directory && entry.name.find("__MACOSX") == std::string::npos) {
        skip("имя, которое нельзя записать на диск (или ведёт за пределы архива)");
      }
      continue;
    }
    if (!entry.directory) {
      if (const std::string why = UnsupportedReason(archive, entry); !why.empty()) {
        throw ZipError(why);
      }
      // Adds up declared sizes, which Extract later holds each file to. The sum can't wrap: sizes
      // are 32-bit and there are fewer than 65536 entries.
      total += entry.size;
      if (total > options.maxTotalBytes) {
        throw ZipError("Архив " + Quoted(archive) + " слишком велик: распакованные файлы " +
                       "заняли бы больше " + Megabytes(options.maxTotalBytes));
      }
    }
    plan.push_back({&entry, PathOf(dir) / PathOf(*relative)});
  }

  std::uint64_t written = 0;
  int shown = -1;
  const auto report = [&] {
    if (!options.progress) return;
    // With nothing to write the answer is 100, which also avoids dividing by zero; 50 of 200 bytes
    // give 25.
    const int percent = total == 0 ? 100 : static_cast<int>(written * 100 / total);
    // The callback runs only when the percentage changes, so a cancel is noticed only then.
    if (percent == shown) return;
    shown = percent;
    if (!options.progress(percent)) throw UnpackCancelled();
  };
  // Gives the caller a first figure and a chance to cancel before anything is created.
  report();
  for (const Planned& item : plan) {
    const fs::path folder = item.entry->directory ? item.path : item.path.parent_path();
    std::error_code ec;
    // Archives may list files without entries for their folders, so parents are created here too.
    // A folder that exists is no error.
    fs::create_directories(folder, ec);
    if (ec) {
      throw platform::FileError("Не удалось создать папку " + Quoted(Utf8Of(folder)));
    }
    if (item.entry->directory) continue;
    const std::string name = Utf8Of(item.path);
    // Truncates, so when two entries have the same path the later one replaces the earlier.
    std::ofstream out(item.path, std::ios::binary | std::ios::trunc);
    if (!out) throw platform::FileError(platform::CreateFileMessage(name, "нет доступа"));
    reader.Extract(*item.entry, [&](std::string_view bytes) {
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      if (!out) {
        throw platform::FileError(platform::CreateFileMessage(name, "ошибка записи"));
      }
      written += bytes.size();
      report();
    });
    // Closing flushes what is still buffered, so a full disk may show only here; the stream is
    // tested once more for that reason.
    out.close();
    if (!out) throw platform::FileError(platform::CreateFileMessage(name, "ошибка записи"));
  }
}

}  // namespace testrun
