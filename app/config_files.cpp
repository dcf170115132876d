// Reading and writing gcc.ini and key_ccpp.ini beside the program.
#include "app/config_files.h"

#include "app/app_state.h"
#include "app/editor_port.h"
#include "app/settings_places.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/os_values.h"
#include "platform/path_rules.h"
#include "platform/string_list.h"

namespace {

// Carries the compiler settings between gcc.ini and AppState, and the keyword list between
// key_ccpp.ini and the editor. The public functions that find their own file ask PlaceForReading
// or PlaceForWriting for its path, so ExePath, ProgramDir and PathDelim must be set before they
// are called. Savers pass the chosen place to PrepareUserFolder before writing and return the path
// written, while loaders leave the current values alone when the file is missing. Keyword text is
// held as UTF-8 whatever encoding a byte-order mark announced.
constexpr const char* kSection = "System";
constexpr const char* kDirKey = "DirGCC";
constexpr const char* kModeKey = "activ_compil";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// SettingsIni holds the INI object only for the span of one read or write, also when it fails.
class SettingsIniScope {
 public:
  // The object sits in the shared AppState, so scopes must not overlap: a second one would replace
  // the first one's object, and the first to end would reset it for both.
  explicit SettingsIniScope(const std::string& path) {
    AppState.SettingsIni = std::make_unique<platform::IniFile>(path);
  }
  ~SettingsIniScope() { AppState.SettingsIni.reset(); }
  SettingsIniScope(const SettingsIniScope&) = delete;
  SettingsIniScope& operator=(const SettingsIniScope&) = delete;
  platform::IniFile& ini() { return *AppState.SettingsIni; }
};

// Expects a code point that is no surrogate; the caller replaces those first. Example: U+20AC
// takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// UTF-16 text to UTF-8; a lone surrogate or an odd last byte becomes U+FFFD.
std::string Utf8FromUtf16(std::string_view bytes, bool bigEndian) {
  // Reads two bytes, so i + 1 must lie inside the text. Going through unsigned char keeps bytes
  // from 0x80 up from turning negative before the shift.
  const auto unit = [&](std::size_t i) -> char16_t {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
  };
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    const char16_t u = unit(i);
    // A pair needs four bytes; a high surrogate in the last whole unit falls through to U+FFFD.
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      const char16_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // Example: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
        AppendUtf8(out, 0x10000 + ((char32_t{u} - 0xD800) << 10) + (low - 0xDC00));
        // Together with the loop's own step this passes both units of the pair.
        i += 2;
        continue;
      }
    }
    AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? char32_t{0xFFFD} : char32_t{u});
  }
  if (i < bytes.size()) AppendUtf8(out, 0xFFFD);
  return out;
}

}  // namespace

void LoadCompilerSettings() {
  const std::string path = PlaceForReading(AppState.ProgramDir + "gcc.ini", "gcc.ini").read;
  if (!platform::FileExists(path)) return;
  SettingsIniScope scope(path);
  AppState.CompilerDir = scope.ini().ReadString(kSection, kDirKey, "");
  // A file without this key gives mode 1, whereas a missing file leaves the mode untouched.
  AppState.CompilerMode = scope.ini().ReadInt64(kSection, kModeKey, 1);
}

// Builds the path with the same expression as SaveCompilerSettings; change both together, or the
// path announced will differ from the one written.
std::string CompilerSettingsSavePath() {
  return PlaceForWriting(platform::DirectoryPart(AppState.ExePath,
                                                 platform::NativeValues().pathStyle) +
                             AppState.PathDelim + "gcc.ini",
                         "gcc.ini")
      .write;
}

// AppState's CompilerDir and CompilerMode are not updated here.
std::string SaveCompilerSettings(const std::string& dirGcc, long long mode) {
  const SettingsPlace place = PlaceForWriting(
      platform::DirectoryPart(AppState.ExePath, platform::NativeValues().pathStyle) +
          AppState.PathDelim + "gcc.ini",
      "gcc.ini");
  PrepareUserFolder(place);
  SettingsIniScope scope(place.write);
  scope.ini().WriteString(kSection, kDirKey, dirGcc);
  scope.ini().WriteInt64(kSection, kModeKey, mode);
  return place.write;
}

KeywordFile ReadKeywordFile(const std::string& path) {
  const std::string bytes = platform::ReadWholeFile(path, platform::kMaxSettingsBytes);
  const std::string_view view = bytes;
  KeywordFile file;
  if (view.starts_with(kUtf8Bom)) {
    file.hadByteOrderMark = true;
    file.entries = platform::StringList::Split(view.substr(kUtf8Bom.size()));
  } else if (view.starts_with("\xFF\xFE") || view.starts_with("\xFE\xFF")) {
    file.hadByteOrderMark = true;
    // Only FF FE and FE FF reach this branch, so the first byte alone settles the byte order.
    const bool bigEndian = view[0] == '\xFE';
    file.entries = platform::StringList::Split(Utf8FromUtf16(view.substr(2), bigEndian));
  } else {
    file.entries = platform::StringList::Split(view);
  }
  return file;
}

void WriteKeywordFile(const std::string& path, const std::vector<std::string>& entries,
                      bool withByteOrderMark) {
  platform::StringList list(entries);
  std::string text = withByteOrderMark ? std::string(kUtf8Bom) : std::string();
  text += list.Text("\r\n");
  platform::WriteWholeFile(path, text);
}

std::string KeywordFilePath() {
  return PlaceForReading(AppState.ProgramDir + "key_ccpp.ini", "key_ccpp.ini").read;
}

std::string SaveKeywordList(const std::vector<std::string>& entries, bool withByteOrderMark) {
  const SettingsPlace place = PlaceForWriting(AppState.ProgramDir + "key_ccpp.ini", "key_ccpp.ini");
  PrepareUserFolder(place);
  WriteKeywordFile(place.write, entries, withByteOrderMark);
  return place.write;
}

void LoadKeywordList(EditorPort& editor) {
  const std::string path = KeywordFilePath();
  // Checked first because reading a missing file would throw; a file that exists but has no
  // entries still empties the completion list.
  if (!platform::FileExists(path)) return;
  editor.SetCompletionItems(ReadKeywordFile(path).entries);
}
